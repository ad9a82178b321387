// Sprites: a texture (or part of one) with a border for nine-slice drawing.
// The interface's own sprites are generated in code.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/render/rect.h"
#include "engine/render/texture.h"

namespace engine {

class Sprite {
 public:
  // The whole of `texture`; `border` (left, bottom, right, top, in texture
  // pixels) marks what a sliced image keeps unstretched.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Vector4 border = {});

  std::string name;
  std::shared_ptr<Texture> texture;
  // Pixels of the texture used (origin bottom-left).
  Rect rect;
  Vector4 border;

  // A white rounded rectangle (64 px, 12 px corners, sliced border 16): panels and buttons.
  static std::shared_ptr<Sprite> RoundedRect();
  // A white disc (64 px): slider handles, radio dots, round buttons.
  static std::shared_ptr<Sprite> Circle();
  // A white tick mark (64 px): toggles.
  static std::shared_ptr<Sprite> Checkmark();
  // A white ring (64 px, 8 px thick): gauges and radial fills.
  static std::shared_ptr<Sprite> Ring();

  // A white picture `size` pixels square whose alpha is the coverage of
  // `inside` (4x4 samples a pixel; x and y run 0..1 across the picture):
  // icons drawn in code.
  static std::shared_ptr<Sprite> Drawn(const char* name, int size, const std::function<bool(float, float)>& inside);
  // The distance from (px, py) to the segment from (ax, ay) to (bx, by), for
  // the strokes of drawn icons.
  static float SegmentDistance(float px, float py, float ax, float ay, float bx, float by);
};

}  // namespace engine
