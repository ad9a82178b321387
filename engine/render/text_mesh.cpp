// 3D text bounds (its drawing is in render_pass.cpp).
#include "engine/render/text_mesh.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/render/font.h"

namespace engine {

Bounds TextMesh::bounds() const {
  // A box from the text's length without baking the font: about 0.6 of the
  // line height per character, which is generous for culling.
  size_t longest = 0, current = 0, lines = 1;
  for (char c : text) {
    if (c == '\n') {
      ++lines;
      current = 0;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      longest = std::max(longest, ++current);
    }
  }
  const float h = lineHeight() * lineSpacing * float(lines);
  const float w = lineHeight() * 0.6f * float(longest);
  const Vector3 centre((0.5f - HorizontalFraction(anchor)) * w, (VerticalFraction(anchor) - 0.5f) * h, 0);
  return Bounds(centre, Vector3(w, h, 0.01f)).Transformed(transform()->localToWorldMatrix());
}

}  // namespace engine
