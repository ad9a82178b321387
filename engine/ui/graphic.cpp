// Graphic basics and the triangles of Image (simple, sliced, filled) and RawImage.
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/mathf.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_painter.h"

namespace engine {
namespace {

// Local rectangle point at fractions (u, v).
Vector2 At(const Rect& r, float u, float v) { return Vector2(r.x + r.width * u, r.y + r.height * v); }

// Fits a w:h shape centred inside r.
Rect FitAspect(const Rect& r, float w, float h) {
  // With a zero or negative size there is no ratio to keep, so the rectangle comes back unchanged
  // and the divisions below stay defined.
  if (w <= 0 || h <= 0 || r.width <= 0 || r.height <= 0) return r;
  const float aspect = w / h;
  // A rectangle wider than the shape keeps its height and loses width: a 1:1 shape in 200 x 100
  // becomes 100 x 100, moved right by 50. Otherwise the width stays and the height shrinks.
  if (r.width / r.height > aspect) {
    const float nw = r.height * aspect;
    return Rect(r.x + (r.width - nw) * 0.5f, r.y, nw, r.height);
  }
  const float nh = r.width / aspect;
  return Rect(r.x, r.y + (r.height - nh) * 0.5f, r.width, nh);
}

struct Mesh2D {
  std::vector<UiVertex> v;
  std::vector<std::uint32_t> i;
  void Quad(const Affine2D& m, Vector2 lo, Vector2 hi, Vector2 uvLo, Vector2 uvHi, Color32 c) {
    // Taken before the four vertices are added, so several quads can share one mesh: the second
    // quad has base 4 and indices 4, 5, 6 and 4, 6, 7.
    const auto base = std::uint32_t(v.size());
    v.push_back({m.Apply(Vector2(lo.x, lo.y)), Vector2(uvLo.x, uvLo.y), c});
    v.push_back({m.Apply(Vector2(lo.x, hi.y)), Vector2(uvLo.x, uvHi.y), c});
    v.push_back({m.Apply(Vector2(hi.x, hi.y)), Vector2(uvHi.x, uvHi.y), c});
    v.push_back({m.Apply(Vector2(hi.x, lo.y)), Vector2(uvHi.x, uvLo.y), c});
    i.insert(i.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
};

// The point where a ray from the square's centre at `degrees` leaves the unit square.
Vector2 SquareEdge(float degrees) {
  const float r = degrees * Mathf::Deg2Rad;
  const float dx = std::cos(r), dy = std::sin(r);
  // Stretches the direction until its longer component is 0.5, half the square's side. At 0
  // degrees this gives (1, 0.5), at 45 degrees the corner (1, 1). Sine and cosine are never both
  // zero, so the divisor is safe from zero.
  const float t = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
  return Vector2(0.5f + dx * t, 0.5f + dy * t);
}

}  // namespace

void Graphic::Awake() {
  // Runs before painting so that an element has a rectangle to be laid out in; an existing one is
  // kept.
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

// The tint is multiplied in on each call and never written into color, so a white tint gives the
// element's own colour back.
Color Graphic::drawColor() const { return color * selectableTint; }

void Graphic::PaintQuad(UiPainter& painter, const Vector2 corners[4], Rect uv, Color color, Texture* texture) {
  const Color32 c(color);
  std::vector<UiVertex> v = {{corners[0], Vector2(uv.xMin(), uv.yMin()), c},
                             {corners[1], Vector2(uv.xMin(), uv.yMax()), c},
                             {corners[2], Vector2(uv.xMax(), uv.yMax()), c},
                             {corners[3], Vector2(uv.xMax(), uv.yMin()), c}};
  painter.Triangles(v, {0, 1, 2, 0, 2, 3}, UiTexture{texture, false});
}

void Image::Paint(UiPainter& painter) const {
  const RectTransform* rt = rectTransform();
  if (!rt) return;
  const Color col = drawColor();
  if (col.a <= 0.0f) return;
  const Affine2D m = rt->LocalToScreen();
  Rect r = rt->rect();
  Texture* texture = sprite ? sprite->texture.get() : nullptr;
  // The sprite's part of its texture, in 0..1.
  Rect uv(0, 0, 1, 1);
  // Turns the sprite's rectangle from texels into fractions: x 64 and width 64 in a 256 wide
  // texture give 0.25 and 0.25. A texture without size keeps the full range, which avoids dividing
  // by zero.
  if (sprite && texture && texture->width() > 0 && texture->height() > 0)
    uv = Rect(sprite->rect.x / float(texture->width()), sprite->rect.y / float(texture->height()),
              sprite->rect.width / float(texture->width()), sprite->rect.height / float(texture->height()));
  // Has to happen before any vertex is built, because both the plain quad and the fills below take
  // their positions from r.
  if (preserveAspect && sprite && type != Type::Sliced) r = FitAspect(r, sprite->rect.width, sprite->rect.height);
  const Color32 c(col);
  Mesh2D mesh;

  if (type == Type::Sliced && sprite && sprite->border.sqrMagnitude() > 0 && texture) {
    // Nine parts: corners keep their size, edges stretch one way, the middle both.
    float l = sprite->border.x, b = sprite->border.y, rr = sprite->border.z, t = sprite->border.w;
    // Borders wider than the rectangle shrink together: 30 + 30 in a width of 40 gives a factor of
    // 2/3, so each side becomes 20 and the middle column has no width. The texture coordinates
    // below are not scaled, so the whole border picture is squeezed in rather than cut.
    const float sx = (l + rr) > r.width ? r.width / (l + rr) : 1.0f;
    const float sy = (b + t) > r.height ? r.height / (b + t) : 1.0f;
    const float xs[4] = {r.xMin(), r.xMin() + l * sx, r.xMax() - rr * sx, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + b * sy, r.yMax() - t * sy, r.yMax()};
    const float tw = float(texture->width()), th = float(texture->height());
    const float us[4] = {uv.xMin(), uv.xMin() + l / tw, uv.xMax() - rr / tw, uv.xMax()};
    const float vs[4] = {uv.yMin(), uv.yMin() + b / th, uv.yMax() - t / th, uv.yMax()};
    // Columns or rows without any extent are skipped, so a border of 0 on one side adds no empty
    // quads.
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x)
        if (xs[x + 1] > xs[x] && ys[y + 1] > ys[y])
          mesh.Quad(m, Vector2(xs[x], ys[y]), Vector2(xs[x + 1], ys[y + 1]), Vector2(us[x], vs[y]),
                    Vector2(us[x + 1], vs[y + 1]), c);
    painter.Triangles(mesh.v, mesh.i, UiTexture{texture, false});
    return;
  }

  // Also reached by a sliced image that lacks a sprite, a border or a texture; it is then
  // stretched as one quad. A full fill needs no cutting and takes the same way.
  if (type != Type::Filled || fillAmount >= 1.0f) {
    mesh.Quad(m, Vector2(r.xMin(), r.yMin()), Vector2(r.xMax(), r.yMax()), Vector2(uv.xMin(), uv.yMin()),
              Vector2(uv.xMax(), uv.yMax()), c);
    painter.Triangles(mesh.v, mesh.i, UiTexture{texture, false});
    return;
  }
  const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
  if (amount <= 0.0f) return;
  auto uvAt = [&](float u, float v) { return Vector2(uv.x + uv.width * u, uv.y + uv.height * v); };

  if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    const bool fromEnd = fillOrigin == 1;
    if (fillMethod == FillMethod::Horizontal) {
      // The same fractions cut the rectangle and the texture, so the picture is uncovered instead
      // of squeezed: an amount of 0.25 from the end draws u from 0.75 to 1 in both.
      if (fromEnd) u0 = 1.0f - amount;
      else u1 = amount;
    } else {
      if (fromEnd) v0 = 1.0f - amount;
      else v1 = amount;
    }
    mesh.Quad(m, At(r, u0, v0), At(r, u1, v1), uvAt(u0, v0), uvAt(u1, v1), c);
    painter.Triangles(mesh.v, mesh.i, UiTexture{texture, false});
    return;
  }

  // Radial: a fan from the centre sweeping 360 x amount degrees from the
  // origin side, clockwise or not, following the rectangle's edge.
  static constexpr float kStart[4] = {270.0f, 0.0f, 90.0f, 180.0f};
  // Angles run counter-clockwise from the right, so origin 0 starts at 270 degrees, the bottom.
  // Clamping keeps an origin outside 0 to 3 from reading past the table.
  const float start = kStart[std::clamp(fillOrigin, 0, 3)];
  const float sweep = 360.0f * amount;
  const float dir = fillClockwise ? -1.0f : 1.0f;
  // The square's corners sit at 45 + 90k degrees; those inside the sweep
  // bend the rim, in the order the sweep reaches them.
  std::vector<float> corners;
  for (int k = 0; k < 4; ++k) {
    // Distance from the start to this corner, measured along the sweep. Starting at 270 clockwise,
    // the corners lie 225, 135, 45 and 315 degrees away; an amount of 0.5 sweeps 180 and keeps 135
    // and 45. Corners exactly at either end are left out, since the rim adds its end points
    // itself.
    const float rel = Mathf::Repeat(dir * (45.0f + 90.0f * float(k) - start), 360.0f);
    if (rel > 0.0f && rel < sweep) corners.push_back(rel);
  }
  // A clockwise sweep meets the corners in falling k, so the loop can collect them out of order;
  // unsorted, the fan's triangles would cross.
  std::sort(corners.begin(), corners.end());
  std::vector<Vector2> rim;  // unit-square points along the edge, in sweep order
  rim.push_back(SquareEdge(start));
  for (float rel : corners) rim.push_back(SquareEdge(start + dir * rel));
  rim.push_back(SquareEdge(start + dir * sweep));
  mesh.v.push_back({m.Apply(At(r, 0.5f, 0.5f)), uvAt(0.5f, 0.5f), c});
  for (const Vector2& p : rim) mesh.v.push_back({m.Apply(At(r, p.x, p.y)), uvAt(p.x, p.y), c});
  // Vertex 0 is the centre, and each neighbouring pair of rim points closes one triangle with it.
  // The half fill above has four rim points and so gives three triangles.
  for (std::uint32_t k = 1; k + 1 < std::uint32_t(mesh.v.size()); ++k) mesh.i.insert(mesh.i.end(), {0, k, k + 1});
  painter.Triangles(mesh.v, mesh.i, UiTexture{texture, false});
}

void RawImage::Paint(UiPainter& painter) const {
  const RectTransform* rt = rectTransform();
  if (!rt) return;
  const Color col = drawColor();
  if (col.a <= 0.0f) return;
  Vector2 corners[4];
  // The corners go to PaintQuad in the order they are written, which must be its own: bottom-left,
  // top-left, top-right, bottom-right.
  rt->GetScreenCorners(corners);
  PaintQuad(painter, corners, uvRect, col, texture.get());
}

}  // namespace engine
