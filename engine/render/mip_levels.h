// The smaller pictures a texture is sampled from when it is seen from afar,
// made on the CPU. GL's own mipmap generation on a software renderer first
// builds and compiles a blit pipeline, which costs the first frame more than
// a tenth of a second; the same pictures made here cost microseconds.
#pragma once

#include <vector>

#include "engine/core/color.h"

namespace engine::detail {

struct MipLevel {
  int width = 0;
  int height = 0;
  std::vector<Color32> pixels;  // row by row from the bottom
};

// The next level below a `width` x `height` picture: half the size in each
// direction (rounded down, at least 1), each texel the bilinear sample of
// `pixels` at its centre, edges clamped, rounded to the nearest byte. For
// even sizes that is the average of the 2x2 texels it covers, which is what
// GL makes. `pixels` holds width * height texels.
MipLevel HalvedLevel(const std::vector<Color32>& pixels, int width, int height);

// Every level below the picture, down to 1x1, largest first; none for a
// 1x1 picture.
std::vector<MipLevel> MipLevelsBelow(const std::vector<Color32>& pixels, int width, int height);

}  // namespace engine::detail
