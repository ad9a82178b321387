// The shipped tracks and their geometry: every track is drivable (no
// crossings, barriers apart, bends and hills within reason), each has its own
// character, the markers sit where the race expects them, and the
// checkpoint clock can be beaten by a decent driver but not by a slow one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "content/tracks/track_catalog.h"
#include "content/tracks/track_layout.h"
#include "engine/core/mathf.h"

namespace {

using content::TrackDefinition;
using content::TrackLayout;

// Seconds to reach each distance along the lap, driving at `share` of what a
// car with 1 g of grip, 5 m/s² of pull and 8 m/s² of braking could, from a
// standstill `behind` metres before the line.
std::vector<float> ArrivalTimes(const TrackLayout& layout, float share, float behind) {
  const auto& s = layout.samples();
  const size_t n = s.size();
  const float step = layout.length() / float(n);
  std::vector<float> limit(n);
  for (size_t i = 0; i < n; ++i) {
    float k = std::max(std::abs(s[i].curvature), 1e-4f);
    limit[i] = std::min(55.0f, std::sqrt(9.81f / k));
  }
  for (int pass = 0; pass < 2; ++pass)  // braking: look back from every corner
    for (size_t i = n; i-- > 0;) {
      size_t next = (i + 1) % n;
      limit[i] = std::min(limit[i], std::sqrt(limit[next] * limit[next] + 2 * 8.0f * step));
    }
  std::vector<float> arrival(n);
  float v = std::sqrt(2 * 5.0f * behind), t = std::sqrt(2 * behind / 5.0f);  // the run to the line
  for (size_t i = 0; i < n; ++i) {
    arrival[i] = t;
    float vmax = limit[i] * share;
    float next = std::min(vmax, std::sqrt(v * v + 2 * 5.0f * step));
    t += step / std::max(0.5f * (v + next), 1.0f);
    v = next;
  }
  arrival.push_back(t);
  return arrival;
}

// True when the checkpoint race's clock (10 s to start, each time checkpoint
// adding its seconds) lasts to the finish at the given arrival times.
bool BeatsTheClock(const TrackLayout& layout, const std::vector<float>& arrival) {
  float budget = 10.0f;
  const float n = float(layout.samples().size());
  for (const auto& c : layout.definition().checkpoints) {
    if (c.kind != content::TrackCheckpoint::Kind::TimeCheckpoint) continue;
    float t = arrival[size_t(c.at * n)];
    if (t > budget) return false;
    budget += c.timeToAdd;
  }
  return arrival.back() <= budget;
}

TEST(TracksTest, FiveDistinctTracksShip) {
  const auto& tracks = content::Tracks();
  ASSERT_EQ(tracks.size(), 5u);
  std::set<std::string> scenes, names;
  for (const TrackDefinition& t : tracks) {
    scenes.insert(t.scene);
    names.insert(t.name);
    EXPECT_EQ(content::FindTrack(t.scene), &t);
  }
  EXPECT_EQ(scenes.size(), 5u);
  EXPECT_EQ(names.size(), 5u);
  EXPECT_EQ(tracks.front().scene, "HarbourOval");
  EXPECT_EQ(content::FindTrack("Nowhere"), nullptr);
}

TEST(TracksTest, EveryTrackIsDrivable) {
  for (const TrackDefinition& t : content::Tracks()) {
    SCOPED_TRACE(t.name);
    TrackLayout layout(t);
    EXPECT_GE(layout.length(), 1000.0f);
    EXPECT_LE(layout.length(), 3000.0f);
    EXPECT_FALSE(layout.CrossesItself());
    EXPECT_GT(layout.ClosestApproach(), t.width + 2 * t.barrierOffset + 4.0f)
        << "barriers of different parts of the lap would touch";
    EXPECT_GE(layout.MinimumRadius(), 12.0f);
    EXPECT_LE(layout.MaximumGrade(), 0.12f);

    // Markers: grid slots on the road behind the line, pole first.
    auto slots = layout.GridSlots();
    ASSERT_EQ(int(slots.size()), t.gridSlots);
    auto start = layout.SampleAt(0);
    float previous = 1.0f;
    for (const auto& slot : slots) {
      // Nearest centre-line point: the slot is on the road, behind the last one.
      const content::TrackSample* nearest = nullptr;
      for (const auto& s : layout.samples())
        if (!nearest || (s.position - slot.position).sqrMagnitude() <
                            (nearest->position - slot.position).sqrMagnitude())
          nearest = &s;
      float behindLine = nearest->distance > layout.length() / 2 ? nearest->distance - layout.length()
                                                                 : nearest->distance;
      EXPECT_LT(behindLine, previous);
      previous = behindLine;
      EXPECT_LT((slot.position - nearest->position).magnitude(), t.width / 2 - 1.5f);
      // The grid stands on a straight, facing the line.
      EXPECT_GT(engine::Vector3::Dot(slot.rotation * engine::Vector3::forward, start.forward),
                std::cos(20.0f * engine::Mathf::Deg2Rad));
    }
    auto nodes = layout.PathNodes();
    EXPECT_GE(nodes.size(), layout.length() / 20);
    EXPECT_LT((nodes.front().position - start.position).magnitude(), 1.0f);
  }
}

TEST(TracksTest, EachTrackHasItsOwnCharacter) {
  auto longestStraight = [](const TrackLayout& l) {
    float best = 0, run = 0;
    const float step = l.length() / float(l.samples().size());
    for (int lap = 0; lap < 2; ++lap)
      for (const auto& s : l.samples()) {
        run = std::abs(s.curvature) < 1.0f / 800.0f ? run + step : 0;
        best = std::max(best, std::min(run, l.length()));
      }
    return best;
  };
  TrackLayout oval(*content::FindTrack("HarbourOval"));
  TrackLayout town(*content::FindTrack("OldTown"));
  TrackLayout ridge(*content::FindTrack("RidgeLoop"));
  TrackLayout airfield(*content::FindTrack("AirfieldSprint"));
  TrackLayout docks(*content::FindTrack("DocksideDrift"));

  EXPECT_GE(oval.MinimumRadius(), 80.0f) << "the oval's bends are wide and even";
  EXPECT_LE(town.MinimumRadius(), 25.0f) << "the old town has hairpins";
  EXPECT_GE(town.BrakeZones().size(), 5u);
  EXPECT_GE(ridge.MaximumGrade(), 0.05f) << "the ridge climbs";
  EXPECT_LE(oval.MaximumGrade(), 0.001f);
  EXPECT_GE(longestStraight(airfield), 700.0f) << "the airfield's runway";
  EXPECT_GE(docks.definition().width, 20.0f);
  EXPECT_GE(docks.MinimumRadius(), 30.0f) << "the docks' corners are wide enough to slide";
  EXPECT_LE(docks.MinimumRadius(), 80.0f);
}

TEST(TracksTest, CheckpointClockRewardsADecentDriverOnly) {
  for (const TrackDefinition& t : content::Tracks()) {
    SCOPED_TRACE(t.name);
    TrackLayout layout(t);
    const float behind = 8.0f + 5.0f * float(t.gridSlots);
    EXPECT_TRUE(BeatsTheClock(layout, ArrivalTimes(layout, 0.75f, behind)));
    EXPECT_FALSE(BeatsTheClock(layout, ArrivalTimes(layout, 0.35f, behind)));
  }
}

TEST(TracksTest, SamplingWrapsAroundTheLap) {
  TrackLayout layout(*content::FindTrack("HarbourOval"));
  const float L = layout.length();
  for (float d : {10.0f, 300.0f, 999.0f}) {
    EXPECT_LT((layout.SampleAt(d + L).position - layout.SampleAt(d).position).magnitude(), 1e-2f);
    EXPECT_LT((layout.SampleAt(d - L).position - layout.SampleAt(d).position).magnitude(), 1e-2f);
  }
  // Consecutive samples are about the spacing apart.
  const auto& s = layout.samples();
  for (size_t i = 1; i < s.size(); ++i)
    EXPECT_NEAR((s[i].position - s[i - 1].position).magnitude(), L / float(s.size()), 0.2f);
}

TEST(TracksTest, BadTrackFilesAreRefusedWithAReason) {
  struct Case {
    const char* json;
    const char* error;
  };
  const Case cases[] = {
      {"[1,2]", "not a JSON object"},
      {R"({"scene":"X","controlPoints":[]})", "\"name\" is missing"},
      {R"({"name":"A","scene":"X","controlPoints":[[0,0,0],[1,0,0],[1,0,1]]})",
       "\"controlPoints\" must list at least 4 points [x, height, z]"},
      {R"({"name":"A","scene":"X","width":2,"controlPoints":[]})",
       "\"width\" must be a number from 6.000000 to 40.000000"},
      {R"({"name":"A","scene":"X","controlPoints":[[0,0,0],[1,0,0],[1,0,1],[0,"a",1]]})",
       "each control point is [x, height, z] in metres"},
      {R"({"name":"A","scene":"X","checkpoints":[{"kind":"Gate","at":0.5}],
           "controlPoints":[[0,0,0],[100,0,0],[100,0,100],[0,0,100]]})",
       "checkpoint: \"kind\" is Speedtrap or TimeCheckpoint, not \"Gate\""},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(content::ParseTrackDefinition(c.json, error).has_value()) << c.json;
    EXPECT_EQ(error, c.error) << c.json;
  }
}

}  // namespace
