// Post effects: a behaviour on a camera's object that reworks the camera's
// finished picture. While one is enabled the camera draws into a texture,
// then each effect, in component order, draws the picture onward with
// Graphics::Blit; the last one draws to the camera's real target. Effects
// that only draw over the picture skip the texture (drawsOverPicture).
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace engine {

class ImageEffect : public Behaviour {
 public:
  // `source` holds the camera's picture; draw the result into
  // `destination` (null: the screen, in the camera's viewport), usually with
  // Graphics::Blit(source, destination, someMaterial).
  virtual void OnRenderImage(const std::shared_ptr<RenderTexture>& source,
                             const std::shared_ptr<RenderTexture>& destination) = 0;

  // An effect that only lays something over the finished picture says so
  // here; then, while no other effect needs the picture in a texture and the
  // camera's target is a texture (its own, or the frame the present thread
  // shows), the camera draws straight into that target (no full-size copy of
  // the picture and no full-size pass that only copies most of it) and
  // OnRenderOverlay is called instead, after the picture is drawn, with the
  // target and viewport bound: read the picture with Graphics::PictureTexture
  // (or a small copy with Graphics::GrabPicture) and draw over it with
  // Graphics::Blit(texture, nullptr, blendingMaterial). Otherwise
  // OnRenderImage is called as for any effect.
  virtual bool drawsOverPicture() const { return false; }
  virtual void OnRenderOverlay() {}

 protected:
  ImageEffect() = default;
  ImageEffect(const ImageEffect&) = default;
};

class Graphics {
 public:
  // Draws `source` over the whole of `destination` (null: the screen
  // viewport being drawn) with `material` (its "_MainTex" is set to
  // source), or a plain copy without one. Does nothing without a renderer.
  static void Blit(const std::shared_ptr<Texture>& source,
                   const std::shared_ptr<RenderTexture>& destination,
                   Material* material = nullptr);
  // In OnRenderOverlay: copies the camera's picture so far, scaled to fit
  // (bilinear), into `into`. Returns false outside an overlay or without a
  // renderer.
  static bool GrabPicture(const std::shared_ptr<RenderTexture>& into);
  // In OnRenderOverlay: the texture the camera's picture is being drawn
  // into, to read it without a copy (draw into another target meanwhile);
  // null outside an overlay or when the picture is in no texture (the
  // window's own framebuffer): then GrabPicture it. Valid for the call only.
  static std::shared_ptr<Texture> PictureTexture();
};

}  // namespace engine
