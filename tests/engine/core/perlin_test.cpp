// Perlin noise: range, lattice values, smoothness, period and repeatability.
#include "engine/core/perlin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/mathf.h"

namespace engine {
namespace {

TEST(PerlinTest, StaysWithinZeroToOneAndUsesTheRange) {
  float low = 1;
  float high = 0;
  double sum = 0;
  int count = 0;
  for (int i = 0; i < 300; ++i) {
    for (int j = 0; j < 300; ++j) {
      const float v = Perlin::Noise(-40.0f + i * 0.37f, -25.0f + j * 0.29f);
      ASSERT_GE(v, 0.0f);
      ASSERT_LE(v, 1.0f);
      low = std::fmin(low, v);
      high = std::fmax(high, v);
      sum += v;
      ++count;
    }
  }
  EXPECT_LT(low, 0.2f);
  EXPECT_GT(high, 0.8f);
  EXPECT_NEAR(sum / count, 0.5, 0.02);
}

TEST(PerlinTest, IsHalfOnLatticePointsAndForNonFiniteInput) {
  const float points[][2] = {{0, 0}, {1, 0}, {3, -7}, {-100, 42}, {4095, 4096}, {-5000, 12}};
  for (const auto& p : points) EXPECT_EQ(Perlin::Noise(p[0], p[1]), 0.5f) << p[0] << ", " << p[1];
  EXPECT_EQ(Perlin::Noise(std::numeric_limits<float>::infinity(), 0), 0.5f);
  EXPECT_EQ(Perlin::Noise(0, std::numeric_limits<float>::quiet_NaN()), 0.5f);
}

TEST(PerlinTest, IsContinuousIncludingAcrossCellEdges) {
  // A small step moves the value by no more than a small multiple of the step,
  // also when the step crosses from one lattice cell into the next.
  const float step = 1e-3f;
  for (int i = 0; i < 2000; ++i) {
    const float x = -30.0f + i * 0.0317f;
    const float y = 11.0f - i * 0.0213f;
    const float here = Perlin::Noise(x, y);
    EXPECT_LT(std::fabs(Perlin::Noise(x + step, y) - here), 4 * step) << x << ", " << y;
    EXPECT_LT(std::fabs(Perlin::Noise(x, y + step) - here), 4 * step) << x << ", " << y;
  }
  for (int k = -3; k <= 3; ++k) {
    const float edge = static_cast<float>(k);
    EXPECT_NEAR(Perlin::Noise(edge - 1e-4f, 0.4f), Perlin::Noise(edge + 1e-4f, 0.4f), 1e-3f);
    EXPECT_NEAR(Perlin::Noise(0.6f, edge - 1e-4f), Perlin::Noise(0.6f, edge + 1e-4f), 1e-3f);
  }
}

TEST(PerlinTest, IsRepeatableAndPeriodic) {
  // Pinned values: the permutation comes from our own seeded generator, so
  // these hold on every platform.
  EXPECT_NEAR(Perlin::Noise(0.5f, 0.5f), 0.198223308f, 1e-6f);
  EXPECT_NEAR(Perlin::Noise(12.3f, 45.6f), 0.345199615f, 1e-6f);
  EXPECT_NEAR(Perlin::Noise(-7.25f, 3.125f), 0.663603365f, 1e-6f);
  EXPECT_EQ(Mathf::PerlinNoise(12.3f, 45.6f), Perlin::Noise(12.3f, 45.6f));

  // Not flat along a row: the AI's wander uses one row per racer.
  int changes = 0;
  for (int i = 1; i < 100; ++i) {
    if (std::fabs(Perlin::Noise(i * 0.25f, 50) - Perlin::Noise((i - 1) * 0.25f, 50)) > 1e-3f) {
      ++changes;
    }
  }
  EXPECT_GT(changes, 50);

  // Whole periods away the noise repeats (coordinates chosen exact in float).
  const float period = static_cast<float>(Perlin::kPeriod);
  const float samples[][2] = {{0.375f, 12.625f}, {-3.5f, 0.25f}, {100.125f, -60.75f}};
  for (const auto& s : samples) {
    const float v = Perlin::Noise(s[0], s[1]);
    EXPECT_EQ(Perlin::Noise(s[0] + period, s[1]), v);
    EXPECT_EQ(Perlin::Noise(s[0], s[1] - 3 * period), v);
  }
}

}  // namespace
}  // namespace engine
