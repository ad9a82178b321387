// Procedural pictures: hash noise per texel plus a smoothed coarse noise for
// blotches, all folded to repeat at the picture's edges.
#include "content/art/textures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/core/mathf.h"
#include "engine/render/texture.h"

namespace content {
namespace {

using engine::Color;
using engine::Color32;

Color32 ToPixel(float r, float g, float b, float a = 1.0f) {
  auto byte = [](float v) { return std::uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return Color32(byte(r), byte(g), byte(b), byte(a));
}

// Smooth noise on a grid of `cells` a side, repeating across `size` texels.
float Blotch(int x, int y, int size, int cells, int seed) {
  const float fx = float(x) * float(cells) / float(size), fy = float(y) * float(cells) / float(size);
  const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
  const float tx = engine::Mathf::SmoothStep(0, 1, fx - float(x0));
  const float ty = engine::Mathf::SmoothStep(0, 1, fy - float(y0));
  auto at = [&](int i, int j) { return Hash01(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed); };
  const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
  const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
  return a + (b - a) * ty;
}

// Smooth noise on a grid of cx by cy cells, repeating across w by h texels.
float Swirl(int x, int y, int w, int h, int cx, int cy, int seed) {
  const float fx = float(x) * float(cx) / float(w), fy = float(y) * float(cy) / float(h);
  const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
  const float tx = engine::Mathf::SmoothStep(0, 1, fx - float(x0));
  const float ty = engine::Mathf::SmoothStep(0, 1, fy - float(y0));
  auto at = [&](int i, int j) { return Hash01(((i % cx) + cx) % cx, ((j % cy) + cy) % cy, seed); };
  const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
  const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
  return a + (b - a) * ty;
}

std::shared_ptr<engine::Texture2D> Make(int w, int h, const std::vector<Color32>& pixels, const char* name) {
  auto t = std::make_shared<engine::Texture2D>(w, h);
  t->name = name;
  t->wrapMode = engine::TextureWrapMode::Repeat;
  t->SetPixels32(pixels);
  t->Apply();
  return t;
}

}  // namespace

float Hash01(int x, int y, int seed) {
  std::uint32_t h = std::uint32_t(x) * 0x8da6b343u ^ std::uint32_t(y) * 0xd8163841u ^
                    std::uint32_t(seed) * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return float(h & 0xFFFFFF) / float(0xFFFFFF);
}

std::shared_ptr<engine::Texture2D> RoadTexture() {
  static const auto texture = [] {
    constexpr int kW = 128, kH = 128;
    std::vector<Color32> px(size_t(kW) * kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const float u = (float(x) + 0.5f) / float(kW);
        // The racing line: rubber laid down by every car, darkest in the middle.
        const float line = 1.0f - engine::Mathf::SmoothStep(0.08f, 0.24f, std::abs(u - 0.5f));
        const float grain = (Hash01(x, y, 1) - 0.5f) * 0.16f;
        const float patches = (Blotch(x, y, kW, 8, 2) - 0.5f) * 0.10f;
        const float v = 0.94f + grain + patches - 0.16f * line;
        px[size_t(y) * kW + size_t(x)] = ToPixel(v, v, v * 1.01f);
      }
    return Make(kW, kH, px, "Road");
  }();
  return texture;
}

std::shared_ptr<engine::Texture2D> GroundTexture() {
  static const auto texture = [] {
    constexpr int kS = 128;
    std::vector<Color32> px(size_t(kS) * kS);
    for (int y = 0; y < kS; ++y)
      for (int x = 0; x < kS; ++x) {
        const float grain = (Hash01(x, y, 7) - 0.5f) * 0.22f;
        const float blotch = (Blotch(x, y, kS, 6, 8) - 0.5f) * 0.28f;
        const float v = 0.92f + grain + blotch;
        // Lighter patches lean yellow, darker ones green-blue, as in a field.
        px[size_t(y) * kS + size_t(x)] = ToPixel(v + blotch * 0.3f, v, v - blotch * 0.4f);
      }
    return Make(kS, kS, px, "Ground");
  }();
  return texture;
}

float BarrierTexturePeriod(BarrierStyle style) {
  switch (style) {
    case BarrierStyle::Tyres: return 1.4f;     // two columns of tyres
    case BarrierStyle::Concrete: return 6.0f;  // two blocks, one of each paint
    case BarrierStyle::Armco: return 4.0f;     // post to post
  }
  return 2.0f;
}

std::shared_ptr<engine::Texture2D> BarrierTexture(BarrierStyle style, Color main, Color trim) {
  static std::map<std::tuple<int, float, float, float, float, float, float>, std::shared_ptr<engine::Texture2D>> made;
  auto& slot = made[{int(style), main.r, main.g, main.b, trim.r, trim.g, trim.b}];
  if (slot) return slot;
  constexpr int kW = 128, kH = 64;
  std::vector<Color32> px(size_t(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const float u = (float(x) + 0.5f) / float(kW), v = (float(y) + 0.5f) / float(kH);
      const float grain = (Hash01(x, y, 11) - 0.5f) * 0.06f;
      Color c;
      if (style == BarrierStyle::Tyres) {
        // Stacks of tyres below a band of belting in alternating colours.
        const int column = u < 0.5f ? 0 : 1;
        const float cu = std::fmod(u * 2.0f, 1.0f);  // across one column
        if (v > 0.78f) {
          c = column == 0 ? main : trim;
          if (v > 0.95f) c = c * 0.8f;
        } else {
          const float row = std::fmod(v / 0.78f * 4.0f, 1.0f);  // four tyres a stack
          const float dx = (cu - 0.5f) * 2.0f, dy = (row - 0.5f) * 2.0f;
          const float r = std::sqrt(dx * dx * 0.8f + dy * dy);
          // The tread's round face, darker at its hole and in the gaps.
          const float shade = r > 1.0f ? 0.03f : r < 0.35f ? 0.04f : 0.11f + 0.05f * (1.0f - r);
          c = Color(shade, shade, shade * 1.05f);
        }
      } else if (style == BarrierStyle::Concrete) {
        // Blocks 3 m long with a dark joint, painted in stripes at the top.
        const float along = u * 2.0f;
        const int block = int(along);
        const float bu = along - float(block);
        const float stone = 0.82f + grain + (Blotch(x, y, kW, 16, 12) - 0.5f) * 0.08f;
        c = Color(stone, stone * 0.99f, stone * 0.96f) * Color(main.r / 0.82f, main.g / 0.82f, main.b / 0.82f);
        if (v > 0.62f && v < 0.9f) c = (block == 0 ? trim : Color(0.95f, 0.95f, 0.93f)) * (1.0f + grain);
        if (v < 0.12f) c = c * 0.7f;  // dirt at the foot
        if (bu < 0.012f || bu > 0.988f) c = c * 0.35f;
      } else {
        // A steel rail on posts, the gap below it dark.
        const float post = std::abs(u - 0.5f);
        const bool rail = v > 0.55f && v < 0.9f;
        if (rail) {
          const float ribs = 0.85f + 0.15f * std::cos(v * 60.0f);
          c = main * (ribs + grain);
          if (v > 0.86f) c = c * 1.1f;
        } else if (post < 0.03f && v < 0.9f) {
          c = trim * (0.9f + grain);
        } else {
          c = Color(0.10f, 0.13f, 0.10f) * (1.0f + grain);
        }
      }
      px[size_t(y) * kW + size_t(x)] = ToPixel(c.r, c.g, c.b);
    }
  slot = Make(kW, kH, px, "Barrier");
  return slot;
}

std::shared_ptr<engine::Texture2D> WaterTexture() {
  static const auto texture = [] {
    constexpr int kS = 128;
    std::vector<Color32> px(size_t(kS) * kS);
    for (int y = 0; y < kS; ++y)
      for (int x = 0; x < kS; ++x) {
        // Broad swirls, and finer streaks stretched four times along the flow.
        const float broad = Swirl(x, y, kS, kS, 4, 4, 21) - 0.5f;
        const float streaks = Swirl(x, y, kS, kS, 4, 16, 22) - 0.5f;
        const float v = kWaterTextureMean + broad * 0.22f + streaks * 0.16f + (Hash01(x, y, 23) - 0.5f) * 0.03f;
        // The light parts lean a little green, as murky water does.
        px[size_t(y) * kS + size_t(x)] = ToPixel(v * 0.98f, v, v * 0.99f);
      }
    return Make(kS, kS, px, "Water");
  }();
  return texture;
}

namespace {

// Block letters five wide and seven high, top row first.
const char* Glyph(char c) {
  switch (c) {
    case 'G': return ".###.#...##....#.####...##...#.###.";
    case 'R': return "####.#...##...#####.#.#..#..#.#...#";
    case 'I': return ".###...#....#....#....#....#...###.";
    case 'D': return "####.#...##...##...##...##...#####.";
    case 'U': return "#...##...##...##...##...##...#.###.";
    case 'S': return ".#####....#.....###.....#....#####.";
    case 'H': return "#...##...##...#######...##...##...#";
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<engine::Texture2D> BannerTexture() {
  static const auto texture = [] {
    constexpr int kH = 32, kW = int(kH * kBannerTextureAspect);
    constexpr int kScale = 3, kTop = 26;  // letters from row 26 down to row 6
    const Color board(0.05f, 0.05f, 0.07f), letter(1.0f, 0.97f, 0.88f), chevron(1.0f, 0.62f, 0.08f);
    std::vector<Color32> px(size_t(kW) * kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        // A faint grid of lamps, as on a board of lights.
        const float lamp = (x % 2 == 0 && y % 2 == 0) ? 1.25f : 1.0f;
        const Color c = board * lamp;
        px[size_t(y) * kW + size_t(x)] = ToPixel(c.r, c.g, c.b);
      }
    const auto put = [&](int x, int y, Color c) {
      if (x >= 0 && x < kW && y >= 0 && y < kH) px[size_t(y) * kW + size_t(x)] = ToPixel(c.r, c.g, c.b);
    };
    int pen = 10;
    for (const char ch : std::string_view("GRID RUSH")) {
      if (const char* g = Glyph(ch))
        for (int row = 0; row < 7; ++row)
          for (int col = 0; col < 5; ++col)
            if (g[row * 5 + col] == '#')
              for (int i = 0; i < kScale; ++i)
                for (int j = 0; j < kScale; ++j) put(pen + col * kScale + i, kTop - row * kScale - j, letter);
      pen += 6 * kScale;
    }
    // Chevrons pointing the way the board runs (to the left), in the rest of
    // the width.
    pen += kScale * 2;
    constexpr int kMiddle = kTop - 10, kReach = 10, kThick = 5;
    for (; pen + kReach + kThick <= kW - 4; pen += 16)
      for (int y = kMiddle - kReach; y <= kMiddle + kReach; ++y) {
        const int lean = std::abs(y - kMiddle);
        for (int t = 0; t < kThick; ++t) put(pen + lean + t, y, chevron);
      }
    return Make(kW, kH, px, "Banner");
  }();
  return texture;
}

}  // namespace content
