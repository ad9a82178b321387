// Interface text in the game's font: size in canvas units, colour with alpha,
// alignment in its rectangle, word wrapping, and truncation or overflow.
#pragma once

#include <string>

#include "engine/render/text_anchor.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class FontStyle { Normal, Bold };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text final : public Graphic {
 public:
  Text() { raycastTarget = false; }
  Text(const Text&) = default;

  std::string text;
  // Canvas units (pixels at the reference resolution).
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  // Wrap breaks lines at words to fit the rectangle's width; Overflow never breaks.
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  // Truncate drops lines that do not fit the rectangle's height.
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  float lineSpacing = 1.0f;

  // Width and height the text needs, canvas units (unwrapped width; height
  // of the lines as wrapped in the current rectangle).
  float preferredWidth() const;
  float preferredHeight() const;

  void Paint(UiPainter& painter) const override;
};

}  // namespace engine
