// The game's typeface: DejaVu Sans (regular and bold) from the system's
// fonts-dejavu-core, baked once into a texture atlas at a few sizes. Used by
// 3D text and by the interface. Layout is in pixels with y down from the top
// of the first line.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace engine {

class Font {
 public:
  // The game's font, baked on first use (about a tenth of a second). A
  // missing font file gives one log line and ImGui's built-in font.
  static Font& Default();
  ~Font();

  struct Quad {
    float x0, y0, x1, y1;  // pixels, y down
    float u0, v0, u1, v1;  // atlas coordinates
  };
  struct Line {
    size_t begin, end;     // byte range of the text
    float width;           // pixels
  };

  // Splits `text` into lines at line breaks and, when wrapWidth > 0, at word
  // boundaries so that no line is wider than wrapWidth (a longer word gets a
  // line of its own).
  std::vector<Line> BreakLines(std::string_view text, float size, bool bold, float wrapWidth) const;
  // Width of a single line of text at `size` pixels.
  float MeasureWidth(std::string_view text, float size, bool bold) const;
  // Distance between lines at `size` pixels.
  float LineHeight(float size) const { return size * 1.17f; }
  // Glyph quads of one line starting at (x, y) (top of the line).
  void AppendQuads(std::string_view line, float size, bool bold, float x, float y,
                   std::vector<Quad>& out) const;

  // The atlas texture on the GPU (0 without a GL device), and the atlas and
  // the best baked face for `size` pixels, for ImGui drawing.
  unsigned NativeHandle();
  ImFontAtlas* atlas() const;
  ImFont* FaceFor(float size, bool bold) const;

 private:
  Font();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
