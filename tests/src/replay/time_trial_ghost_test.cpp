// The lap ghost under the time trial's own start: nothing is recorded and no
// stored ghost appears during the run-up; from the start line the stored
// best drives beside the player and the player's first timed lap is recorded
// from there.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "src/race/time_trial_config.h"
#include "src/replay/ghost_store.h"
#include "src/replay/ghost_vehicle.h"
#include "tests/src/race/race_fixture.h"

namespace replaytest {
namespace {

using game::GhostStore;
using game::GhostVehicle;

class TimeTrialGhostTest : public racetest::RaceTest {
 protected:
  TimeTrialGhostTest() {
    GhostStore::UseMemory();
    game::InstallGhostVehicle();
    game::InstallTimeTrialConfig();
  }
  ~TimeTrialGhostTest() override {
    game::RaceAdditions::ghostVehicle = nullptr;
    game::RaceAdditions::timeTrialConfig = nullptr;
    GhostStore::UseMemory();
  }
};

TEST_F(TimeTrialGhostTest, TheStoredGhostAndTheRecordingStartAtTheLineNotInTheRunUp) {
  game::StoredGhost earlier;
  earlier.track = kSceneName;
  earlier.vehicle = "Test Car";
  earlier.lapSeconds = 30.0f;
  for (int i = 0; i < 200; ++i)
    earlier.frames.emplace_back(engine::Vector3(50, 0, float(i) * 0.5f), engine::Quaternion::identity,
                                engine::Vector3::zero, engine::Vector3::zero, 1.0f, 0.0f, 0.0f, 0.0f);
  ASSERT_TRUE(GhostStore::Save(earlier));

  racetest::TrackOptions o;
  o.opponentTemplates = 0;
  o.configure = [](game::RaceManager& r) {
    r._raceType = game::RaceType::TimeTrial;
    r.timeTrialAutoDrive = false;
  };
  LoadTrack(o);
  game::Statistics* me = player();
  ASSERT_NE(me, nullptr);
  auto* recorder = me->GetComponent<GhostVehicle>();
  ASSERT_NE(recorder, nullptr);

  Run(5.0f);
  EXPECT_FALSE(recorder->record);
  EXPECT_TRUE(recorder->vehicleState.empty()) << "the run-up is not recorded";
  EXPECT_FALSE(race()->activeGhostCar) << "no ghost waits at the line";

  DriveThrough(me, finishLine());
  EXPECT_TRUE(recorder->record);
  ASSERT_TRUE(race()->activeGhostCar) << "the stored best drives from the line";
  const GhostVehicle* ghost = race()->activeGhostCar->GetComponent<GhostVehicle>();
  ASSERT_NE(ghost, nullptr);
  EXPECT_EQ(ghost->vehicleState.size(), earlier.frames.size());
  // One step per 0.02 s frame since the line: the player's lap holds those alone.
  EXPECT_EQ(recorder->vehicleState.size(), std::size_t(ghost->currentFrame()) + 1);
  Run(1.0f);
  EXPECT_EQ(recorder->vehicleState.size(), std::size_t(ghost->currentFrame()) + 1);

  // The ghost is a copy of the vehicle made within the start's second: the
  // start it carries along must not run again.
  EXPECT_EQ(cameras()->calls, std::vector<std::string>{"player"});
  EXPECT_EQ(hud()->Count("panels:Racing"), 1);
}

}  // namespace
}  // namespace replaytest
