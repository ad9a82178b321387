// The motorbike raced on every track, headless, by the computer: with the
// player on it and with the opponents' bike in the pack, it finishes a lap
// upright in about the time the cars take.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/race_runner.h"
#include "content/tracks/track_catalog.h"

namespace {

class MotorbikeRaceTest : public testing::TestWithParam<std::string> {};

TEST_P(MotorbikeRaceTest, TheBikeFinishesALapUprightNearTheCarsTimes) {
  app::RaceSetup setup;
  setup.scene = GetParam();
  setup.raceType = "Circuit";
  setup.vehicle = "Arrow";
  setup.opponents = 5;
  const app::RaceOutcome outcome = app::RunHeadlessRace(setup, 1, true);
  const auto problems = app::Implausibilities(outcome, setup.raceType);
  EXPECT_TRUE(problems.empty()) << problems.front();
  float quickestCar = 1e9f;
  int bikes = 0;
  for (const app::RacerResult& r : outcome.results)
    if (r.vehicle != "Arrow" && r.vehicle != "Razor" && r.status == "Finished")
      quickestCar = std::min(quickestCar, r.totalSeconds);
  for (const app::RacerResult& r : outcome.results) {
    if (r.vehicle != "Arrow" && r.vehicle != "Razor") continue;
    SCOPED_TRACE(r.vehicle);
    ++bikes;
    EXPECT_EQ(r.status, "Finished");
    EXPECT_EQ(r.respawns, 0) << "never put back on the track";
    EXPECT_EQ(r.spins, 0);
    EXPECT_GT(r.totalSeconds, 0.85f * quickestCar);
    EXPECT_LT(r.totalSeconds, 1.15f * quickestCar);
  }
  EXPECT_EQ(bikes, 2) << "the player's bike and the opponents' in the pack";
}

std::vector<std::string> TrackScenes() {
  std::vector<std::string> scenes;
  for (const auto& track : content::Tracks()) scenes.push_back(track.scene);
  return scenes;
}

INSTANTIATE_TEST_SUITE_P(EveryTrack, MotorbikeRaceTest, testing::ValuesIn(TrackScenes()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
