// Laying out and painting interface text.
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/render/font.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_painter.h"

namespace engine {
namespace {

// Pixels per canvas unit along the element's x axis on screen.
float PixelScale(const Affine2D& m) { return std::sqrt(m.a * m.a + m.b * m.b); }

}  // namespace

float Text::preferredWidth() const {
  const Font& font = Font::Default();
  float w = 0;
  // A wrap width of 0 means no wrapping, so only breaks in the text itself split lines, and the
  // widest line counts.
  for (const auto& line : font.BreakLines(text, float(fontSize), fontStyle == FontStyle::Bold, 0))
    w = std::max(w, line.width);
  return w;
}

float Text::preferredHeight() const {
  const RectTransform* rt = rectTransform();
  // Without a rectangle there is no width to wrap to, so the text is measured unwrapped.
  const float wrap = horizontalOverflow == HorizontalWrapMode::Wrap && rt ? rt->rect().width : 0.0f;
  const Font& font = Font::Default();
  const auto lines = font.BreakLines(text, float(fontSize), fontStyle == FontStyle::Bold, wrap);
  return font.LineHeight(float(fontSize)) * lineSpacing * float(lines.size());
}

void Text::Paint(UiPainter& painter) const {
  const RectTransform* rt = rectTransform();
  if (!rt || text.empty()) return;
  const Color col = drawColor();
  if (col.a <= 0.0f) return;
  const Affine2D m = rt->LocalToScreen();
  const float scale = PixelScale(m);
  // Besides skipping invisible text, this guards the divisions by scale further down.
  if (scale <= 0.0f) return;
  // Lay out in screen pixels (so the sharpest baked face is chosen), then
  // map back to canvas units and through the element's transform.
  const Font& font = Font::Default();
  const bool bold = fontStyle == FontStyle::Bold;
  // Size, wrap width and line step are all in screen pixels from here on: font size 14 at scale 2
  // is laid out at 28 px. Mixing in canvas units would break lines in the wrong places.
  const float px = float(fontSize) * scale;
  const Rect r = rt->rect();
  const float wrap = horizontalOverflow == HorizontalWrapMode::Wrap ? r.width * scale : 0.0f;
  auto lines = font.BreakLines(text, px, bold, wrap);
  const float lineStep = font.LineHeight(px) * lineSpacing;
  if (verticalOverflow == VerticalWrapMode::Truncate) {
    // The half pixel absorbs rounding: a height of 59.99 with a step of 20 still fits 3 lines. At
    // least one line is kept, even in a rectangle too short for it.
    const size_t fit = std::max<size_t>(1, size_t((r.height * scale + 0.5f) / lineStep));
    if (lines.size() > fit) lines.resize(fit);
  }
  const float blockHeight = lineStep * float(lines.size());
  // The alignment takes its share of the spare height. When overflowing text is taller than the
  // rectangle this is negative, and the block starts above the top edge.
  const float top = (r.height * scale - blockHeight) * VerticalFraction(alignment);
  std::vector<Font::Quad> quads;
  for (size_t i = 0; i < lines.size(); ++i) {
    const float x = (r.width * scale - lines[i].width) * HorizontalFraction(alignment);
    // Extra line spacing is split evenly above and below each line: a line height of 20 with
    // spacing 1.5 steps by 30 and puts 5 px above the glyphs.
    font.AppendQuads(std::string_view(text).substr(lines[i].begin, lines[i].end - lines[i].begin), px, bold, x,
                     top + lineStep * float(i) + (lineStep - font.LineHeight(px)) * 0.5f, quads);
  }
  if (quads.empty()) return;
  std::vector<UiVertex> v;
  std::vector<std::uint32_t> idx;
  v.reserve(quads.size() * 4);
  idx.reserve(quads.size() * 6);
  const Color32 c(col);
  // Layout pixels (y down from the top-left) to the element's own space.
  auto local = [&](float x, float y) { return Vector2(r.xMin() + x / scale, r.yMax() - y / scale); };
  for (const auto& q : quads) {
    // Taken before the four pushes, so it is the index of this quad's first corner.
    const auto base = std::uint32_t(v.size());
    // Layout y grows downwards, so y1 is the bottom edge: the corners go bottom-left, top-left,
    // top-right, bottom-right. At scale 2 a layout y of 20 lies 10 units below yMax. The transform
    // then adds position and rotation.
    v.push_back({m.Apply(local(q.x0, q.y1)), Vector2(q.u0, q.v1), c});
    v.push_back({m.Apply(local(q.x0, q.y0)), Vector2(q.u0, q.v0), c});
    v.push_back({m.Apply(local(q.x1, q.y0)), Vector2(q.u1, q.v0), c});
    v.push_back({m.Apply(local(q.x1, q.y1)), Vector2(q.u1, q.v1), c});
    // Two triangles share the diagonal from the first corner to the third, so four vertices serve
    // six indices, matching the space reserved above.
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  painter.Triangles(v, idx, UiTexture{nullptr, true});
}

}  // namespace engine
