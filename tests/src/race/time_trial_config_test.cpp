// The time trial's run-up: the vehicle may move at once but nothing is timed
// until it crosses the start line; the crossing starts the race, the clocks
// and the ghost's recording, hands the car to the player, and never counts
// as a lap.
#include "src/race/time_trial_config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/primitive_colliders.h"
#include "src/menus/stored_keys.h"
#include "tests/src/race/race_fixture.h"

namespace racetest {
namespace {

using engine::GameObject;
using game::RaceState;
using game::RaceType;

class TimeTrialTest : public RaceTest {
 protected:
  TimeTrialTest() {
    game::InstallTimeTrialConfig();
    game::RaceAdditions::ghostVehicle = [](GameObject& v) -> engine::Behaviour* {
      return v.AddComponent<TestGhost>();
    };
    game::RaceAdditions::aiDriver = [](GameObject& v) -> engine::Behaviour* {
      return v.AddComponent<TestDriver>();
    };
  }
  ~TimeTrialTest() override {
    game::RaceAdditions::timeTrialConfig = nullptr;
    game::RaceAdditions::ghostVehicle = nullptr;
    game::RaceAdditions::aiDriver = nullptr;
  }

  // A time trial of the player alone, with or without the computer driving
  // the run-up; two frames in, so that every component has started.
  void LoadTimeTrial(bool autoDrive, bool withTrackers = true) {
    TrackOptions o;
    o.opponentTemplates = 0;
    o.withTrackers = withTrackers;
    o.configure = [autoDrive](game::RaceManager& r) {
      r._raceType = RaceType::TimeTrial;
      r.timeTrialAutoDrive = autoDrive;
    };
    LoadTrack(o);
    RunFrames(1);
    me = player();
    ASSERT_NE(me, nullptr);
  }

  TestCar* car() const { return me->GetComponent<TestCar>(); }
  TestGhost* recorder() const { return me->GetComponent<TestGhost>(); }
  game::TimeTrialConfig* config() const { return me->GetComponent<game::TimeTrialConfig>(); }
  bool aiDriving() const {
    const TestDriver* driver = me->GetComponent<TestDriver>();
    return driver && driver->enabled();
  }

  game::Statistics* me = nullptr;
};

TEST_F(TimeTrialTest, TheRunUpStartsRacingWithTheCarFreeToMoveAndWhoDrivesAsSet) {
  for (const bool autoDrive : {true, false}) {
    SCOPED_TRACE(autoDrive ? "auto drive" : "the player drives");
    LoadTimeTrial(autoDrive);
    ASSERT_NE(config(), nullptr);
    EXPECT_EQ(race()->_raceState, RaceState::Racing);
    EXPECT_TRUE(hud()->Has("panels:Racing"));
    EXPECT_EQ(cameras()->calls, std::vector<std::string>{"player"});
    EXPECT_TRUE(car()->canDrive) << "the run-up is driven";
    EXPECT_FALSE(race()->raceStarted);
    EXPECT_EQ(aiDriving(), autoDrive);
    EXPECT_EQ(hud()->Has("info:Auto Drive...:5"), autoDrive);
    EXPECT_TRUE(hud()->Starting("countdown:").empty()) << "no countdown in a time trial";
  }
}

TEST_F(TimeTrialTest, NothingIsTimedBeforeTheLineAndTheCrossingStartsTheTimedRun) {
  LoadTimeTrial(true);
  Run(12.0f);
  EXPECT_FALSE(race()->raceStarted);
  EXPECT_EQ(me->lapClock(), 0.0f);
  EXPECT_EQ(me->raceClock(), 0.0f);
  EXPECT_TRUE(recorder()->calls.empty()) << "no ghost frames of the run-up";

  DriveThrough(me, finishLine());
  EXPECT_TRUE(race()->raceStarted);
  EXPECT_EQ(hud()->Starting("countdown:"), std::vector<std::string>{"countdown:GO!"});
  EXPECT_EQ(recorder()->calls, std::vector<std::string>{"record"});
  EXPECT_FALSE(aiDriving()) << "the player takes over at the line";
  EXPECT_EQ(me->lap, 1) << "the run-up is no lap";
  EXPECT_TRUE(me->bestLapTime.empty());
  EXPECT_FALSE(game::stored::BestTimeFloat(kSceneName).Has()) << "no best time from the run-up";

  Run(1.0f);
  EXPECT_EQ(hud()->Starting("countdown:"), (std::vector<std::string>{"countdown:GO!", "countdown:"}));
  RunFrames(1);
  EXPECT_EQ(config(), nullptr) << "its work done, the start removes itself";
  EXPECT_NEAR(me->lapClock(), 1.06f, 0.03f) << "the clock runs from the line";
  EXPECT_NEAR(me->raceClock(), me->lapClock(), 1e-4f);
}

TEST_F(TimeTrialTest, TheLineStartsTheRunOnceAndOnlyTheNextCrossingClosesALap) {
  // Without trackers every crossing after the start counts as a lap: the
  // start's own crossing still must not.
  for (const bool withTrackers : {true, false}) {
    SCOPED_TRACE(withTrackers ? "with trackers" : "without trackers");
    LoadTimeTrial(false, withTrackers);
    DriveThrough(me, finishLine());
    EXPECT_EQ(me->lap, 1);
    Run(0.5f);
    // Back over the line within the second "GO!" shows: no second start.
    DriveThrough(me, finishLine());
    EXPECT_EQ(hud()->Count("countdown:GO!"), 1);
    EXPECT_EQ(recorder()->calls.front(), "record");
    EXPECT_EQ(std::count(recorder()->calls.begin(), recorder()->calls.end(), "record"), 1);
    if (!withTrackers) {
      EXPECT_EQ(me->lap, 2) << "a crossing after the start closes the first timed lap";
      EXPECT_GT(me->bestLapClock(), 0.5f);
    }
  }
}

TEST_F(TimeTrialTest, ACrossingOfAnythingButTheLineStartsNothing) {
  LoadTimeTrial(true);
  GameObject* gate = GameObject::Create("Gate");
  gate->transform()->SetPosition({0.0f, 1.0f, 50.0f});
  auto* box = gate->AddComponent<engine::BoxCollider>();
  box->SetSize({12.0f, 4.0f, 12.0f});
  box->SetIsTrigger(true);
  DriveThrough(me, gate);
  EXPECT_FALSE(race()->raceStarted);
  EXPECT_NE(config(), nullptr);
}

}  // namespace
}  // namespace racetest
