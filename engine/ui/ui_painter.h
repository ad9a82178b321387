// What interface elements draw into: triangles in screen pixels (origin
// bottom-left) with a texture. The renderer's painter turns them into Dear
// ImGui draw lists; tests record them.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/vector.h"

namespace engine {

class Texture;

struct UiVertex {
  Vector2 position;  // screen pixels, origin bottom-left
  Vector2 uv;        // texture coordinates, origin bottom-left
  Color32 color;
};

// Which picture the triangles sample: a texture, the font atlas, or plain
// white (texture null, font false).
struct UiTexture {
  Texture* texture = nullptr;
  bool font = false;
};

class UiPainter {
 public:
  virtual ~UiPainter() = default;
  // Indexed triangles; indices point into `vertices`.
  virtual void Triangles(const std::vector<UiVertex>& vertices, const std::vector<std::uint32_t>& indices,
                         UiTexture texture) = 0;
  // Seconds since start (caret blinking).
  virtual float time() const { return 0.0f; }
};

}  // namespace engine
