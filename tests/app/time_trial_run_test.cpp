// Headless time trials: the computer drives the run-up and every timed lap
// after it, the trial ends after the laps asked for on every track, and the
// results say the best lap and on how many laps a ghost was raced (the best
// lap so far from the second lap on, the track's stored best on the first).
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/race_runner.h"

namespace {

// One row of the track table. `expected` is held apart from `laps` because 0 leaves the choice to
// the game, which then drives 3 timed laps.
struct TrialCase {
  const char* scene;
  int laps;      // asked for; 0 for the default
  int expected;  // timed laps driven
};

// Holds no state of its own; each row of kTrials becomes a separate test, so one failing track
// does not hide the others.
class HeadlessTimeTrialTest : public testing::TestWithParam<TrialCase> {};

// Each track appears once. The lap counts mix the default with 1 and 2, and the single lap is the
// edge case in which no ghost may be raced.
const TrialCase kTrials[] = {
    {"HarbourOval", 0, 3}, {"OldTown", 1, 1}, {"RidgeLoop", 0, 3}, {"AirfieldSprint", 2, 2}, {"DocksideDrift", 0, 3},
};

// The last line without its newline: "a\nb\n" gives "b". Empty text gives an empty string.
std::string LastLine(const std::string& text) {
  std::istringstream lines(text);
  std::string last;
  for (std::string line; std::getline(lines, line);) last = line;
  return last;
}

TEST_P(HeadlessTimeTrialTest, EndsAfterItsTimedLapsWithAGhostFromTheSecondLapOn) {
  const TrialCase& c = GetParam();
  app::RaceSetup setup;
  setup.scene = c.scene;
  setup.raceType = "TimeTrial";
  setup.laps = c.laps;
  const app::RaceOutcome outcome = app::RunHeadlessRace(setup, 11, false);
  std::ostringstream table;
  app::PrintResults(table, outcome);
  // Adds the printed results table to every failure reported below.
  SCOPED_TRACE(table.str());

  ASSERT_FALSE(outcome.timedOut);
  EXPECT_TRUE(outcome.timeTrial);
  EXPECT_TRUE(outcome.playerDone);
  EXPECT_EQ(outcome.timedLaps, c.expected);
  EXPECT_EQ(outcome.ghostLaps, c.expected - 1) << "no ghost is stored yet; each later lap races one";
  // Each problem found is reported as its own failure; an empty list passes.
  for (const std::string& problem : app::Implausibilities(outcome, "TimeTrial")) ADD_FAILURE() << problem;

  // Must stop the test on failure, since the next line reads the first result.
  ASSERT_EQ(outcome.results.size(), 1u) << "a time trial is driven alone";
  const app::RacerResult& me = outcome.results[0];
  EXPECT_TRUE(me.player);
  EXPECT_EQ(me.status, "Finished");
  // The clock runs from the line: the run-up is neither a lap nor timed.
  EXPECT_GT(me.bestLapSeconds, 20.0f) << "a whole lap of the track";
  // No lap can be shorter than the best, so the total is at least best times laps: with 3 laps and
  // a best of 30 s, at least 90 s less the 0.05 s of slack. The next check bounds it from above,
  // here below 120 s.
  EXPECT_LE(me.bestLapSeconds * float(c.expected), me.totalSeconds + 0.05f);
  EXPECT_LT(me.totalSeconds, me.bestLapSeconds * float(c.expected + 1)) << "no lap more than asked";

  const std::string laps = std::to_string(c.expected) + (c.expected == 1 ? " timed lap" : " timed laps");
  const std::string ghost =
      c.expected > 1 ? "ghost raced on " + std::to_string(c.expected - 1) + " of them" : "no ghost raced";
  // The whole line is compared, so the singular "1 timed lap" and the ghost's wording are checked
  // too.
  EXPECT_EQ(LastLine(table.str()),
            "Time trial: " + laps + ", best lap " + app::TableTime(me.bestLapSeconds) + ", " + ghost);
}

INSTANTIATE_TEST_SUITE_P(EveryTrack, HeadlessTimeTrialTest, testing::ValuesIn(kTrials),
                         [](const testing::TestParamInfo<TrialCase>& info) {
                           // Gives names such as OldTown_1laps. GoogleTest needs them unique and
                           // made of letters, digits and underscores.
                           return std::string(info.param.scene) + "_" + std::to_string(info.param.expected) + "laps";
                         });

struct GameRun {
  int code;
  std::string out, err;
};

// Calls the game inside the test's process with string streams in place of the console, so the
// exit code and both outputs can be checked.
GameRun RunWith(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  GameRun r;
  r.code = app::RunGame(args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

TEST(TimeTrialCommandLineTest, TheStoredBestLapRacesTheFirstLapOfTheNextTrial) {
  // mkdtemp writes the chosen name over the X's, so the pattern must be a writable array.
  char pattern[] = "/tmp/gridrush-trial-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  // Both runs use the same arguments; what differs is what the first one left in the data
  // directory.
  const std::vector<std::string> args = {"--headless", "--scene", "HarbourOval", "--race-type", "TimeTrial",
                                         "--laps",     "1",       "--data-dir",  dir};
  const GameRun first = RunWith(args);
  ASSERT_EQ(first.code, 0) << first.err;
  EXPECT_NE(LastLine(first.out).find(", no ghost raced"), std::string::npos) << first.out;
  EXPECT_TRUE(std::filesystem::exists(dir + "/ghost-HarbourOval-Comet.bin")) << "the lap is kept";

  const GameRun second = RunWith(args);
  ASSERT_EQ(second.code, 0) << second.err;
  // With a single lap there is no earlier lap in this trial to race, so the ghost must come from
  // the stored file.
  EXPECT_NE(LastLine(second.out).find(", ghost raced on 1 of them"), std::string::npos) << second.out;
  std::filesystem::remove_all(dir);
}

TEST(TimeTrialCommandLineTest, LapsAreAWholeNumberAndOnlyATimeTrialTimesMore) {
  // Exit code 2 means the arguments were refused; 0 means the run went ahead, with or without a
  // notice about the laps.
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* err;  // expected on stderr
  } cases[] = {
      {{"--laps", "0"}, 2, "--laps needs a whole number from 1 to 10, not '0'"},
      {{"--laps", "11"}, 2, "--laps needs a whole number from 1 to 10, not '11'"},
      {{"--laps", "two"}, 2, "--laps needs a whole number from 1 to 10, not 'two'"},
      {{"--race-type", "Circuit", "--laps", "2", "--frames", "2"},
       0,
       "gridrush: --laps 2: a Circuit race is run over one lap; only a time trial times more\n"},
      {{"--laps", "4", "--frames", "2"},
       0,
       "gridrush: --laps 4: the race is run over one lap; only a time trial times more\n"},
      {{"--race-type", "TimeTrial", "--laps", "1", "--frames", "2"}, 0, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--headless", "--scene", "OldTown"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const GameRun r = RunWith(args);
    EXPECT_EQ(r.code, c.code) << c.err << "\n" << r.err;
    // A search for an empty string succeeds in any text, so the row without a message checks
    // instead that --laps is not mentioned at all.
    if (*c.err)
      EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    else
      EXPECT_EQ(r.err.find("--laps"), std::string::npos) << "a time trial takes its laps:\n" << r.err;
  }
}

}  // namespace
