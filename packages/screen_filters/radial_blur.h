// RadialBlur: a post effect that smears the picture away from a centre
// point, stronger towards the edges, for a sense of speed. Put it on a
// camera's object and enable it to switch the blur on.
//
// Cheap on purpose: the picture is smeared at a fraction of the camera's size
// with a few taps a pixel, then laid over the sharp picture by distance from
// the centre, so the middle of the view stays crisp. Where the camera's
// picture is a texture (the frame the present thread shows) the smear reads it
// in place and blending lays the result over it: no full-size copy.
#pragma once

#include <memory>

#include "engine/core/vector.h"
#include "engine/render/image_effect.h"

namespace engine {
class Material;
}

namespace screenfilters {

class RadialBlur : public engine::ImageEffect {
 public:
  RadialBlur();
  RadialBlur(const RadialBlur& other);

  // How far the smear reaches: 0 none, 1 the longest streaks.
  float strength = 0.6f;
  // The point the picture streams away from, in viewport fractions (0,0 the
  // bottom-left corner, 1,1 the top-right).
  engine::Vector2 center{0.5f, 0.5f};
  // Distances from the centre (fractions of the view's height) between which
  // the sharp picture gives way to the smeared one.
  float sharpRadius = 0.12f;
  float fullBlurRadius = 0.55f;
  // The smear is worked out at 1 / downsample of the camera's size (1..8).
  int downsample = 4;

  // Drawn over the camera's picture on its own (see drawsOverPicture);
  // OnRenderImage serves when other effects share the camera.
  bool drawsOverPicture() const override { return true; }
  void OnRenderOverlay() override;
  void OnRenderImage(const std::shared_ptr<engine::RenderTexture>& source,
                     const std::shared_ptr<engine::RenderTexture>& destination) override;

 private:
  std::shared_ptr<engine::Material> smear_;
  std::shared_ptr<engine::Material> blend_;
  std::shared_ptr<engine::Material> overlay_;
  // The blend's radii and the view's aspect, as its shaders take them.
  engine::Vector4 Radii(float aspect) const;
};

}  // namespace screenfilters
