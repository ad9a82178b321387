// A whole headless race is recorded the same way every time: two runs with
// the same seed hold the same replay bit for bit, motorbike lean included,
// and so does a drift event, where the computer throws the car sideways.
#include <gtest/gtest.h>

#include "app/race_runner.h"

namespace {

TEST(ReplayRecordTest, TwoRunsWithTheSameSeedRecordTheSameReplay) {
  struct Case {
    const char* scene;
    const char* raceType;
    const char* vehicle;
    int opponents;
  } cases[] = {{"HarbourOval", "Circuit", "Arrow", 2},  // a motorbike: its lean frames are recorded too
               {"DocksideDrift", "Drift", "Comet", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " " + c.raceType);
    app::RaceSetup setup;
    setup.scene = c.scene;
    setup.raceType = c.raceType;
    setup.vehicle = c.vehicle;
    setup.opponents = c.opponents;
    const app::RaceOutcome first = app::RunHeadlessRace(setup, 7, false);
    const app::RaceOutcome second = app::RunHeadlessRace(setup, 7, false);
    ASSERT_TRUE(first.playerDone);
    // About 50 frames a second from the release to the player's finish.
    EXPECT_GT(first.replayFrames, int(45.0f * first.raceSeconds));
    EXPECT_LE(first.replayFrames, int(50.0f * first.raceSeconds) + 2);
    EXPECT_EQ(second.replayFrames, first.replayFrames);
    EXPECT_EQ(second.replayDigest, first.replayDigest);
  }
}

}  // namespace
