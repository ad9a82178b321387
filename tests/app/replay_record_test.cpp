// A whole headless race is recorded the same way every time: two runs with
// the same seed hold the same replay bit for bit, motorbike lean included.
#include <gtest/gtest.h>

#include "app/race_runner.h"

namespace {

TEST(ReplayRecordTest, TwoRunsWithTheSameSeedRecordTheSameReplay) {
  app::RaceSetup setup;
  setup.scene = "HarbourOval";
  setup.raceType = "Circuit";
  setup.vehicle = "Arrow";  // a motorbike: its lean frames are recorded too
  setup.opponents = 2;
  const app::RaceOutcome first = app::RunHeadlessRace(setup, 7, false);
  const app::RaceOutcome second = app::RunHeadlessRace(setup, 7, false);
  ASSERT_TRUE(first.playerDone);
  // About 50 frames a second from the release to the player's finish.
  EXPECT_GT(first.replayFrames, int(45.0f * first.raceSeconds));
  EXPECT_LE(first.replayFrames, int(50.0f * first.raceSeconds) + 2);
  EXPECT_EQ(second.replayFrames, first.replayFrames);
  EXPECT_EQ(second.replayDigest, first.replayDigest);
}

}  // namespace
