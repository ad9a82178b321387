// Racer statistics: path following, finishing, time-trial laps, the checkpoint
// clock, speed traps, wrong way and flip respawns, best laps with stored times
// and the lap ghost, lap knockouts, finish triggers and control switching.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/quaternion.h"
#include "engine/core/transform.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "packages/second_car/second_car_settings.h"
#include "packages/waypoint/waypoint_circuit.h"
#include "src/menus/player_data.h"
#include "src/menus/stored_keys.h"
#include "src/race/progress_tracker.h"
#include "src/race/race_finish_controller.h"
#include "src/race/race_manager.h"
#include "src/race/statistics.h"
#include "tests/src/race/race_fixture.h"

namespace racetest {
namespace {

using engine::GameObject;
using engine::PrefValue;
using engine::Quaternion;
using engine::Vector3;
using game::RaceManager;
using game::RaceState;
using game::RaceType;

int LayerOf(const char* name) { return engine::LayerMask::NameToLayer(name); }

// Fixture for tests that steer racers by hand: they write the completion, the marker or the
// velocity directly and then run frames to see what Statistics makes of it. The driver and ghost
// hooks are static and outlive a track, so the destructor clears them before another test loads
// one.
class StatisticsTest : public RaceTest {
 protected:
  ~StatisticsTest() override {
    game::RaceAdditions::aiDriver = nullptr;
    game::RaceAdditions::ghostVehicle = nullptr;
  }
  // Writes the figure the ranking goes by, so a test can choose the order without driving. With
  // 90, 80 and 10 for the opponents, a player at 50 is third.
  void SetCompletion(game::Statistics* racer, float percent) {
    racer->GetComponent<game::ProgressTracker>()->raceCompletion = percent;
  }
  void RunToStart() {
    // The cap of 1000 frames turns a race that never starts into a failure instead of an endless
    // loop. The assertion returns from this helper only, so the calling test still runs on after
    // it fails.
    for (int i = 0; i < 1000 && !race()->raceStarted; ++i) RunFrames(1);
    ASSERT_TRUE(race()->raceStarted);
  }
  static int BodyLayer(const game::Statistics* racer) {
    // The layer is read from the "Body" child, which is where the change to IgnoreCollision shows
    // while a racer may be driven through.
    return racer->transform()->Find("Body")->gameObject()->layer();
  }
  // Gives racers without an AI driver one when they are handed to the AI.
  static void AddDriversOnDemand() {
    // The hook has to be in place before a racer is handed to the AI, so tests call this before
    // loading the track.
    game::RaceAdditions::aiDriver = [](GameObject& v) -> engine::Behaviour* {
      return v.AddComponent<TestDriver>();
    };
  }
  // A progress marker under the test's control, facing +z.
  GameObject* Marker(const Vector3& at) {
    // Tests assign the marker to a racer's target. Node reaching and the wrong-way check then
    // measure against this fixed object and not one that moves with the racer.
    GameObject* marker = GameObject::Create("Marker");
    marker->transform()->SetPosition(at);
    return marker;
  }
};

// ---- Finishing -----------------------------------------------------------------------------------

TEST_F(StatisticsTest, TheFinishLineFinishesAOneLapRaceWithThePlayersCurrentRank) {
  TrackOptions o;
  o.configure = [](RaceManager& r) {
    // One entry per place, so third pays 600, which is the tail of the 100600 checked below. The
    // 500 coins are a separate payment, as no entry here has that amount.
    r.raceRewards = {{1000, "", ""}, {800, "", ""}, {600, "", ""}, {400, "", ""}};
  };
  AddDriversOnDemand();
  LoadTrack(o);
  std::vector<game::Statistics*> others = opponents();
  SetCompletion(others[0], 90.0f);
  SetCompletion(others[1], 80.0f);
  SetCompletion(others[2], 10.0f);
  SetCompletion(player(), 50.0f);
  RunToStart();
  Run(1.0f);
  // The rank is asserted before the crossing because the reward depends on it. If the order had
  // not settled, the currency check would fail for a misleading reason.
  ASSERT_EQ(player()->rank, 3);

  DriveThrough(player(), finishLine());
  // The counter names the lap being driven and starts at 1, so closing the only lap of this race
  // moves it to 2 and finishes the race.
  EXPECT_EQ(player()->lap, 2);
  EXPECT_TRUE(player()->finishedRace);
  EXPECT_TRUE(race()->raceCompleted);
  EXPECT_EQ(game::stored::UserCoins.Get(), 500);
  EXPECT_EQ(game::PlayerData::currency, 100600) << "the third place's reward";
  ASSERT_NE(player()->GetComponent<TestDriver>(), nullptr) << "drives on under the AI";
  EXPECT_TRUE(player()->GetComponent<TestDriver>()->enabled());
  // After a single lap the previous lap is also the best one.
  EXPECT_EQ(player()->prevLapTime, player()->bestLapTime);

  DriveThrough(player(), finishLine());
  EXPECT_EQ(player()->lap, 2) << "a finished racer closes no more laps";
  EXPECT_EQ(game::stored::UserCoins.Get(), 500) << "and is paid once";
}

// A time trial's run-up crosses the line before the clock starts (and a car
// may be nudged over it on the grid): that is no lap, and no best time.
TEST_F(StatisticsTest, CrossingTheLineBeforeTheStartIsNoLap) {
  TrackOptions o;
  o.opponentTemplates = 0;
  LoadTrack(o);
  ASSERT_FALSE(race()->raceStarted);
  DriveThrough(player(), finishLine());
  EXPECT_EQ(player()->lap, 1);
  EXPECT_FALSE(player()->finishedRace);
  EXPECT_FALSE(engine::Prefs::HasKey("BestTimeFloatTestOval"));
  RunToStart();
  // Thirty seconds of driving put the stored time above 29, so the record checked below can only
  // come from the lap driven after the start.
  Run(30.0f);
  DriveThrough(player(), finishLine());
  EXPECT_EQ(player()->lap, 2);
  EXPECT_TRUE(player()->finishedRace);
  // A lap wrongly timed from the early crossing would not leave such a value, since no record
  // existed before the start.
  EXPECT_GT(engine::Prefs::GetFloat("BestTimeFloatTestOval"), 29.0f);
}

// The finish line lies just behind the grid: reversing off the grid over it,
// or rocking back and forth across it, is no lap; a lap driven is.
TEST_F(StatisticsTest, OnlyAForwardCrossingAfterMostOfALapClosesIt) {
  TrackOptions o;
  // The progress tracker needs the real route here, because the rule under test depends on how
  // much of the lap was driven.
  o.withCircuit = true;
  o.opponentTemplates = 0;
  LoadTrack(o);
  auto* circuit = engine::FindObjectOfType<waypoint::WaypointCircuit>();
  auto* tracker = player()->GetComponent<game::ProgressTracker>();
  auto* body = player()->GetComponent<engine::Rigidbody>();
  const float lapLength = circuit->length();
  ASSERT_GT(lapLength, 200.0f);
  // Moves the car at `speed` m/s along the track's heading at the line (+z)
  // for `seconds`; a negative speed reverses.
  auto roll = [&](float speed, float seconds) {
    // The velocity is set again on each frame so that drag or contacts can't slow the car. Frames
    // are 0.02 s, so 6 s are 300 frames and at 8 m/s cover about 48 m.
    for (int i = 0; i < int(seconds / 0.02f); ++i) {
      body->SetVelocity({0, 0, speed});
      RunFrames(1);
    }
    // Stopping the car keeps it from coasting on and crossing the line during a later step.
    body->SetVelocity(Vector3::zero);
  };
  // Drives the car along the route one metre a frame, facing along it.
  auto driveTo = [&](float from, float to) {
    // Equal bounds run the body once, which places the car at that distance in one jump without
    // sweeping it through anything between.
    for (float d = from; d <= to; d += 1.0f) {
      const waypoint::RoutePoint p = circuit->GetRoutePoint(d);
      player()->transform()->SetPositionAndRotation(p.position, Quaternion::LookRotation(p.direction));
      RunFrames(1);
    }
  };
  RunToStart();
  // The next steps make sense only if the line is behind the car, so the start position is checked
  // first.
  ASSERT_GT(player()->transform()->position().z, 10.0f) << "the grid is ahead of the line";

  roll(-8.0f, 6.0f);
  ASSERT_LT(player()->transform()->position().z, -5.0f) << "reversed over the line";
  EXPECT_EQ(player()->lap, 1) << "reversing off the grid closes no lap";
  EXPECT_FALSE(player()->finishedRace);
  // This goes forward over the line but with hardly any of the lap driven. The direction is right
  // and the distance is not, so the lap stays open.
  roll(8.0f, 3.0f);
  ASSERT_GT(player()->transform()->position().z, 5.0f);
  EXPECT_EQ(player()->lap, 1) << "nor does driving back over it";

  // Round the lap to just short of the line, then past it without touching it,
  // and back over it in reverse: most of a lap, but backwards.
  driveTo(tracker->progressDistance, lapLength - 8.0f);
  // A single step from 8 m before the line to 8 m beyond it, so the line's trigger is never
  // touched.
  driveTo(lapLength + 8.0f, lapLength + 8.0f);
  Run(1.0f);
  // The tracker must have counted a full lap by now. Only then does the reverse crossing below
  // fail for its direction and not for a lack of distance.
  ASSERT_GT(tracker->progressDistance, lapLength);
  EXPECT_EQ(player()->lap, 1) << "the line was jumped, not crossed";
  // Two seconds at 8 m/s are 16 m, from about 8 m beyond the line to about 8 m short of it. The
  // same roll forward afterwards crosses it the right way.
  roll(-8.0f, 2.0f);
  ASSERT_LT(player()->transform()->position().z, -3.0f);
  EXPECT_EQ(player()->lap, 1) << "a backward crossing closes no lap";
  EXPECT_FALSE(player()->finishedRace);

  roll(8.0f, 2.0f);
  EXPECT_EQ(player()->lap, 2) << "a lap driven, crossed forward";
  EXPECT_TRUE(player()->finishedRace);
  EXPECT_TRUE(race()->raceCompleted);
}

TEST_F(StatisticsTest, AnOpponentFinishesWithoutEndingThePlayersRace) {
  LoadTrack();
  RunToStart();
  game::Statistics* other = opponents().front();
  DriveThrough(other, finishLine());
  EXPECT_TRUE(other->finishedRace);
  // The race is completed by the player's finish, so an opponent crossing first leaves it running
  // and pays no coins.
  EXPECT_FALSE(race()->raceCompleted);
  EXPECT_EQ(game::stored::UserCoins.Get(), 0);
  EXPECT_TRUE(other->GetComponent<TestDriver>()->enabled()) << "finished racers drive on";
}

// With continueAfterFinish off, no AI takes over the car, and the finish shows by the player's
// input component being disabled.
TEST_F(StatisticsTest, WithoutContinuingAfterTheFinishTheRacerLosesItsInput) {
  TrackOptions o;
  o.configure = [](RaceManager& r) { r.continueAfterFinish = false; };
  LoadTrack(o);
  RunToStart();
  DriveThrough(player(), finishLine());
  EXPECT_TRUE(player()->finishedRace);
  EXPECT_FALSE(player()->GetComponent<TestPlayerInput>()->enabled());
}

TEST_F(StatisticsTest, ATimeTrialNeverFinishesByLaps) {
  TrackOptions o;
  o.configure = [](RaceManager& r) { r._raceType = RaceType::TimeTrial; };
  LoadTrack(o);
  // Laps have no limit in this type, so three crossings take the counter from 1 to 4 without a
  // finish. There is no last lap either, hence no "Final Lap!" message at the end.
  EXPECT_TRUE(player()->infiniteLaps);
  race()->StartRace();  // what the time-trial start does at the line
  for (int i = 0; i < 3; ++i) {
    Run(1.0f);
    DriveThrough(player(), finishLine());
  }
  EXPECT_EQ(player()->lap, 4);
  EXPECT_FALSE(player()->finishedRace);
  EXPECT_FALSE(race()->raceCompleted);
  EXPECT_TRUE(hud()->Starting("info:Final Lap!").empty());
}

TEST_F(StatisticsTest, AFinishTriggerFinishesOnlyThePlayer) {
  TrackOptions o;
  o.extra = [] {
    GameObject* gate = GameObject::Create("Finish2");
    // The gate stands 50 m to the side of the track's centre, away from the finish line, so
    // driving through it can't close a lap by accident.
    gate->transform()->SetPosition({-50.0f, 1.0f, 0.0f});
    auto* box = gate->AddComponent<engine::BoxCollider>();
    box->SetSize({12.0f, 4.0f, 1.0f});
    box->SetIsTrigger(true);
    gate->AddComponent<game::RaceFinishController>();
  };
  LoadTrack(o);
  RunToStart();
  GameObject* gate = GameObject::Find("Finish2");
  // The opponent goes first, while the race is still running. After the player's finish its result
  // would prove little.
  game::Statistics* other = opponents().front();
  DriveThrough(other, gate);
  EXPECT_FALSE(other->finishedRace);
  DriveThrough(player(), gate);
  EXPECT_TRUE(player()->finishedRace);
  EXPECT_EQ(player()->lap, 1) << "no lap is closed there";
  EXPECT_TRUE(race()->raceCompleted);
}

// With completions of 90, 50 and 10 among three racers, the player is second to last. The leader's
// lap still leaves two racers on the old lap, and the player's leaves one, who is then out.
TEST_F(StatisticsTest, InALapKnockoutTheSecondToLastClosingALapKnocksOutTheLast) {
  TrackOptions o;
  o.configure = [](RaceManager& r) {
    r._raceType = RaceType::LapKnockout;
    r.totalRacers = 3;
  };
  LoadTrack(o);
  std::vector<game::Statistics*> others = opponents();
  SetCompletion(others[0], 90.0f);
  SetCompletion(player(), 50.0f);
  SetCompletion(others[1], 10.0f);
  RunToStart();
  Run(1.0f);
  DriveThrough(others[0], finishLine());
  EXPECT_FALSE(others[1]->knockedOut) << "the leader's lap knocks nobody out";
  DriveThrough(player(), finishLine());
  EXPECT_TRUE(others[1]->knockedOut);
  EXPECT_TRUE(hud()->Has("raceinfo:" + others[1]->racerDetails.racerName + " knocked out.:6"));
  // A racer who is out goes to the layer used for driving through, so the car no longer blocks
  // those still racing.
  EXPECT_EQ(BodyLayer(others[1]), LayerOf("IgnoreCollision"));
}

// ---- Checkpoints and speed traps ----------------------------------------------------------------------

TEST_F(StatisticsTest, TheCheckpointClockGainsTimeAtCheckpointsAndTimesOutAtZero) {
  TrackOptions o;
  o.timeCheckpoints = 2;
  o.speedTraps = 1;
  o.opponentTemplates = 0;
  o.configure = [](RaceManager& r) { r._raceType = RaceType::Checkpoints; };
  LoadTrack(o);
  game::Statistics* me = player();
  // The clock of this type counts down from 10 s. Two seconds of driving leave 8, and the first
  // checkpoint adds 10 to give 18, less the 0.04 s that driving through the gate takes.
  EXPECT_FLOAT_EQ(me->lapClock(), 10.0f);
  EXPECT_EQ(me->checkpoints.size(), 2u) << "speed traps do not count in a checkpoint race";
  RunToStart();
  Run(2.0f);
  EXPECT_NEAR(me->lapClock(), 8.0f, 0.03f);

  DriveThrough(me, GameObject::Find("Time0"));
  EXPECT_EQ(me->checkpoint, 1);
  EXPECT_NEAR(me->lapClock(), 18.0f - 0.04f, 0.03f);
  EXPECT_TRUE(hud()->Has("info:+ 00:10:00:1"));
  // A checkpoint already passed in this lap neither counts nor adds time again, so driving back
  // and forth can't win time.
  DriveThrough(me, GameObject::Find("Time0"));
  EXPECT_EQ(me->checkpoint, 1) << "once per lap";
  // Speed traps stand on the same track but leave the checkpoint count alone in this type.
  DriveThrough(me, GameObject::Find("Trap0"));
  EXPECT_EQ(me->checkpoint, 1);
  DriveThrough(me, GameObject::Find("Time1"));
  EXPECT_EQ(me->checkpoint, 2);

  // The time left is read from the clock, so the two runs stop 0.2 s before zero and 0.2 s after
  // it however long the gates took.
  const float left = me->lapClock();
  Run(left - 0.2f);
  EXPECT_FALSE(me->knockedOut);
  Run(0.4f);
  EXPECT_TRUE(me->knockedOut);
  EXPECT_EQ(race()->_raceState, RaceState::KnockedOut);
  EXPECT_TRUE(hud()->Has("fail:TIMED OUT|You ran out of time."));
  // The race clock must stand still from here on, so the later reading has to match exactly,
  // without a tolerance.
  const float frozen = me->raceClock();
  Run(1.0f);
  EXPECT_EQ(me->raceClock(), frozen) << "a knocked-out racer's clocks stop";
}

TEST_F(StatisticsTest, SpeedTrapsAddTheSpeedInTheControllersUnitAndShowTheSecondCarUnit) {
  struct Case {
    bool secondCar;
    secondcar::SpeedUnit unit;
    RaceType type;
    float expectedRecord;
    const char* message;
  };
  // The unit changes the label only: 87.5 stays 87.5 under KMH and MPH, with no conversion. The
  // second car records and shows a whole number, 88. In a circuit race the trap neither records
  // nor shows anything.
  const Case cases[] = {
      {false, secondcar::SpeedUnit::KMH, RaceType::SpeedTrap, 87.5f, "info:+ 87.5KMH:1"},
      {false, secondcar::SpeedUnit::MPH, RaceType::SpeedTrap, 87.5f, "info:+ 87.5MPH:1"},
      {true, secondcar::SpeedUnit::KMH, RaceType::SpeedTrap, 88.0f, "info:+ 88KMH:1"},
      {false, secondcar::SpeedUnit::KMH, RaceType::Circuit, 0.0f, nullptr},
  };
  for (const Case& c : cases) {
    secondcar::SecondCarSettings::speedUnit = c.unit;
    TrackOptions o;
    o.speedTraps = 1;
    o.opponentTemplates = 0;
    o.playerIsSecondCar = c.secondCar;
    o.configure = [c](RaceManager& r) { r._raceType = c.type; };
    LoadTrack(o);
    RunToStart();
    player()->GetComponent<TestCar>()->speed = 87.5f;
    DriveThrough(player(), GameObject::Find("Trap0"));
    // The second pass shows that a trap counts once per lap. If it counted again, the record would
    // be 175 and the message would appear twice.
    DriveThrough(player(), GameObject::Find("Trap0"));
    EXPECT_FLOAT_EQ(player()->speedRecord, c.expectedRecord) << c.secondCar;
    if (c.message) {
      EXPECT_EQ(hud()->Count(c.message), 1);
    } else {
      EXPECT_TRUE(hud()->Starting("info:+").empty());
    }
  }
  // The unit is static and survives the track, so it goes back to KMH for the tests that follow.
  secondcar::SecondCarSettings::speedUnit = secondcar::SpeedUnit::KMH;
}

// ---- Wrong way and respawns ------------------------------------------------------------------------------

TEST_F(StatisticsTest, HeadingAgainstTheTrackFastEnoughForASecondIsWrongWay) {
  struct Case {
    float yaw;
    float speed;
    bool wrongWay;
  };
  // The marker faces +z, so yaw is the angle to the track. At 6 m/s, 125 degrees is wrong way
  // while 240, which is 120 the other way round, is not. Facing straight back, 4 m/s is too slow,
  // and 5.5 m/s is enough at 225 degrees.
  const Case cases[] = {
      {180.0f, 6.0f, true}, {125.0f, 6.0f, true}, {225.0f, 5.5f, true},
      {180.0f, 4.0f, false}, {90.0f, 6.0f, false}, {240.0f, 6.0f, false},
  };
  for (const Case& c : cases) {
    TrackOptions o;
    o.opponentTemplates = 0;
    LoadTrack(o);
    game::Statistics* me = player();
    // No start is awaited here, so the check also has to work while the countdown is running.
    me->target = Marker({0, 0, 0});
    me->transform()->SetRotation(Quaternion::Euler(0, c.yaw, 0));
    me->GetComponent<engine::Rigidbody>()->SetVelocity(me->transform()->forward() * c.speed);
    // The condition has to hold for a full second. It is still off at 0.9 s and, for the cases
    // that qualify, on at 1.1 s.
    Run(0.9f);
    EXPECT_FALSE(me->goingWrongway) << c.yaw << " at " << c.speed;
    Run(0.2f);
    EXPECT_EQ(me->goingWrongway, c.wrongWay) << c.yaw << " at " << c.speed;
    // With no speed the flag drops within 0.1 s, so ending it takes no second of waiting.
    me->GetComponent<engine::Rigidbody>()->SetVelocity(Vector3::zero);
    Run(0.1f);
    EXPECT_FALSE(me->goingWrongway) << "slowing down ends it";
  }
}

// One second to count as wrong way and five more until the respawn make six. At 5.9 s the car is
// still driving back, and at 6.2 s it stands at its last passed node, lifted by 0.1.
TEST_F(StatisticsTest, AForcedWrongWayRespawnPutsTheRacerBackAfterFiveMoreSeconds) {
  TrackOptions o;
  o.opponentTemplates = 0;
  o.configure = [](RaceManager& r) { r.forceWrongwayRespawn = true; };
  LoadTrack(o);
  RunToStart();
  game::Statistics* me = player();
  me->target = Marker({0, 0, 0});
  me->transform()->SetRotation(Quaternion::Euler(0, 180.0f, 0));
  me->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, -6.0f});
  Run(5.9f);
  EXPECT_LT(me->transform()->position().z, 0.0f) << "still driving the wrong way";
  Run(0.3f);
  const Vector3 node = me->lastPassedNode->transform()->position();
  // The respawn must also take away the speed: at 6 m/s the car would be up to 1.2 m from the node
  // after the remaining 0.2 s, far outside this limit.
  EXPECT_LT(Vector3::Distance(me->transform()->position(), node + Vector3(0, 0.1f, 0)), 0.05f);
}

TEST_F(StatisticsTest, AVehicleOnItsRoofIsPutBackAfterFiveSecondsAndGhostsThroughForThree) {
  TrackOptions o;
  o.opponentTemplates = 0;
  LoadTrack(o);
  game::Statistics* me = player();
  const Vector3 slot = me->transform()->position();
  me->transform()->SetRotation(Quaternion::Euler(0, 0, 180.0f));
  Run(5.5f);
  EXPECT_LT(Vector3::Distance(me->transform()->position(), slot), 0.01f)
      << "no respawn before the race has started";

  // The car is set upright for the rest of the countdown, so the time spent on its roof before the
  // start doesn't count towards the five seconds measured next.
  me->transform()->SetRotation(Quaternion::identity);
  RunToStart();
  me->transform()->SetRotation(Quaternion::Euler(0, 0, 180.0f));
  // The limit lies between 4.9 s, with the car still in its slot, and 5.1 s, when it has been
  // moved.
  Run(4.9f);
  EXPECT_LT(Vector3::Distance(me->transform()->position(), slot), 0.01f);
  Run(0.2f);
  ASSERT_TRUE(me->lastPassedNode);
  // No node has been reached yet, so the respawn falls back on the first node of the path.
  EXPECT_EQ(me->lastPassedNode.get(), nodes().front());
  const Vector3 expected = nodes().front()->transform()->position() + Vector3(0, 0.1f, 0);
  EXPECT_LT(Vector3::Distance(me->transform()->position(), expected), 0.01f);
  EXPECT_EQ(BodyLayer(me), LayerOf("IgnoreCollision"));
  EXPECT_EQ(me->reviveClock(), 0.0f);
  // About 0.1 s has passed since the respawn, so this stops at roughly 2.9 s, just before the
  // three seconds of driving through others end. The next 0.3 s take it past them to the Default
  // layer.
  Run(2.8f);
  EXPECT_EQ(BodyLayer(me), LayerOf("IgnoreCollision"));
  Run(0.3f);
  EXPECT_EQ(BodyLayer(me), LayerOf("Default"));
}

TEST_F(StatisticsTest, RollingOnTheSideNeedsHelpButLeaningDoesNot) {
  struct Case {
    float roll;
    bool respawned;
  };
  // 300 degrees is a lean of 60 to the other side, as 270 is one of 90, so both sides are covered.
  // The limit lies somewhere between 60 and 90.
  const Case cases[] = {{90.0f, true}, {270.0f, true}, {60.0f, false}, {300.0f, false}};
  for (const Case& c : cases) {
    TrackOptions o;
    o.opponentTemplates = 0;
    LoadTrack(o);
    RunToStart();
    game::Statistics* me = player();
    const Vector3 slot = me->transform()->position();
    me->transform()->SetRotation(Quaternion::Euler(0, 0, c.roll));
    Run(5.2f);
    // More than 1 m counts as moved, which tells a jump to a path node from a car settling on its
    // wheels in place.
    const bool moved = Vector3::Distance(me->transform()->position(), slot) > 1.0f;
    EXPECT_EQ(moved, c.respawned) << "roll " << c.roll;
  }
}

// ---- Path following ------------------------------------------------------------------------------

TEST_F(StatisticsTest, ReachingPathNodesMovesTheRespawnPointAlong) {
  TrackOptions o;
  o.opponentTemplates = 0;
  LoadTrack(o);
  game::Statistics* me = player();
  std::vector<GameObject*> path = nodes();
  // A node counts as reached within a distance that lies between 9.5 and 10.5, and it is measured
  // from the target, not from the car itself.
  GameObject* marker = Marker(path[0]->transform()->position() + Vector3(10.5f, 0, 0));
  me->target = marker;
  RunFrames(1);
  EXPECT_EQ(me->currentNodeNumber, 0) << "10.5 away is not reached";

  marker->transform()->SetPosition(path[0]->transform()->position() + Vector3(9.5f, 0, 0));
  RunFrames(1);
  EXPECT_EQ(me->currentNodeNumber, 1);
  // The respawn point trails one node behind the one just reached. For the first node that wraps
  // round to the end of the path.
  EXPECT_EQ(me->lastPassedNode.get(), path.back()) << "reaching the first node: the last";
  EXPECT_TRUE(me->passednodes[0]);

  // Taking the nodes in order matters, because the racer waits for currentNodeNumber. Reaching
  // node i sets the respawn point to i - 1.
  for (std::size_t i = 1; i < path.size(); ++i) {
    marker->transform()->SetPosition(path[i]->transform()->position());
    RunFrames(1);
    EXPECT_EQ(me->lastPassedNode.get(), path[i - 1]);
  }
  EXPECT_EQ(me->currentNodeNumber, 0) << "wraps after the last node";

  RunToStart();
  // At least the first node is marked as passed at this point, so the flags found false below were
  // cleared by the lap.
  me->NewLap();
  for (bool passed : me->passednodes) EXPECT_FALSE(passed) << "a new lap clears the nodes";
}

// ---- Best laps and the ghost --------------------------------------------------------------------------

TEST_F(StatisticsTest, AFirstLapOf62AndAHalfSecondsIsStoredAsTheTracksBestTime) {
  struct Case {
    std::optional<PrefValue> storedBefore;
    PrefValue storedAfter;
    const char* textAfter;
    int messages;
  };
  // A missing or slower record is replaced by the lap, and a faster one, 60 s against 62.5 s,
  // stays and brings no message. The texts read minutes, seconds and hundredths, so 62.5 s is
  // "01:02:50".
  const Case cases[] = {
      {std::nullopt, 62.5f, "01:02:50", 1},
      {70.0f, 62.5f, "01:02:50", 1},
      {60.0f, 60.0f, "01:00:00", 0},
      // Records that are no lap time count as none and give way to the lap:
      // the time left of a race whose clock counted down, zero, not a number,
      // another type.
      {-81.46f, 62.5f, "01:02:50", 1},
      {0.0f, 62.5f, "01:02:50", 1},
      {std::nanf(""), 62.5f, "01:02:50", 1},
      {std::string("fast"), 62.5f, "01:02:50", 1},
  };
  for (const Case& c : cases) {
    engine::PrefMap stored;
    if (c.storedBefore) {
      stored["BestTimeFloatTestOval"] = *c.storedBefore;
      // get_if gives null when the stored value is a string. That case and those with zero, a
      // negative number or NaN, for which the comparison is false, get the broken text, and the
      // lap must overwrite both keys.
      const float* seconds = std::get_if<float>(&*c.storedBefore);
      stored["BestTimeTestOval"] = seconds && *seconds > 0.0f ? RaceManager::FormatTime(*seconds)
                                                               : std::string("-01:-21:-46");
    }
    StoredPrefs(stored);
    TrackOptions o;
    o.opponentTemplates = 0;
    LoadTrack(o);
    RunToStart();
    // A sixteenth of a second is exact in binary, so 1000 frames add up to exactly 62.5 and the
    // clock can be compared without a tolerance.
    RunFrames(1000, 0.0625);
    ASSERT_EQ(player()->lapClock(), 62.5f);
    // The lap is closed by a direct call, because driving through the line would take further
    // frames and change the time.
    player()->NewLap();
    // The racer's own best is that of this race, so it reads 62.5 s even where a stored 60 s
    // remains the record.
    EXPECT_EQ(player()->bestLapTime, "01:02:50");
    EXPECT_EQ(engine::Prefs::Get("BestTimeTestOval"), PrefValue(std::string(c.textAfter)));
    EXPECT_EQ(engine::Prefs::Get("BestTimeFloatTestOval"), PrefValue(c.storedAfter));
    EXPECT_EQ(hud()->Count("info:New best time!:2"), c.messages);
  }
}

// A clock that counts down holds the time left, which is no lap time: such
// races keep their best lap in memory only and leave the track's record alone.
TEST_F(StatisticsTest, RacesWhoseClockCountsDownStoreNoBestTime) {
  // Both types run with and without a record, since an unwanted write could either create the keys
  // or replace their values.
  for (RaceType type : {RaceType::Checkpoints, RaceType::Elimination}) {
    for (bool recordBefore : {false, true}) {
      const std::string label = std::string(game::RaceTypeName(type)) +
                                (recordBefore ? " with a record" : " without a record");
      engine::PrefMap stored;
      if (recordBefore) {
        stored["BestTimeFloatTestOval"] = 70.0f;
        stored["BestTimeTestOval"] = std::string("01:10:00");
      }
      StoredPrefs(stored);
      TrackOptions o;
      o.opponentTemplates = 0;
      o.configure = [type](RaceManager& r) { r._raceType = type; };
      LoadTrack(o);
      RunToStart();
      // Four seconds off the 10 s checkpoint clock leave about 6. Taken for a lap time, that would
      // easily beat the stored 70 s, which is the mistake this test would catch.
      Run(4.0f);
      const float left = player()->lapClock();
      ASSERT_GT(left, 1.0f) << label;
      player()->NewLap();
      // In memory the time left is still kept as the best lap, so bestLapClock can't be read as a
      // lap time in these types.
      EXPECT_EQ(player()->bestLapClock(), left) << label;
      EXPECT_EQ(player()->bestLapTime, RaceManager::FormatTime(left)) << label;
      EXPECT_EQ(engine::Prefs::HasKey("BestTimeFloatTestOval"), recordBefore) << label;
      EXPECT_EQ(engine::Prefs::HasKey("BestTimeTestOval"), recordBefore) << label;
      if (recordBefore) {
        EXPECT_EQ(engine::Prefs::Get("BestTimeFloatTestOval"), PrefValue(70.0f)) << label;
        EXPECT_EQ(engine::Prefs::Get("BestTimeTestOval"), PrefValue(std::string("01:10:00")))
            << label;
      }
      EXPECT_EQ(hud()->Count("info:New best time!:2"), 0) << label;
    }
  }
}

TEST_F(StatisticsTest, TheGhostAlwaysReplaysTheBestLapSoFar) {
  // The hook decides which ghost component the track adds to the player, so it must be set before
  // LoadTrack.
  game::RaceAdditions::ghostVehicle = [](GameObject& v) -> engine::Behaviour* {
    return v.AddComponent<TestGhost>();
  };
  TrackOptions o;
  o.opponentTemplates = 0;
  o.configure = [](RaceManager& r) { r._raceType = RaceType::TimeTrial; };
  LoadTrack(o);
  game::Statistics* me = player();
  TestGhost* ghost = me->GetComponent<TestGhost>();
  ASSERT_NE(ghost, nullptr);
  race()->StartRace();  // the clock counts from the next frame

  // A lap that sets a new best has its recording cached, while a slower lap leaves the cache and
  // plays it again. Either way the recording is cleared afterwards for the next lap, and the order
  // of the two calls matters.
  const struct {
    int frames;  // of 1/16 s
    const char* best;
    std::vector<std::string> calls;
  } laps[] = {
      {800, "00:50:00", {"cache", "clear"}},                     // first lap: 50 s
      {960, "00:50:00", {"usecache", "clear"}},                  // slower: 60 s
      {640, "00:40:00", {"cache", "clear"}},                     // better: 40 s
  };
  bool first = true;
  for (const auto& lap : laps) {
    // The list is emptied for each lap, so the comparison below sees the calls of this lap alone.
    ghost->calls.clear();
    // The frame run after the previous lap already counts for this one.
    RunFrames(lap.frames - (first ? 0 : 1), 0.0625);
    first = false;
    // The first lap runs all its 800 frames. The second runs 959, which with the one already
    // counted make 960, or 60 s.
    me->NewLap();
    EXPECT_EQ(me->bestLapTime, lap.best);
    EXPECT_EQ(ghost->calls, lap.calls);
    // One frame lets the old ghost disappear and the new one take its place before they are
    // counted. It belongs to the next lap.
    RunFrames(1, 0.0625);
    int ghosts = 0;
    // The player's own component records and is not a ghost, so it adds 0 to the sum and just the
    // replaying cars are counted.
    for (TestGhost* g : engine::FindObjectsOfType<TestGhost>()) ghosts += g->isGhost;
    EXPECT_EQ(ghosts, 1) << "the previous ghost is replaced";
  }
  EXPECT_EQ(me->prevLapTime, "00:40:00");
  EXPECT_FLOAT_EQ(me->bestLapClock(), 40.0f);
}

// ---- Control switching and the lone component -----------------------------------------------------------

TEST_F(StatisticsTest, AiAndPlayerModeSwitchTheSecondCarsFlagAndTheDriver) {
  TrackOptions o;
  o.playerIsSecondCar = true;
  LoadTrack(o);
  game::Statistics* me = player();
  auto* driver = me->gameObject()->AddComponent<TestDriver>();
  // The driver starts switched off, as otherwise finding it enabled after AIMode would prove
  // nothing.
  driver->SetEnabled(false);
  // Two switches have to move together: the second car's own aiDriven flag and the separate driver
  // component. PlayerMode turns both back.
  me->AIMode();
  EXPECT_TRUE(me->GetComponent<TestSecondCar>()->aiDriven);
  EXPECT_TRUE(driver->enabled());
  me->PlayerMode();
  EXPECT_FALSE(me->GetComponent<TestSecondCar>()->aiDriven);
  EXPECT_FALSE(driver->enabled());
}

TEST_F(StatisticsTest, StatisticsWithoutARaceSwitchThemselvesOff) {
  // There is no RaceManager in this scene. The component disables itself within two frames, and
  // its lap stays at 0 and not the 1 a racer on a track begins with.
  auto* stats = GameObject::Create("Loner")->AddComponent<game::Statistics>();
  RunFrames(2);
  EXPECT_FALSE(stats->enabled());
  EXPECT_EQ(stats->lap, 0);
}

}  // namespace
}  // namespace racetest
