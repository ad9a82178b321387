// Whole races, headless, with the computer driving every car: each race type
// that runs to its end by itself, on each track, with grids from 2 to 8 cars,
// ends with everyone finished or out as the type says and nobody stuck; and
// the command line's race: its results table, its exit codes, and the race
// probes of a scenario. (bench/race_sim's race matrix runs every combination.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_app.h"
#include "app/options.h"
#include "app/race_runner.h"
#include "engine/core/log.h"

namespace {

using Json = nlohmann::json;

// One race to run; `opponents` leaves the player out, so 7 means a grid of 8.
struct RaceCase {
  const char* scene;
  const char* raceType;
  int opponents;
  unsigned seed;
};

// GoogleTest allows only letters, digits and underscores in these names, and each must be unique.
// The first case becomes "HarbourOval_Circuit_7opponents".
std::string CaseName(const testing::TestParamInfo<RaceCase>& info) {
  return std::string(info.param.scene) + "_" + info.param.raceType + "_" +
         std::to_string(info.param.opponents) + "opponents";
}

class HeadlessRaceTest : public testing::TestWithParam<RaceCase> {};

// Every track, every race type but the two that need a driver of their own
// (TimeTrial, Drift), and grid sizes from 2 to 8.
const RaceCase kRaces[] = {
    {"HarbourOval", "Circuit", 7, 1},
    {"OldTown", "LapKnockout", 3, 2},
    {"RidgeLoop", "SpeedTrap", 1, 3},
    {"AirfieldSprint", "Checkpoints", 5, 4},
    {"DocksideDrift", "Elimination", 2, 5},
};

// Checks what must hold for any race type, with the exceptions for single types written out where
// they apply.
TEST_P(HeadlessRaceTest, EndsWithEveryoneFinishedOrOutAndNobodyStuck) {
  const RaceCase& c = GetParam();
  app::RaceSetup setup;
  setup.scene = c.scene;
  setup.raceType = c.raceType;
  setup.opponents = c.opponents;
  const app::RaceOutcome outcome = app::RunHeadlessRace(setup, c.seed, true);
  std::ostringstream table;
  app::PrintResults(table, outcome);
  // The printed table is attached to each failure below, so a broken race can be read without
  // running it again.
  SCOPED_TRACE(table.str());

  // The player is the one added to the opponents.
  ASSERT_EQ(int(outcome.results.size()), c.opponents + 1);
  EXPECT_TRUE(outcome.playerDone);
  EXPECT_TRUE(outcome.everyoneDone);
  // Each problem found is reported as a failure of its own, rather than stopping at the first.
  for (const std::string& problem : app::Implausibilities(outcome, c.raceType)) ADD_FAILURE() << problem;

  // One player, everyone named, no name twice, positions 1..n.
  std::vector<std::string> names;
  int players = 0;
  for (size_t i = 0; i < outcome.results.size(); ++i) {
    const app::RacerResult& r = outcome.results[i];
    // The results must come already sorted by position, because the order check further down
    // relies on neighbouring rows.
    EXPECT_EQ(r.position, int(i) + 1);
    EXPECT_FALSE(r.name.empty());
    EXPECT_FALSE(r.vehicle.empty());
    // The flag adds 0 or 1, so the sum counts the rows marked as the player's.
    players += r.player;
    names.push_back(r.name);
    if (r.status == "Finished") {
      EXPECT_GT(r.totalSeconds, 20.0f);
      EXPECT_NEAR(r.completion, 100.0f, 1e-3f);
      // Every finisher's lap was timed, the player's too (its best lap is stored).
      if (std::string(c.raceType) != "Checkpoints") EXPECT_GT(r.bestLapSeconds, 20.0f) << r.name;
    }
  }
  EXPECT_EQ(players, 1);
  // adjacent_find sees only equal neighbours, so the names must be sorted for a repeated one to
  // show up.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "a name given twice";
  // The finishers are in the order they crossed the line (a speed-trap race
  // ranks by the speeds measured instead).
  for (size_t i = 1; i < outcome.results.size(); ++i)
    if (outcome.results[i].status == "Finished" && std::string(c.raceType) != "SpeedTrap")
      EXPECT_LE(outcome.results[i - 1].totalSeconds, outcome.results[i].totalSeconds);
}

INSTANTIATE_TEST_SUITE_P(EveryTrackAndType, HeadlessRaceTest, testing::ValuesIn(kRaces), CaseName);

// Runs the game through its command-line entry point inside the test process, so exit code, output
// and error text can all be checked.
class RaceCommandLineTest : public testing::Test {
 protected:
  struct Run {
    int code;
    std::string out, err;
  };
  // The arguments leave out the program name. The streams are copied into the result only after
  // the game has returned, when its output is complete.
  Run RunWith(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    Run r;
    r.code = app::RunGame(args, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
  }
};

TEST_F(RaceCommandLineTest, PrintsTheResultsWhenThePlayersRaceEnds) {
  const Run r = RunWith({"--headless", "--scene", "DocksideDrift", "--race-type", "Circuit",
                         "--opponents", "1", "--seed", "7"});
  ASSERT_EQ(r.code, 0) << r.err;
  std::istringstream lines(r.out);
  std::vector<std::string> table;
  for (std::string line; std::getline(lines, line);) table.push_back(line);
  // One header and a row for each of the two racers, with nothing else on stdout.
  ASSERT_EQ(table.size(), 3u) << r.out;
  EXPECT_EQ(table[0], "Pos  Name               Vehicle    Best lap  Time / status") << "a Circuit has no score column";
  // Makes sure a player's row exists; without one the loop below would check nothing and still
  // pass.
  EXPECT_NE(r.out.find("You *"), std::string::npos);
  // The player has finished; its row shows a best lap and a total time as
  // minutes, seconds and hundredths.
  const std::regex finished(R"(.*You \* +Comet +\d+:\d\d\.\d\d +\d+:\d\d\.\d\d)");
  for (const std::string& row : table)
    if (row.find("You *") != std::string::npos) {
      // regex_match needs the whole row to fit, so anything after the total time fails. The
      // pattern leaves the position and padding before the name open.
      EXPECT_TRUE(std::regex_match(row, finished)) << row;
    }
}

// 89.85 s is one minute and 29.85 s, hence "1:29.85"; 5 s is padded to "0:05.00". Zero and
// negative times stand for no time and print as a dash.
TEST(RaceTableTest, TimesReadAsMinutesSecondsAndHundredths) {
  struct Case {
    float seconds;
    const char* text;
  } cases[] = {{89.85f, "1:29.85"}, {5.0f, "0:05.00"}, {600.5f, "10:00.50"}, {0.0f, "-"}, {-3.0f, "-"}};
  for (const Case& c : cases) EXPECT_EQ(app::TableTime(c.seconds), c.text) << c.seconds;
}

TEST(RaceTableTest, ShowsTheRaceTypesScoreAndADashForNoTimedLap) {
  // Filled in by hand, without a race, so the expected table can be written out to the character.
  app::RaceOutcome outcome;
  outcome.scoreName = "Trap speeds";
  // Appends to `outcome`, so the order of the calls is the order of the rows.
  auto racer = [&](int position, const char* name, const char* vehicle, float bestLap, float total,
                   const char* status, float completion, float score) {
    app::RacerResult r;
    r.position = position;
    r.name = name;
    r.vehicle = vehicle;
    r.bestLapSeconds = bestLap;
    r.totalSeconds = total;
    r.status = status;
    r.completion = completion;
    r.score = score;
    outcome.results.push_back(r);
  };
  racer(1, "Hana Kim", "Dune", 61.23f, 61.23f, "Finished", 100, 612.44f);
  racer(2, "You", "Comet", 0, 40, "Racing", 42.4f, 250.0f);
  // Marks the row added last; the flag, not the name, is what the table turns into the star after
  // "You".
  outcome.results.back().player = true;
  std::ostringstream out;
  app::PrintResults(out, outcome);
  // Covers the rounding and both forms of the last column: 612.44 prints as 612.4 and 61.23 s as
  // 1:01.23. The second racer is still racing, so its 40 s are not shown; the status and its share
  // appear instead, 42.4 as 42%.
  EXPECT_EQ(out.str(),
            "Pos  Name               Vehicle    Best lap  Trap speeds   Time / status\n"
            "1    Hana Kim           Dune       1:01.23   612.4         1:01.23\n"
            "2    You *              Comet      -         250.0         Racing (42%)\n");
}

// The player takes one slot, so 8 slots leave 7 for opponents: asking for 7 gives no note, asking
// for 9 or 12 does. LapKnockout and Elimination need somebody to beat and raise 0 to 1, while a
// TimeTrial drops opponents altogether.
TEST(RaceGridTest, SaysWhatTheGridMakesOfTheOpponentsAskedFor) {
  struct Case {
    const char* raceType;
    int opponents;
    const char* note;  // empty: none
  } cases[] = {
      {"Circuit", 7, ""},
      {"Circuit", 12, "--opponents 12: the grid of OldTown has 8 slots, so 7 opponents race"},
      {"", 9, "--opponents 9: the grid of OldTown has 8 slots, so 7 opponents race"},
      {"Circuit", 0, ""},
      {"LapKnockout", 0, "--opponents 0: a LapKnockout race needs two racers, so 1 opponent races"},
      {"Elimination", 0, "--opponents 0: an Elimination race needs two racers, so 1 opponent races"},
      {"TimeTrial", 3, "--opponents 3: a TimeTrial race is driven alone, without opponents"},
      {"Drift", 0, ""},
      {"Circuit", -1, ""},  // not asked for
  };
  for (const Case& c : cases) {
    // The last argument is the number of grid slots, given directly so that no track has to be
    // loaded.
    const auto notes = app::GridNotes({"OldTown", c.raceType, c.opponents, "", ""}, 8);
    // Tests the first character: an empty text means no note is expected.
    if (*c.note) {
      EXPECT_EQ(notes, std::vector<std::string>{c.note}) << c.raceType << " " << c.opponents;
    } else {
      // The text after << is evaluated only when the check fails, so front() is never called on an
      // empty list.
      EXPECT_TRUE(notes.empty()) << c.raceType << " " << c.opponents << ": " << notes.front();
    }
  }
}

TEST_F(RaceCommandLineTest, TakesAnyVehicleThePlayerCanDriveInAnyCase) {
  // An array rather than a pointer to a literal, because mkdtemp writes the final name into it.
  char pattern[] = "/tmp/gridrush-vehicle-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  const std::string script = dir + "/vehicle.jsonl";
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before the game opens it.
  std::ofstream(script) << R"({"frame": 2, "probe": "pref", "key": "PlayerVehicle"})" << "\n";
  // Upper and lower case don't matter, but the rest must match: "Comet " with its trailing space
  // is refused. The refusal has the same wording for each name that is turned down.
  struct Case {
    const char* asked;
    int code;
  } cases[] = {{"comet", 0}, {"COMET", 0}, {"vIpEr", 0}, {"Hornet", 2}, {"Pram", 2}, {"Comet ", 2}};
  for (const Case& c : cases) {
    // The probe fires at frame 2, so three frames are enough to reach it, and the results table
    // follows with the race barely begun.
    const Run r = RunWith({"--headless", "--scene", "OldTown", "--race-type", "Circuit", "--vehicle", c.asked,
                           "--frames", "3", "--script", script});
    EXPECT_EQ(r.code, c.code) << c.asked << ": " << r.err;
    if (c.code == 0) {
      // Stored as the catalog spells it, and on the grid.
      std::string spelt = c.asked;
      // Rebuilds the catalog's spelling from what was typed: "vIpEr" becomes "viper" here and
      // "Viper" on the next line. The global ::tolower is a single function, which lets transform
      // take it without a cast.
      std::transform(spelt.begin(), spelt.end(), spelt.begin(), ::tolower);
      spelt[0] = char(std::toupper(spelt[0]));
      // The stored preference must hold the catalog's spelling, not the player's.
      EXPECT_NE(r.out.find(R"("value":")" + spelt + "\""), std::string::npos) << r.out;
      EXPECT_NE(r.out.find("You *              " + spelt), std::string::npos) << r.out;
      // Three frames in, everyone is on the grid: no share below zero.
      EXPECT_NE(r.out.find("Racing (0%)"), std::string::npos) << r.out;
      // Looks for the minus sign on any racer's row, not just the player's.
      EXPECT_EQ(r.out.find("Racing (-"), std::string::npos) << r.out;
    } else {
      EXPECT_NE(r.err.find(std::string("no vehicle the player can drive is named '") + c.asked +
                           "' (" + app::VehicleList() + ")"),
                std::string::npos)
          << r.err;
      // A refused option is followed by the usage text, on the error stream as well.
      EXPECT_NE(r.err.find("Usage: gridrush"), std::string::npos);
      for (const char* car : {"Comet", "Falcon", "Viper"})
        EXPECT_NE(app::VehicleList().find(car), std::string::npos) << app::VehicleList();
    }
  }
  std::filesystem::remove_all(dir);
}

// An impossible count is corrected and reported, not refused: the race still runs and the exit
// code stays 0.
TEST_F(RaceCommandLineTest, SaysWhenTheGridCannotTakeTheOpponentsAskedFor) {
  const Run r = RunWith({"--headless", "--scene", "OldTown", "--race-type", "LapKnockout", "--opponents", "0",
                         "--frames", "2"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("gridrush: --opponents 0: a LapKnockout race needs two racers, so 1 opponent races\n"),
            std::string::npos)
      << r.err;
  // Counts line ends: the header, the player and the one opponent that was added make 3.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3) << "a header and two racers:\n" << r.out;
}

TEST(RaceTableTest, AnEliminationsSurvivorHasNoBestLap) {
  // With one opponent the first elimination, 30 s in, leaves the player
  // alone: the race is won without a lap closed.
  app::RaceSetup setup;
  setup.scene = "HarbourOval";
  setup.raceType = "Elimination";
  setup.opponents = 1;
  // The player needs an opponent here: it is that car's elimination that ends the race.
  const app::RaceOutcome outcome = app::RunHeadlessRace(setup, 2, false);
  std::ostringstream table;
  app::PrintResults(table, outcome);
  // Must stop the test on failure, because rows 0 and 1 are read below.
  ASSERT_EQ(outcome.results.size(), 2u) << table.str();
  const app::RacerResult& winner = outcome.results[0];
  ASSERT_EQ(winner.status, "Finished") << table.str();
  EXPECT_TRUE(winner.player) << table.str();
  // Exactly zero is the mark for no timed lap, and the table prints it as a dash.
  EXPECT_EQ(winner.bestLapSeconds, 0.0f) << table.str();
  EXPECT_EQ(outcome.scoreName, "Out after");
  // The score is the time of going out; 29 leaves a second of slack below the 30 s.
  EXPECT_GT(outcome.results[1].score, 29.0f) << "the other went out after the first 30 s";
  // The two dashes are the best lap and the "Out after" score, which a survivor lacks. The total
  // starts with "0:" because the race is over within a minute.
  EXPECT_NE(table.str().find("You *              Comet      -         -             0:"), std::string::npos)
      << table.str();
}

TEST(RaceTimeLimitTest, ARaceThatNeverLeavesTheGridEndsAtTheLimit) {
  // A time trial is released only at the start line, tens of metres ahead
  // of where it starts: within a second nobody has left the grid, and the
  // limit still ends the run.
  app::RaceSetup setup;
  setup.scene = "HarbourOval";
  setup.raceType = "TimeTrial";
  // The last argument is the limit in seconds, cut to 1 so the test stays short.
  const app::RaceOutcome outcome = app::RunHeadlessRace(setup, 1, false, 1.0 / 60.0, nullptr, 1.0f);
  EXPECT_TRUE(outcome.timedOut);
  // Together with `timedOut` this shows that the limit counts scene time, not time since the start
  // of the race.
  EXPECT_FALSE(outcome.started);
  EXPECT_NEAR(outcome.sceneSeconds, 1.0f, 0.05f);
}

// Each `error` is only a part of the message, so the checks hold whatever text surrounds it. Exit
// code 2 marks a command line that was refused before racing.
TEST_F(RaceCommandLineTest, RefusesRacesItCannotRun) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--headless", "--scene", "OldTown", "--race-type", "Sprint"}, "no race type is named 'Sprint'"},
      {{"--headless", "--scene", "Demo", "--race-type", "Circuit"}, "a race needs a race scene"},
      {{"--headless", "--scene", "OldTown", "--opponents", "-1"}, "--opponents needs a whole number"},
      {{"--headless", "--scene", "OldTown", "--difficulty", "Insane"}, "--difficulty is Easy, Medium or Hard"},
  };
  for (const Case& c : cases) {
    const Run r = RunWith(c.args);
    EXPECT_EQ(r.code, 2) << c.error;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
  }
}

TEST_F(RaceCommandLineTest, ScenarioProbesReadTheRaceAndItsRacers) {
  char pattern[] = "/tmp/gridrush-race-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  const std::string script = dir + "/race.jsonl";
  {
    // The braces close the stream, and so flush the script, before the game reads it.
    std::ofstream f(script);
    // The first two probes look at the grid before the start. The computer is then taken off the
    // player's car, the throttle is held from 7.5 s, and the probes at 9.5 s see two seconds of
    // driving.
    f << R"({"at": 0.5, "probe": "race"})" << "\n"
      << R"({"at": 0.5, "probe": "racers"})" << "\n"
      << R"({"at": 0.5, "do": "autodrive", "on": false})" << "\n"
      << R"({"at": 7.5, "do": "drive", "throttle": 1})" << "\n"
      << R"({"at": 9.5, "probe": "racer"})" << "\n"
      << R"({"at": 9.5, "probe": "racer", "position": 1})" << "\n"
      << R"({"at": 9.5, "probe": "race"})" << "\n";
  }
  const Run r = RunWith({"--headless", "--scene", "HarbourOval", "--script", script, "--data-dir", dir});
  ASSERT_EQ(r.code, 0) << r.err;
  std::vector<Json> probes;
  std::istringstream lines(r.out);
  // Each output line has to be JSON: parse throws on anything else, which fails the test.
  for (std::string line; std::getline(lines, line);) probes.push_back(Json::parse(line));
  // The script has seven steps, but only the five probes print a line. They come in script order,
  // which the fixed indices below depend on.
  ASSERT_EQ(probes.size(), 5u) << r.out;

  const Json& before = probes[0];
  EXPECT_EQ(before["found"], true);
  EXPECT_EQ(before["raceType"], "Circuit");
  EXPECT_EQ(before["state"], "Racing");
  EXPECT_EQ(before["started"], false);
  const Json& racers = probes[1]["racers"];
  // The two probes must agree on the number of racers.
  ASSERT_EQ(int(racers.size()), before["totalRacers"].get<int>());
  int players = 0;
  for (const Json& racer : racers) {
    players += racer["player"].get<bool>();
    EXPECT_EQ(racer["lap"], 1);
    EXPECT_EQ(racer["finished"], false);
    EXPECT_GE(racer["completion"].get<float>(), 0.0f) << "behind the line on the grid reads as 0";
    const std::string unit = racer["speedUnit"];
    // Either spelling of the unit is accepted.
    EXPECT_TRUE(unit == "KPH" || unit == "KMH") << unit;
  }
  EXPECT_EQ(players, 1);

  // Driven by the script's throttle alone, the player's car is moving.
  const Json& player = probes[2];
  EXPECT_EQ(player["found"], true);
  EXPECT_EQ(player["player"], true);
  EXPECT_EQ(player["ai"], false);
  EXPECT_GT(player["speed"].get<float>(), 10.0f);
  // Asked for by position 1, the probe must return the racer ranked first, whoever that is.
  EXPECT_EQ(probes[3]["rank"], 1);
  // The same probe read false at 0.5 s, so the start fell between the two.
  EXPECT_EQ(probes[4]["started"], true);
  std::filesystem::remove_all(dir);
}

// Samples the countdown instead of following each frame, then compares only the order of the
// numbers seen.
TEST_F(RaceCommandLineTest, TheRaceProbeShowsTheCountdownAsTheScreenDoes) {
  char pattern[] = "/tmp/gridrush-countdown-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  const std::string script = dir + "/countdown.jsonl";
  {
    std::ofstream f(script);
    // Forty probes a quarter of a second apart, from 0.25 s to 10 s. Multiples of 0.25 are exact
    // in binary, so the times are written without rounding. A number shown for less than a quarter
    // second could fall between two probes.
    for (int i = 1; i <= 40; ++i) f << R"({"at": )" << i * 0.25 << R"(, "probe": "race"})" << "\n";
  }
  const Run r = RunWith({"--headless", "--scene", "HarbourOval", "--script", script, "--data-dir", dir});
  ASSERT_EQ(r.code, 0) << r.err;
  // The numbers in the order they showed, each once: nothing through the
  // silent delay, then 3, 2, 1, and nothing after GO.
  std::vector<int> shown;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    const int n = Json::parse(line)["countdown"].get<int>();
    // Drops repeats in a row only: 0, 0, 3, 3, 2, 1, 0 becomes 0, 3, 2, 1, 0. A number coming back
    // later is kept, so a countdown that jumps back would show.
    if (shown.empty() || shown.back() != n) shown.push_back(n);
  }
  EXPECT_EQ(shown, (std::vector<int>{0, 3, 2, 1, 0}));
  std::filesystem::remove_all(dir);
}

}  // namespace
