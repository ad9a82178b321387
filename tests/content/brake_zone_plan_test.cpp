// Brake zones: the lap's speed profile keeps within grip and braking, and the
// zones' speeds, with the driver's own caution on top, bring it down to that
// profile in the bends and leave it alone on the straights.
#include <gtest/gtest.h>

#include <cmath>

#include "content/tracks/brake_zone_plan.h"
#include "content/tracks/track_catalog.h"
#include "content/tracks/track_layout.h"
#include "engine/core/mathf.h"

namespace {

using content::BrakeZonePiece;
using content::BrakeZoneSettings;
using content::TrackLayout;

// The zone speed in force at `d` metres along the lap, or none.
const BrakeZonePiece* ZoneAt(const std::vector<BrakeZonePiece>& zones, float d, float length) {
  for (const auto& z : zones)
    for (float lap : {0.0f, length})
      if (d + lap >= z.from && d + lap < z.to) return &z;
  return nullptr;
}

class BrakeZonePlanTest : public testing::TestWithParam<size_t> {};

TEST_P(BrakeZonePlanTest, TheProfileKeepsToGripAndBraking) {
  const auto& track = content::Tracks()[GetParam()];
  TrackLayout layout(track);
  BrakeZoneSettings settings;
  const auto plan = content::PlanSpeeds(layout, settings);
  const auto& profile = plan.speed;
  const auto& samples = layout.samples();
  ASSERT_EQ(profile.size(), samples.size());
  const float step = layout.length() / float(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    const float v = profile[i];
    EXPECT_LE(v, plan.braking[i] + 1e-3f);
    EXPECT_LE(plan.braking[i], plan.grip[i] + 1e-3f);
    EXPECT_LE(v, settings.topSpeed + 1e-3f);
    EXPECT_LE(v * v * std::abs(samples[i].curvature), settings.lateralGrip * 9.81f * 1.001f)
        << "more than the grip at " << samples[i].distance << " m";
    const float next = profile[(i + 1) % samples.size()];
    EXPECT_LE(v * v - next * next, 2 * settings.braking * step * 1.001f)
        << "harder braking than planned at " << samples[i].distance << " m";
  }
}

TEST_P(BrakeZonePlanTest, ZonesHoldTheDriverToTheProfile) {
  const auto& track = content::Tracks()[GetParam()];
  SCOPED_TRACE(track.name);
  TrackLayout layout(track);
  BrakeZoneSettings settings;
  const auto plan = content::PlanSpeeds(layout, settings);
  const auto zones = content::PlanBrakeZones(layout, settings);
  ASSERT_FALSE(zones.empty());
  const float L = layout.length();
  // In lap order, each short enough for a box, none overlapping the next.
  for (size_t i = 0; i < zones.size(); ++i) {
    EXPECT_GT(zones[i].to, zones[i].from);
    EXPECT_LE(zones[i].to - zones[i].from, settings.maxPieceLength + 2.5f);
    EXPECT_LT(zones[i].speed, settings.topSpeed);
    if (i > 0) EXPECT_GE(zones[i].from, zones[i - 1].to - 1e-3f);
  }
  EXPECT_LE(zones.back().to, zones.front().from + L + 1e-3f);

  // Wherever braking for a bend holds the speed well below the fastest car's,
  // a zone holds it there; its speed is never above what braking allows
  // (with no caution) and, with full caution, never below a third of it.
  const auto& samples = layout.samples();
  for (size_t i = 0; i < samples.size(); ++i) {
    const float v = plan.braking[i];
    const BrakeZonePiece* z = ZoneAt(zones, samples[i].distance, L);
    if (v < 0.9f * settings.topSpeed) {
      ASSERT_NE(z, nullptr) << "no zone at " << samples[i].distance << " m";
    }
    if (!z) continue;
    EXPECT_LE(z->speed * settings.cautionSpeed, v * settings.speedShare + 0.01f) << samples[i].distance;
    EXPECT_LE(z->speed, v / settings.cautionSpeed + 0.01f) << samples[i].distance;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryTrack, BrakeZonePlanTest, testing::Range<size_t>(0, 5),
                         [](const auto& info) { return content::Tracks()[info.param].scene; });

TEST(BrakeZonePlanCharacterTest, TheOvalsStraightsAreFreeAndItsBendsHeld) {
  TrackLayout oval(*content::FindTrack("HarbourOval"));
  const auto zones = content::PlanBrakeZones(oval);
  // Out of a bend onto the start straight (x = 110, running towards +z) the
  // car accelerates freely: no zone.
  float exit = 0;
  for (const auto& s : oval.samples())
    if (s.position.x > 105 && std::abs(s.position.z + 150) < 2) exit = s.distance;
  EXPECT_EQ(ZoneAt(zones, exit, oval.length()), nullptr);
  // Round the far bend, a zone near the bend's own grip speed.
  float bend = 0;
  for (const auto& s : oval.samples())
    if (s.position.z > 300) bend = s.distance;
  const BrakeZonePiece* z = ZoneAt(zones, bend, oval.length());
  ASSERT_NE(z, nullptr);
  EXPECT_GT(z->speed, 20.0f);
  EXPECT_LT(z->speed, 45.0f);
}

}  // namespace
