// Text drawn in the world (dashboard speed readouts, racer labels), facing
// the object's -Z like a quad, in the game's font.
#pragma once

#include <string>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/render/bounds.h"
#include "engine/render/renderer.h"
#include "engine/render/text_anchor.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

class TextMesh final : public Renderer {
 public:
  TextMesh() = default;
  TextMesh(const TextMesh&) = default;

  std::string text;
  // Font size in points; 0 means 13. A line is characterSize x fontSize / 10
  // world units tall.
  int fontSize = 0;
  float characterSize = 1.0f;
  float lineSpacing = 1.0f;
  TextAnchor anchor = TextAnchor::UpperLeft;
  TextAlignment alignment = TextAlignment::Left;
  Color color = Color::white;
  bool bold = false;

  // Height of one line in world units (before the object's scale).
  float lineHeight() const { return characterSize * float(fontSize > 0 ? fontSize : 13) * 0.1f; }
  Bounds bounds() const override;
};

}  // namespace engine
