// Mip levels by bilinear sampling at each smaller texel's centre.
#include "engine/render/mip_levels.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <utility>

namespace engine::detail {
namespace {

// Where a texel's centre of the smaller level falls between two texels of
// the larger one along one direction: the lower texel and the weight of the
// upper one.
struct Tap {
  int low = 0, high = 0;
  float weight = 0.0f;
};

std::vector<Tap> Taps(int from, int to) {
  std::vector<Tap> taps(static_cast<size_t>(to));
  const float scale = float(from) / float(to);
  for (int i = 0; i < to; ++i) {
    const float s = (float(i) + 0.5f) * scale - 0.5f;
    const float floor = std::floor(s);
    Tap& t = taps[size_t(i)];
    t.low = std::clamp(int(floor), 0, from - 1);
    t.high = std::clamp(int(floor) + 1, 0, from - 1);
    t.weight = s - floor;
  }
  return taps;
}

std::uint8_t Blend(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d, float wx, float wy) {
  const float bottom = float(a) + (float(b) - float(a)) * wx;
  const float top = float(c) + (float(d) - float(c)) * wx;
  return std::uint8_t(std::lround(std::clamp(bottom + (top - bottom) * wy, 0.0f, 255.0f)));
}

}  // namespace

MipLevel HalvedLevel(const std::vector<Color32>& pixels, int width, int height) {
  assert(pixels.size() == size_t(width) * size_t(height) && "a picture of width x height texels");
  MipLevel level;
  level.width = std::max(1, width / 2);
  level.height = std::max(1, height / 2);
  level.pixels.resize(size_t(level.width) * size_t(level.height));
  if (pixels.size() != size_t(width) * size_t(height)) return level;
  const std::vector<Tap> xs = Taps(width, level.width), ys = Taps(height, level.height);
  for (int y = 0; y < level.height; ++y) {
    const Tap& ty = ys[size_t(y)];
    const Color32* low = pixels.data() + size_t(ty.low) * size_t(width);
    const Color32* high = pixels.data() + size_t(ty.high) * size_t(width);
    for (int x = 0; x < level.width; ++x) {
      const Tap& tx = xs[size_t(x)];
      const float wx = tx.weight, wy = ty.weight;
      const Color32 a = low[tx.low], b = low[tx.high], c = high[tx.low], d = high[tx.high];
      level.pixels[size_t(y) * size_t(level.width) + size_t(x)] =
          Color32(Blend(a.r, b.r, c.r, d.r, wx, wy), Blend(a.g, b.g, c.g, d.g, wx, wy),
                  Blend(a.b, b.b, c.b, d.b, wx, wy), Blend(a.a, b.a, c.a, d.a, wx, wy));
    }
  }
  return level;
}

std::vector<MipLevel> MipLevelsBelow(const std::vector<Color32>& pixels, int width, int height) {
  std::vector<MipLevel> levels;
  int w = width, h = height;
  while (w > 1 || h > 1) {
    // Each level is made from the one above it, as GL makes them.
    MipLevel next = HalvedLevel(levels.empty() ? pixels : levels.back().pixels, w, h);
    w = next.width;
    h = next.height;
    levels.push_back(std::move(next));
  }
  return levels;
}

}  // namespace engine::detail
