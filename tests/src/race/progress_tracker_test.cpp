// Track progress: the progress distance following the vehicle along the
// circuit, the completion percentage (finished, knocked out, half-way), the
// smoothed speed and the progress marker.
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "packages/waypoint/waypoint_circuit.h"
#include "src/race/progress_tracker.h"
#include "src/race/statistics.h"
#include "tests/src/race/race_fixture.h"

namespace racetest {
namespace {

using engine::GameObject;
using engine::Vector3;

class ProgressTrackerTest : public RaceTest {
 protected:
  void SetUp() override {
    TrackOptions o;
    o.withCircuit = true;
    o.withFinishLine = false;
    o.opponentTemplates = 0;
    LoadTrack(o);
    circuit = engine::FindObjectOfType<waypoint::WaypointCircuit>();
    ASSERT_NE(circuit, nullptr);
    ASSERT_NE(player(), nullptr);
    tracker = player()->GetComponent<game::ProgressTracker>();
    // Start from the first route point, whatever the first frame made of the grid slot.
    PlaceAt(0.0f);
    tracker->progressDistance = 0.0f;
  }
  // Puts the player on the route `distance` metres from the start, facing along it.
  void PlaceAt(float distance) {
    const waypoint::RoutePoint p = circuit->GetRoutePoint(distance);
    player()->transform()->SetPositionAndRotation(p.position,
                                                  engine::Quaternion::LookRotation(p.direction));
  }
  // Drives the player along the route one metre per frame from `from` to `to`,
  // then holds it there for `settle` seconds.
  void DriveAlong(float from, float to, float settle = 2.0f) {
    for (float d = from; d <= to; d += 1.0f) {
      PlaceAt(d);
      RunFrames(1);
    }
    PlaceAt(to);
    Run(settle);
  }

  waypoint::WaypointCircuit* circuit = nullptr;
  game::ProgressTracker* tracker = nullptr;
};

TEST_F(ProgressTrackerTest, AVehicleStandingJustBehindItsProgressPointKeepsItsDistance) {
  for (float behind : {0.0f, 2.0f, 4.9f}) {
    tracker->progressDistance = 0.0f;
    const waypoint::RoutePoint start = circuit->GetRoutePoint(0.0f);
    player()->transform()->SetPosition(start.position - start.direction * behind);
    Run(2.0f);
    EXPECT_EQ(tracker->progressDistance, 0.0f) << behind << " m behind";
  }
}

TEST_F(ProgressTrackerTest, AVehicleFarBehindPullsItsProgressBack) {
  DriveAlong(0.0f, 60.0f);
  const float there = tracker->progressDistance;
  EXPECT_NEAR(there, 60.0f, 5.0f);
  PlaceAt(40.0f);
  Run(2.0f);
  EXPECT_LT(tracker->progressDistance, there - 10.0f);
  EXPECT_NEAR(tracker->progressDistance, 40.0f, 5.0f);
}

TEST_F(ProgressTrackerTest, HalfWayAroundAOneLapRaceReadsFiftyPercent) {
  const float half = circuit->length() / 2.0f;
  DriveAlong(0.0f, half);
  EXPECT_NEAR(tracker->raceCompletion, 50.0f, 0.1f);
  EXPECT_NEAR(tracker->progressDistance / circuit->length() * 100.0f, tracker->raceCompletion,
              0.006f)
      << "completion is the distance share, to two decimals";
  EXPECT_EQ(std::round(tracker->raceCompletion * 100.0f) / 100.0f, tracker->raceCompletion);
}

TEST_F(ProgressTrackerTest, AFinishedRacerReadsOneHundredAndAKnockedOutOneKeepsItsShare) {
  DriveAlong(0.0f, 50.0f);
  const float share = tracker->raceCompletion;
  ASSERT_GT(share, 10.0f);
  player()->knockedOut = true;
  DriveAlong(50.0f, 120.0f);
  EXPECT_EQ(tracker->raceCompletion, share) << "frozen at the knockout";
  EXPECT_GT(tracker->progressDistance, 100.0f) << "while the distance still follows";

  player()->knockedOut = false;
  player()->finishedRace = true;
  RunFrames(1);
  EXPECT_EQ(tracker->raceCompletion, 100.0f);
  DriveAlong(120.0f, 130.0f);
  EXPECT_EQ(tracker->raceCompletion, 100.0f);
}

TEST_F(ProgressTrackerTest, PausedFramesLeaveTheSmoothedSpeedAlone) {
  DriveAlong(0.0f, 30.0f, 0.0f);
  const float speed = tracker->smoothedSpeed();
  ASSERT_GT(speed, 1.0f);
  engine::Time::SetTimeScale(0.0f);
  PlaceAt(40.0f);
  RunFrames(2);
  EXPECT_EQ(tracker->smoothedSpeed(), speed);
  engine::Time::SetTimeScale(1.0f);
}

TEST_F(ProgressTrackerTest, TheMarkerRunsAheadOnTheRouteFacingAlongIt) {
  ASSERT_TRUE(tracker->target);
  EXPECT_EQ(tracker->target.get(), player()->target.get()) << "the statistics steer by it";
  EXPECT_EQ(tracker->target->name, "You Progress Tracker");
  DriveAlong(0.0f, 80.0f, 1.0f);
  RunFrames(1);
  // The marker was placed from the distance and speed of the frame just run;
  // at rest neither changes any more within a frame.
  const float lookAhead = tracker->progressDistance + 20.0f + 0.1f * tracker->smoothedSpeed();
  const Vector3 expected = circuit->GetRoutePoint(lookAhead).position;
  EXPECT_LT(Vector3::Distance(tracker->target->transform()->position(), expected), 0.05f);
  const Vector3 heading =
      circuit->GetRoutePoint(tracker->progressDistance + 20.0f + 0.5f * tracker->smoothedSpeed())
          .direction;
  EXPECT_GT(Vector3::Dot(tracker->target->transform()->forward(), heading), 0.999f);
  EXPECT_NEAR(tracker->target->transform()->up().y, 1.0f, 0.01f) << "upright";
  const waypoint::RoutePoint point = tracker->progressPoint();
  EXPECT_LT(Vector3::Distance(point.position, circuit->GetRoutePoint(tracker->progressDistance).position),
            0.5f);
}

TEST_F(ProgressTrackerTest, TheMarkerGoesWithTheTracker) {
  engine::Ref<GameObject> marker = tracker->target;
  ASSERT_TRUE(marker);
  engine::Destroy(tracker);
  RunFrames(1);
  EXPECT_FALSE(marker);
}

}  // namespace
}  // namespace racetest
