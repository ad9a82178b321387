// Draws the game's icon at the sizes desktops ask for and writes each as a
// PNG: a rounded dark tile, a road sweeping up through it with its white
// centre line and red-and-white kerb, and two of the game's orange chevrons
// of speed pointing up it. Everything is drawn from shapes at each size (4x4 samples a
// pixel), so the small sizes stay crisp rather than being scaled down.
//
//   gridrush-icon FOLDER [SIZE...]   writes FOLDER/SIZExSIZE.png (default
//                                    sizes 16 24 32 48 64 128 256 512)
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Colour {
  float r, g, b, a;
};

constexpr Colour kTile{0.10f, 0.12f, 0.16f, 1.0f};
constexpr Colour kRoad{0.26f, 0.28f, 0.32f, 1.0f};
constexpr Colour kLine{0.96f, 0.96f, 0.94f, 1.0f};
constexpr Colour kKerbRed{0.85f, 0.12f, 0.10f, 1.0f};
constexpr Colour kOrange{1.0f, 0.55f, 0.10f, 1.0f};

// Distance from (x, y) to the edge of a rounded square of half size h and
// corner radius r centred at 0.5, 0.5; below 0 inside.
float RoundedSquare(float x, float y, float h, float r) {
  const float qx = std::abs(x - 0.5f) - h + r, qy = std::abs(y - 0.5f) - h + r;
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// The road's centre: a bend from the bottom left up to the top right.
float RoadCentreX(float y) { return 0.30f + 0.42f * y * y; }

// The colour of the icon at (x, y) in 0..1 (y up), before coverage.
bool Sample(float x, float y, Colour& out) {
  if (RoundedSquare(x, y, 0.46f, 0.12f) > 0.0f) return false;
  out = kTile;
  const float dx = x - RoadCentreX(y);
  const float half = 0.20f - 0.10f * y;  // narrower into the distance
  if (std::abs(dx) < half) {
    out = kRoad;
    // The kerb on the outside of the bend, in blocks.
    if (dx < -half * 0.78f) out = int(std::floor(y * 14.0f)) % 2 ? kKerbRed : kLine;
    // The dashed centre line.
    if (std::abs(dx) < 0.018f * (1.0f - 0.5f * y) && int(std::floor(y * 9.0f)) % 2 == 0) out = kLine;
  }
  // Two chevrons of speed on the road, pointing up it.
  for (float shift : {0.0f, 0.17f}) {
    const float cy = 0.34f + shift, cx = RoadCentreX(cy);
    const float slope = 0.84f * cy;  // the road's direction there: (slope, 1)
    const float len = std::sqrt(slope * slope + 1.0f);
    const float u = x - cx, v = y - cy;
    const float along = (u * slope + v) / len, across = (u - v * slope) / len;
    const float tip = 0.07f - 0.02f * shift, thick = 0.06f - 0.015f * shift, wide = 0.13f - 0.04f * shift;
    if (std::abs(across) < wide && along < tip - std::abs(across) && along > tip - std::abs(across) - thick)
      out = kOrange;
  }
  return true;
}

std::vector<unsigned char> Draw(int size) {
  std::vector<unsigned char> rgba(size_t(size) * size_t(size) * 4, 0);
  constexpr int kSamples = 4;
  for (int py = 0; py < size; ++py)
    for (int px = 0; px < size; ++px) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          const float x = (float(px) + (float(sx) + 0.5f) / kSamples) / float(size);
          const float y = 1.0f - (float(py) + (float(sy) + 0.5f) / kSamples) / float(size);
          Colour c;
          if (!Sample(x, y, c)) continue;
          r += c.r, g += c.g, b += c.b, a += 1.0f;
        }
      unsigned char* p = &rgba[(size_t(py) * size_t(size) + size_t(px)) * 4];
      if (a > 0) {
        p[0] = (unsigned char)std::lround(255.0f * r / a);
        p[1] = (unsigned char)std::lround(255.0f * g / a);
        p[2] = (unsigned char)std::lround(255.0f * b / a);
      }
      p[3] = (unsigned char)std::lround(255.0f * a / (kSamples * kSamples));
    }
  return rgba;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER [SIZE...]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::vector<int> sizes;
  for (int i = 2; i < argc; ++i) {
    char* end = nullptr;
    const long s = std::strtol(argv[i], &end, 10);
    if (!end || *end || s < 8 || s > 1024) {
      std::fprintf(stderr, "%s: a size is a whole number of pixels from 8 to 1024, not '%s'\n", argv[0], argv[i]);
      return 2;
    }
    sizes.push_back(int(s));
  }
  if (sizes.empty()) sizes = {16, 24, 32, 48, 64, 128, 256, 512};
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  for (int size : sizes) {
    const std::vector<unsigned char> rgba = Draw(size);
    const std::string file = (folder / (std::to_string(size) + "x" + std::to_string(size) + ".png")).string();
    if (!stbi_write_png(file.c_str(), size, size, 4, rgba.data(), size * 4)) {
      std::fprintf(stderr, "%s: cannot write %s\n", argv[0], file.c_str());
      return 1;
    }
  }
  return 0;
}
