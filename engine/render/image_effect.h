// Post effects: a behaviour on a camera's object that reworks the camera's
// finished picture. While one is enabled the camera draws into a texture,
// then each effect, in component order, draws the picture onward with
// Graphics::Blit; the last one draws to the camera's real target.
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
};

}  // namespace engine
