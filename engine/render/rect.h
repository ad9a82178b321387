// An axis-aligned rectangle: camera viewports (0..1), pixel areas and the
// rectangles of interface elements.
#pragma once

#include "engine/core/vector.h"

namespace engine {

// Keeps one corner and a size, and works out the far edges and the centre from them on each call,
// so changing x or y moves the whole rectangle. The constructor stores a size as given, while
// MinMax puts its corners in order first. Contains and Overlaps count on sizes that are not
// negative: with a negative width, Contains is false for every point.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  constexpr Rect() = default;
  constexpr Rect(float x, float y, float width, float height)
      : x(x), y(y), width(width), height(height) {}
  // The rectangle spanning two corners (in any order).
  static constexpr Rect MinMax(float xmin, float ymin, float xmax, float ymax) {
    // MinMax(5, 0, 2, 4) gives x 2, y 0, width 3, height 4.
    return Rect(xmin < xmax ? xmin : xmax, ymin < ymax ? ymin : ymax,
                xmax > xmin ? xmax - xmin : xmin - xmax, ymax > ymin ? ymax - ymin : ymin - ymax);
  }

  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 position() const { return Vector2(x, y); }
  constexpr Vector2 size() const { return Vector2(width, height); }
  constexpr Vector2 center() const { return Vector2(x + width * 0.5f, y + height * 0.5f); }
  // Edges included.
  constexpr bool Contains(Vector2 p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  constexpr bool Overlaps(const Rect& o) const {
    // Strict, unlike Contains: spans 0..2 and 2..4 share an edge but do not overlap.
    return o.x < xMax() && o.xMax() > x && o.y < yMax() && o.yMax() > y;
  }

  friend constexpr bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  }
};

}  // namespace engine
