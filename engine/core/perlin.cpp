// Perlin noise on a lattice hashed through our own permutation table, which is
// shuffled once from a fixed seed with the engine's own generator.
#include "engine/core/perlin.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "engine/core/random.h"

namespace engine {
namespace {

constexpr int kMask = Perlin::kPeriod - 1;
static_assert((Perlin::kPeriod & kMask) == 0, "the period must be a power of two");

// Seed of the lattice shuffle; changing it changes every noise value.
constexpr std::uint32_t kPermutationSeed = 0x9E11u;

// The table is doubled so that perm[perm[i] + j] never needs a second wrap.
struct Permutation {
  std::array<std::uint16_t, 2 * Perlin::kPeriod> perm{};

  Permutation() {
    RandomSource source(kPermutationSeed);
    for (int i = 0; i < Perlin::kPeriod; ++i) perm[i] = static_cast<std::uint16_t>(i);
    // Fisher-Yates shuffle.
    for (int i = Perlin::kPeriod - 1; i > 0; --i) {
      const int j = source.Range(0, i + 1);
      const std::uint16_t swap = perm[i];
      perm[i] = perm[j];
      perm[j] = swap;
    }
    for (int i = 0; i < Perlin::kPeriod; ++i) perm[Perlin::kPeriod + i] = perm[i];
  }
};

const Permutation& Table() {
  static const Permutation table;
  return table;
}

// Eight gradients of length sqrt(2), evenly spaced around the circle. With this
// length the raw noise stays within [-1, 1].
constexpr double kAxis = 1.4142135623730951;
constexpr double kGradients[8][2] = {{kAxis, 0.0},  {1.0, 1.0},   {0.0, kAxis},  {-1.0, 1.0},
                                     {-kAxis, 0.0}, {-1.0, -1.0}, {0.0, -kAxis}, {1.0, -1.0}};

double Corner(int hash, double dx, double dy) {
  const double* g = kGradients[hash & 7];
  return g[0] * dx + g[1] * dy;
}

// 6t^5 - 15t^4 + 10t^3: flat first and second derivatives at 0 and 1.
double Fade(double t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }

double Lerp(double a, double b, double t) { return a + (b - a) * t; }

// Splits v into its lattice cell (wrapped into [0, kPeriod)) and the offset in it.
void Split(double v, int& cell, double& offset) {
  const double below = std::floor(v);
  offset = v - below;
  double wrapped = std::fmod(below, static_cast<double>(Perlin::kPeriod));
  if (wrapped < 0.0) wrapped += Perlin::kPeriod;
  cell = static_cast<int>(wrapped) & kMask;
}

}  // namespace

float Perlin::Noise(float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
  int xi = 0;
  int yi = 0;
  double xf = 0.0;
  double yf = 0.0;
  Split(x, xi, xf);
  Split(y, yi, yf);

  const auto& p = Table().perm;
  const int xi1 = (xi + 1) & kMask;
  const int yi1 = (yi + 1) & kMask;
  const int h00 = p[p[xi] + yi];
  const int h10 = p[p[xi1] + yi];
  const int h01 = p[p[xi] + yi1];
  const int h11 = p[p[xi1] + yi1];

  const double u = Fade(xf);
  const double v = Fade(yf);
  const double bottom = Lerp(Corner(h00, xf, yf), Corner(h10, xf - 1.0, yf), u);
  const double top = Lerp(Corner(h01, xf, yf - 1.0), Corner(h11, xf - 1.0, yf - 1.0), u);
  const double noise = Lerp(bottom, top, v);
  double result = 0.5 + 0.5 * noise;
  if (result < 0.0) result = 0.0;
  if (result > 1.0) result = 1.0;
  return static_cast<float>(result);
}

}  // namespace engine
