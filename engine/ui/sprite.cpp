// The interface's generated sprites.
#include "engine/ui/sprite.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine {
namespace {

// A white picture whose alpha is the coverage of `inside` (4x4 samples a pixel).
std::shared_ptr<Texture2D> Coverage(const char* name, int size, const std::function<bool(float, float)>& inside) {
  auto t = std::make_shared<Texture2D>(size, size);
  t->name = name;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel on each axis. All 16 inside give
      // alpha 255, and 8 give 8 * 255 / 16 = 127, which smooths the edges.
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
          if (inside(float(x) + (float(sx) + 0.5f) / 4.0f, float(y) + (float(sy) + 0.5f) / 4.0f)) ++hits;
      t->SetPixel(x, y, Color32(255, 255, 255, std::uint8_t(hits * 255 / 16)));
    }
  return t;
}

}  // namespace

float Sprite::SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
  const float vx = bx - ax, vy = by - ay;
  // Projects the point on the line and clamps to the segment, so beyond an end the distance is to
  // that end: from (13, 4) to the segment (0, 0)-(10, 0), t is cut from 1.3 to 1 and the distance
  // is 5. The two ends must differ, as the squared length is the divisor.
  const float t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
  const float dx = px - (ax + vx * t), dy = py - (ay + vy * t);
  return std::sqrt(dx * dx + dy * dy);
}

std::shared_ptr<Sprite> Sprite::Drawn(const char* name, int size, const std::function<bool(float, float)>& inside) {
  const float n = float(size);
  // Coverage samples in pixels; dividing by the size gives the shape its 0..1 coordinates, so one
  // shape works at different sizes.
  auto t = Coverage(name, size, [&](float x, float y) { return inside(x / n, y / n); });
  t->Apply();
  return Create(t);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Vector4 border) {
  auto s = std::make_shared<Sprite>();
  s->rect = Rect(0, 0, texture ? float(texture->width()) : 0.0f, texture ? float(texture->height()) : 0.0f);
  s->name = texture ? texture->name : std::string();
  // The move must come after the rectangle and name are read, because it leaves the parameter
  // empty. A null texture gives an empty rectangle and name.
  s->texture = std::move(texture);
  s->border = border;
  return s;
}

std::shared_ptr<Sprite> Sprite::RoundedRect() {
  // Built on the first call and then shared, so a change made through one returned pointer shows
  // for every user of it.
  static std::shared_ptr<Sprite> s = [] {
    const float n = 64, r = 12;
    auto t = Coverage("RoundedRect", 64, [=](float x, float y) {
      // Measures from the nearest point of the inner square 12..52. At (2, 2) the squared distance
      // is 200, above 144, so the corner is cut; at (2, 32) it is 100 and inside.
      const float cx = std::clamp(x, r, n - r), cy = std::clamp(y, r, n - r);
      return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
    });
    // The 16 px border is wider than the 12 px radius, so the curves lie wholly in the unstretched
    // corners.
    return Create(t, Vector4(16, 16, 16, 16));
  }();
  return s;
}

std::shared_ptr<Sprite> Sprite::Circle() {
  static std::shared_ptr<Sprite> s = [] {
    auto t = Coverage("Circle", 64, [](float x, float y) {
      // Radius 31 about the centre at 32 leaves a one-pixel clear rim for the smoothed edge.
      return (x - 32) * (x - 32) + (y - 32) * (y - 32) <= 31.0f * 31.0f;
    });
    return Create(t);
  }();
  return s;
}

std::shared_ptr<Sprite> Sprite::Checkmark() {
  static std::shared_ptr<Sprite> s = [] {
    auto t = Coverage("Checkmark", 64, [](float x, float y) {
      // Two strokes meet at (26, 18), the tick's low point. A distance under 6 makes each 12 px
      // thick with round ends, so the joint has no gap.
      return SegmentDistance(x, y, 12, 34, 26, 18) < 6.0f || SegmentDistance(x, y, 26, 18, 52, 48) < 6.0f;
    });
    return Create(t);
  }();
  return s;
}

std::shared_ptr<Sprite> Sprite::Ring() {
  static std::shared_ptr<Sprite> s = [] {
    auto t = Coverage("Ring", 64, [](float x, float y) {
      const float d = std::sqrt((x - 32) * (x - 32) + (y - 32) * (y - 32));
      return d <= 31.0f && d >= 23.0f;
    });
    return Create(t);
  }();
  return s;
}

}  // namespace engine
