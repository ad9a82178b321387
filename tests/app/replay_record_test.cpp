// A whole headless race is recorded the same way every time: two runs with
// the same seed hold the same replay bit for bit, motorbike lean included,
// and so does a drift event, where the computer throws the car sideways; a
// drift event's medal counts every point it scored.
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

// The medal a drift event ends with counts every point, the slide banked at
// the finish included (this run's last slide takes it over the bronze mark).
TEST(DriftMedalTest, TheMedalCountsTheSlideBankedAtTheFinish) {
  app::RaceSetup setup;
  setup.scene = "AirfieldSprint";
  setup.raceType = "Drift";
  const app::RaceOutcome outcome = app::RunHeadlessRace(setup, 1, false);
  ASSERT_TRUE(outcome.playerDone);
  ASSERT_EQ(outcome.results.size(), 1u);
  const float points = outcome.results[0].score;
  EXPECT_EQ(outcome.medal == "Bronze", points >= 100000.0f && points < 250000.0f) << points << " " << outcome.medal;
  EXPECT_EQ(outcome.medal.rfind("Bronze (place 4", 0) == 0, points < 100000.0f) << points << " " << outcome.medal;
}

}  // namespace
