// Reading what a windowed run of the game left behind: its text files and its
// screenshots.
#pragma once

#include <cmath>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/render/screen_capture.h"

namespace testsupport {

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// How far the image is from one flat colour: the mean distance of its pixels
// from the average, 0 for a blank screen.
inline double Spread(const engine::PixelBuffer& image) {
  double mean[3] = {0, 0, 0};
  const size_t n = size_t(image.width) * size_t(image.height);
  if (n == 0) return 0;
  for (size_t i = 0; i < n; ++i)
    for (int c = 0; c < 3; ++c) mean[c] += image.rgba[i * 4 + size_t(c)];
  for (double& m : mean) m /= double(n);
  double spread = 0;
  for (size_t i = 0; i < n; ++i)
    for (int c = 0; c < 3; ++c) spread += std::fabs(image.rgba[i * 4 + size_t(c)] - mean[c]);
  return spread / double(n * 3);
}

// Mean distance per channel between two pictures of one size (0: the same).
inline double Difference(const engine::PixelBuffer& a, const engine::PixelBuffer& b) {
  if (a.rgba.size() != b.rgba.size() || a.rgba.empty()) return 0;
  double sum = 0;
  for (size_t i = 0; i < a.rgba.size(); ++i) sum += std::fabs(double(a.rgba[i]) - double(b.rgba[i]));
  return sum / double(a.rgba.size());
}

}  // namespace testsupport
