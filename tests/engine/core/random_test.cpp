// Random: repeatable streams, the ends of each range, rough uniformity, and
// the points and rotations built on it.
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

TEST(RandomTest, SameSeedGivesSameSequence) {
  RandomSource a(1234);
  RandomSource b(1234);
  RandomSource other(1235);
  int differences = 0;
  for (int i = 0; i < 1000; ++i) {
    const std::uint32_t va = a.NextUInt32();
    ASSERT_EQ(va, b.NextUInt32()) << i;
    if (va != other.NextUInt32()) ++differences;
  }
  EXPECT_GT(differences, 990);

  // The global stream restarts on InitState, and the default source matches a
  // fresh one seeded with the documented default.
  Random::InitState(99);
  std::vector<float> first;
  for (int i = 0; i < 20; ++i) first.push_back(Random::Range(-5.0f, 5.0f));
  Random::InitState(99);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(-5.0f, 5.0f), first[i]);
  EXPECT_EQ(RandomSource().state(), RandomSource(RandomSource::kDefaultSeed).state());
}

TEST(RandomTest, SequenceIsPinnedAcrossPlatforms) {
  // These numbers come from our own generator and conversions alone; they must
  // not change with the compiler, standard library or CPU, or saved replays and
  // seeded races would play differently.
  RandomSource source(42);
  const std::array<std::uint32_t, 4> raw = {source.NextUInt32(), source.NextUInt32(),
                                            source.NextUInt32(), source.NextUInt32()};
  EXPECT_EQ(raw,
            (std::array<std::uint32_t, 4>{0x69E85A2Au, 0xF843FAD0u, 0x0105185Fu, 0x8A1F1EA6u}));
  RandomSource ranges(42);
  EXPECT_EQ(ranges.Range(0, 100), 41);
  EXPECT_EQ(ranges.Range(0.0f, 1.0f), 0.9697873f);
}

TEST(RandomTest, StateRoundTripsAndSourcesAreIndependent) {
  RandomSource source(8);
  for (int i = 0; i < 10; ++i) source.value();
  const RandomState saved = source.state();
  std::vector<int> expected;
  for (int i = 0; i < 10; ++i) expected.push_back(source.Range(0, 1000));
  source.SetState(saved);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(source.Range(0, 1000), expected[i]);

  // Drawing from one source (or the global one) leaves another's sequence alone.
  RandomSource quiet(8);
  RandomSource busy(8);
  std::vector<float> alone;
  for (int i = 0; i < 10; ++i) alone.push_back(quiet.value());
  RandomSource replay(8);
  for (int i = 0; i < 10; ++i) {
    busy.value();
    Random::value();
    EXPECT_EQ(replay.value(), alone[i]);
  }
}

TEST(RandomTest, AllZeroStateIsRefusedWithAWarning) {
  LogCapture capture;
  RandomSource source(3);
  source.SetState(RandomState{});
  EXPECT_EQ(capture.Count("Random state is all zero; reseeding with the default seed."), 1);
  EXPECT_EQ(source.state(), RandomSource(RandomSource::kDefaultSeed).state());
  // The stream still produces numbers (an all-zero xoshiro state would give only zeros).
  std::uint32_t combined = 0;
  for (int i = 0; i < 4; ++i) combined |= source.NextUInt32();
  EXPECT_NE(combined, 0u);
}

TEST(RandomTest, IntRangeExcludesTheUpperBound) {
  struct Case {
    int a, b, low, high;  // every value in [low, high] must appear, nothing else
  };
  const Case cases[] = {{0, 3, 0, 2}, {-3, -1, -3, -2}, {0, 1, 0, 0},  {5, 5, 5, 5},
                        {5, 2, 3, 5}, {1, -2, -1, 1},   {-1, 1, -1, 0}};
  RandomSource source(17);
  for (const Case& c : cases) {
    std::map<int, int> seen;
    for (int i = 0; i < 3000; ++i) {
      const int v = source.Range(c.a, c.b);
      ASSERT_GE(v, c.low) << c.a << ", " << c.b;
      ASSERT_LE(v, c.high) << c.a << ", " << c.b;
      ++seen[v];
    }
    EXPECT_EQ(static_cast<int>(seen.size()), c.high - c.low + 1) << c.a << ", " << c.b;
  }
  // The widest spans stay in range and never hit the excluded end.
  for (int i = 0; i < 10000; ++i) {
    EXPECT_NE(source.Range(INT_MIN, INT_MAX), INT_MAX);
    EXPECT_NE(source.Range(INT_MAX, INT_MIN), INT_MIN);
  }
  EXPECT_EQ(source.Range(INT_MAX, INT_MAX), INT_MAX);
}

TEST(RandomTest, FloatRangeIncludesBothEndsAndStaysInside) {
  struct Case {
    float a, b;
  };
  const Case cases[] = {{2, 5}, {5, 2}, {-1, 1}, {0.01f, 0.25f}, {-1e30f, 3e38f}};
  RandomSource source(23);
  for (const Case& c : cases) {
    const float low = std::fmin(c.a, c.b);
    const float high = std::fmax(c.a, c.b);
    float seenMin = high;
    float seenMax = low;
    for (int i = 0; i < 100000; ++i) {
      const float v = source.Range(c.a, c.b);
      ASSERT_GE(v, low);
      ASSERT_LE(v, high);
      seenMin = std::fmin(seenMin, v);
      seenMax = std::fmax(seenMax, v);
    }
    EXPECT_NEAR(seenMin, low, (high - low) * 1e-3f) << c.a << ", " << c.b;
    EXPECT_NEAR(seenMax, high, (high - low) * 1e-3f) << c.a << ", " << c.b;
  }
  EXPECT_EQ(source.Range(0.75f, 0.75f), 0.75f);
  // Mixed and double arguments take the float form.
  const float mixed = source.Range(0, 1.5f);
  EXPECT_GE(mixed, 0.0f);
  EXPECT_LE(mixed, 1.5f);
  const float doubles = Random::Range(0.5, 1.0);
  EXPECT_GE(doubles, 0.5f);
  EXPECT_LE(doubles, 1.0f);
}

TEST(RandomTest, DrawsAreRoughlyUniform) {
  RandomSource source(31);
  constexpr int kDraws = 200000;
  // Ten int buckets and ten value() buckets, each within 3% of its share.
  std::array<int, 10> ints{};
  std::array<int, 10> floats{};
  double sum = 0;
  for (int i = 0; i < kDraws; ++i) {
    ++ints[source.Range(0, 10)];
    const float v = source.value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    sum += v;
    ++floats[v >= 1.0f ? 9 : static_cast<int>(v * 10)];
  }
  for (int i = 0; i < 10; ++i) {
    EXPECT_NEAR(ints[i], kDraws / 10, kDraws / 10 * 0.03) << i;
    EXPECT_NEAR(floats[i], kDraws / 10, kDraws / 10 * 0.03) << i;
  }
  EXPECT_NEAR(sum / kDraws, 0.5, 0.005);
}

TEST(RandomTest, PointsAndRotationsFillTheirShapes) {
  RandomSource source(41);
  constexpr int kDraws = 20000;
  Vector3 sphereSum, surfaceSum, turnedSum;
  Vector2 circleSum;
  double sphereLength = 0, circleLength = 0;
  for (int i = 0; i < kDraws; ++i) {
    const Vector3 inside = source.insideUnitSphere();
    ASSERT_LE(inside.sqrMagnitude(), 1.0f);
    sphereSum += inside;
    sphereLength += inside.magnitude();

    const Vector2 disc = source.insideUnitCircle();
    ASSERT_LE(disc.sqrMagnitude(), 1.0f);
    circleSum += disc;
    circleLength += disc.magnitude();

    const Vector3 on = source.onUnitSphere();
    ASSERT_NEAR(on.magnitude(), 1.0f, 1e-5f);
    surfaceSum += on;

    const Quaternion q = source.rotation();
    ASSERT_NEAR(std::sqrt(Quaternion::Dot(q, q)), 1.0f, 1e-5f);
    turnedSum += q * Vector3::forward;
  }
  // Centred, with the mean distance from the centre of a uniform ball (3/4)
  // and disc (2/3).
  EXPECT_LT((sphereSum / kDraws).magnitude(), 0.02f);
  EXPECT_LT((circleSum / kDraws).magnitude(), 0.02f);
  EXPECT_LT((surfaceSum / kDraws).magnitude(), 0.03f);
  EXPECT_LT((turnedSum / kDraws).magnitude(), 0.03f);
  EXPECT_NEAR(sphereLength / kDraws, 0.75, 0.01);
  EXPECT_NEAR(circleLength / kDraws, 2.0 / 3.0, 0.01);
}

}  // namespace
}  // namespace engine
