// What the race writes into the record book: the player's finished race in
// its type's own terms, a knockout where the type ranks it, each time-trial
// lap, and nothing for races that do not count.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/prefs/prefs.h"
#include "src/menus/race_records.h"
#include "src/menus/stored_keys.h"
#include "src/race/drift_point_controller.h"
#include "src/race/progress_tracker.h"
#include "src/race/race_manager.h"
#include "src/race/statistics.h"
#include "tests/src/race/race_fixture.h"

namespace racetest {
namespace {

using engine::PrefValue;
using game::RaceManager;
using game::RaceRecord;
using game::RaceState;
using game::RaceType;
using game::RecordBook;

class RecordKeeperTest : public RaceTest {
 protected:
  RecordKeeperTest() {
    RecordBook::today = [] { return std::string("2026-12-25"); };
  }
  ~RecordKeeperTest() override {
    RecordBook::today = nullptr;
    game::RaceAdditions::aiDriver = nullptr;
    game::RaceAdditions::driftPointController = nullptr;
  }
  void SetCompletion(game::Statistics* racer, float percent) {
    racer->GetComponent<game::ProgressTracker>()->raceCompletion = percent;
  }
  void RunToStart() {
    for (int i = 0; i < 1000 && !race()->raceStarted; ++i) RunFrames(1);
    ASSERT_TRUE(race()->raceStarted);
  }
  // Four racers with the player third on the track (and at the speed traps).
  void LoadWithPlayerThird(RaceType type) {
    TrackOptions o;
    o.configure = [type](RaceManager& r) { r._raceType = type; };
    game::RaceAdditions::aiDriver = [](engine::GameObject& v) -> engine::Behaviour* {
      return v.AddComponent<TestDriver>();
    };
    LoadTrack(o);
    const std::vector<game::Statistics*> others = opponents();
    const float completion[3] = {90.0f, 80.0f, 10.0f};
    const float traps[3] = {300.0f, 280.0f, 100.0f};
    for (int i = 0; i < 3; ++i) {
      SetCompletion(others[size_t(i)], completion[i]);
      others[size_t(i)]->speedRecord = traps[i];
    }
    SetCompletion(player(), 50.0f);
    player()->speedRecord = 212.5f;
  }
  static std::vector<std::string> RecordKeys() {
    std::vector<std::string> keys;
    for (const auto& [key, value] : engine::Prefs::Entries())
      if (key.rfind("Record.", 0) == 0) keys.push_back(key);
    return keys;
  }
  static RaceRecord Stored(RaceType type) { return RecordBook::Read(kSceneName, type); }
};

TEST_F(RecordKeeperTest, AFinishedRaceWritesThePlaceItsTypeRanksByAndTheBestLapWhereLapsAreTimed) {
  struct Case {
    RaceType type;
    bool timedLaps;
    std::optional<float> score;
  };
  const Case cases[] = {
      {RaceType::Circuit, true, std::nullopt},      {RaceType::LapKnockout, true, std::nullopt},
      {RaceType::SpeedTrap, true, 212.5f},          {RaceType::Checkpoints, false, std::nullopt},
      {RaceType::Elimination, false, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::string type(game::RaceTypeName(c.type));
    StoredPrefs();
    LoadWithPlayerThird(c.type);
    RunToStart();
    Run(4.0f);
    ASSERT_EQ(player()->rank, 3) << type;
    player()->NewLap();
    ASSERT_TRUE(race()->raceCompleted) << type;

    const RaceRecord record = Stored(c.type);
    EXPECT_EQ(record.place, 3) << type;
    EXPECT_EQ(record.score, c.score) << type;
    if (c.timedLaps)
      EXPECT_EQ(record.bestLap, player()->bestLapClock()) << type;
    else
      EXPECT_FALSE(record.bestLap) << type << ": its clock holds the time left";
    EXPECT_EQ(record.setOn, "2026-12-25") << type;
    for (RaceType other : {RaceType::Circuit, RaceType::Elimination})
      if (other != c.type)
        EXPECT_TRUE(Stored(other).empty()) << type << " writes only its own record";
  }
}

TEST_F(RecordKeeperTest, ABetterStoredRecordIsKeptAndAWorseOneReplaced) {
  StoredPrefs({{"Record.TestOval.Circuit.Place", 1},
               {"Record.TestOval.Circuit.BestLap", 9999.0f},
               {"Record.TestOval.Circuit.SetOn", std::string("2026-01-02")}});
  LoadWithPlayerThird(RaceType::Circuit);
  RunToStart();
  Run(4.0f);
  player()->NewLap();
  const RaceRecord record = Stored(RaceType::Circuit);
  EXPECT_EQ(record.place, 1) << "third is no better than first";
  EXPECT_EQ(record.bestLap, player()->bestLapClock()) << "but the lap was faster";
  EXPECT_EQ(record.setOn, "2026-12-25");
}

// A race left from the pause panel, a checkpoint race run out of time, laps
// short of the finish and the opponents' finishes are no results of the player.
TEST_F(RecordKeeperTest, ARaceThatDoesNotCountWritesNothing) {
  struct Case {
    const char* what;
    RaceType type;
    std::function<void()> play;
  };
  const Case cases[] = {
      {"quit from the pause panel", RaceType::Circuit,
       [this] {
         race()->PauseRace();
         // What the panel's exit does before the menu loads: resume, then Complete.
         race()->PauseRace();
         race()->SwitchRaceState(RaceState::Complete);
       }},
      {"timed out", RaceType::Checkpoints, [this] { Run(11.0f); }},
      {"a lap short of the finish", RaceType::Circuit,
       [this] {
         race()->totalLaps = 2;
         player()->NewLap();
       }},
      {"opponents finishing", RaceType::Circuit,
       [this] {
         for (game::Statistics* other : opponents()) other->NewLap();
       }},
  };
  for (const Case& c : cases) {
    StoredPrefs();
    LoadWithPlayerThird(c.type);
    RunToStart();
    Run(4.0f);
    c.play();
    Run(7.0f);
    EXPECT_EQ(RecordKeys(), std::vector<std::string>{}) << c.what;
  }
}

TEST_F(RecordKeeperTest, AKnockedOutPlayerKeepsThePlaceTheyWentOutInWhereTheTypeRanksIt) {
  for (RaceType type : {RaceType::LapKnockout, RaceType::Elimination}) {
    const std::string name(game::RaceTypeName(type));
    for (std::optional<int> before : {std::optional<int>(), std::optional<int>(2)}) {
      engine::PrefMap stored;
      if (before) stored["Record." + std::string(kSceneName) + "." + name + ".Place"] = *before;
      StoredPrefs(stored);
      LoadWithPlayerThird(type);
      SetCompletion(player(), 5.0f);  // last of four
      RunToStart();
      Run(1.0f);
      race()->KnockoutRacer(race()->GetLastPlace());
      ASSERT_TRUE(player()->knockedOut) << name;
      EXPECT_EQ(Stored(type).place, before ? *before : 4) << name;
      // Going on under the AI to the line changes nothing.
      player()->FinishRace();
      EXPECT_EQ(Stored(type).place, before ? *before : 4) << name;
    }
  }
}

TEST_F(RecordKeeperTest, EveryTimeTrialLapIsOfferedAsItCloses) {
  TrackOptions o;
  o.opponentTemplates = 0;
  o.configure = [](RaceManager& r) { r._raceType = RaceType::TimeTrial; };
  LoadTrack(o);
  race()->StartRace();  // what the time-trial start does at the line
  const struct {
    int frames;
    float best;
  } laps[] = {{1000, 62.5f}, {1040, 62.5f}, {976, 61.0f}};
  for (const auto& lap : laps) {
    RunFrames(lap.frames, 0.0625);
    player()->NewLap();
    EXPECT_EQ(Stored(RaceType::TimeTrial).bestLap, lap.best);
  }
  EXPECT_FALSE(Stored(RaceType::TimeTrial).place) << "a time trial is won by its lap";
}

TEST_F(RecordKeeperTest, ADriftEventKeepsItsFinalPointsWithTheDriftInProgressAndTheirMedal) {
  game::InstallDriftPointController();
  TrackOptions o;
  o.opponentTemplates = 0;
  o.configure = [](RaceManager& r) {
    r._raceType = RaceType::Drift;
    r.goldDriftPoints = 20000.0f;
    r.silverDriftPoints = 10000.0f;
    r.bronzeDriftPoints = 5000.0f;
  };
  LoadTrack(o);
  auto* scorer = player()->GetComponent<game::DriftPointController>();
  ASSERT_NE(scorer, nullptr);
  RunToStart();
  // 6 s at 50 mph: 3000 points with the multiplier at 2, banked after a quiet
  // second; then the same again, still running at the finish.
  game::DriftPointController::Frame frame;
  frame.deltaTime = 1.0f / 64.0f;
  frame.speed = 50.0f / 2.237f;
  auto drive = [&](float seconds, bool sliding) {
    scorer->drifting = sliding;
    for (int i = 0; i < int(seconds * 64.0f + 0.5f); ++i) scorer->Score(frame);
  };
  drive(6.0f, true);
  drive(1.1f, false);
  ASSERT_EQ(scorer->totalDriftPoints, 6000.0f);
  drive(6.0f, true);
  player()->NewLap();
  Run(0.1f);  // the scorer banks the drift that ran over the line
  ASSERT_EQ(scorer->totalDriftPoints, 12000.0f);

  RaceRecord record = Stored(RaceType::Drift);
  EXPECT_EQ(record.score, 12000.0f);
  EXPECT_EQ(record.place, 2) << "silver for the final points, not bronze for the banked ones";
  // The AI driving on past the line drifts for itself, not for the record.
  drive(6.0f, true);
  drive(1.1f, false);
  ASSERT_EQ(scorer->totalDriftPoints, 18000.0f);
  record = Stored(RaceType::Drift);
  EXPECT_EQ(record.score, 12000.0f);
  EXPECT_EQ(RecordBook::ResultText(RaceType::Drift, record), "Silver  ·  12,000 pts");
}

}  // namespace
}  // namespace racetest
