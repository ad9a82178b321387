// The record book: its keys, each race type's own order of better, damaged
// stored values, and the texts the records screen shows.
#include "src/menus/race_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "src/menus/stored_keys.h"
#include "tests/src/menus/menus_test_fixture.h"

namespace game {
namespace {

using engine::PrefValue;
using engine::Prefs;

// Replaces the record book's calendar with a day the test picks, on top of the empty store that
// the base fixture gives. The base SetUp runs first and the base TearDown last.
class RaceRecordsTest : public StoredStateTest {
 protected:
  void SetUp() override {
    StoredStateTest::SetUp();
    // The lambda reads the member at the time of the call, so a test can assign a new day between
    // two offers and see which of them wrote the date.
    RecordBook::today = [this] { return day; };
  }
  void TearDown() override {
    // RecordBook::today is static and its lambda holds this fixture's address, so it has to be
    // cleared before the fixture is destroyed.
    RecordBook::today = nullptr;
    StoredStateTest::TearDown();
  }
  std::string day = "2026-12-24";
};

// These helpers fill a result in the order lap, place, score. A part left as nullopt was not
// achieved and has no say in whether the record improves.
RaceResult Lap(float seconds) { return {seconds, std::nullopt, std::nullopt}; }
RaceResult Place(int place) { return {std::nullopt, place, std::nullopt}; }
RaceResult Score(float score, int place) { return {std::nullopt, place, score}; }

TEST_F(RaceRecordsTest, RecordsLiveUnderKeysOfTheirOwnAndLeaveTheBestTimeKeysAlone) {
  // The key text is a format that stored records depend on: "Record", track, race type and field
  // joined by dots. A change to it would leave existing records unread.
  EXPECT_EQ(stored::RecordKeyName("HarbourOval", RaceType::TimeTrial, stored::RecordField::BestLap),
            "Record.HarbourOval.TimeTrial.BestLap");
  EXPECT_EQ(stored::RecordPlace("OldTown", RaceType::LapKnockout).name(), "Record.OldTown.LapKnockout.Place");
  EXPECT_EQ(stored::RecordScore("RidgeLoop", RaceType::Drift).name(), "Record.RidgeLoop.Drift.Score");
  EXPECT_EQ(stored::RecordSetOn("AirfieldSprint", RaceType::SpeedTrap).name(),
            "Record.AirfieldSprint.SpeedTrap.SetOn");

  // Both best-time keys are filled before the offer, with a time slower than the offered 62.5, so
  // any write to them by the record book would show in the checks below.
  Prefs::SetFloat("BestTimeFloatHarbourOval", 70.0f);
  Prefs::SetString("BestTimeHarbourOval", "01:10:00");
  ASSERT_TRUE(RecordBook::Offer("HarbourOval", RaceType::Circuit, {62.5f, 2, std::nullopt}));
  EXPECT_EQ(Prefs::Get("Record.HarbourOval.Circuit.BestLap"), PrefValue(62.5f));
  EXPECT_EQ(Prefs::Get("Record.HarbourOval.Circuit.Place"), PrefValue(2));
  EXPECT_EQ(Prefs::Get("Record.HarbourOval.Circuit.SetOn"), PrefValue(std::string("2026-12-24")));
  EXPECT_EQ(Prefs::Get("BestTimeFloatHarbourOval"), PrefValue(70.0f));
  EXPECT_EQ(Prefs::Get("BestTimeHarbourOval"), PrefValue(std::string("01:10:00")));
  // Five entries are the two best-time keys plus BestLap, Place and SetOn. The offer had no score,
  // so no Score key is made.
  EXPECT_EQ(Prefs::Entries().size(), 5u) << "nothing else is written";
  EXPECT_TRUE(RecordBook::Read("HarbourOval", RaceType::Elimination).empty()) << "each type has its own record";
  EXPECT_TRUE(RecordBook::Read("OldTown", RaceType::Circuit).empty()) << "each track has its own record";
}

// Each part of a record improves in its own order, independently of the others;
// equal is not better, and the day moves only with an improvement.
TEST_F(RaceRecordsTest, APartIsReplacedOnlyByABetterOneInItsOwnOrder) {
  // Two results are offered in turn on the same track and type: improved is what the second Offer
  // must return, and after is the record left by both.
  struct Case {
    const char* what;
    RaceType type;
    RaceResult first, second;
    bool improved;
    RaceRecord after;  // setOn left out
  };
  // Laps and places improve downwards, scores upwards, and the parts are judged separately. In the
  // LapKnockout row {70, 1} is followed by {65, 3}: the lap 65 replaces 70, place 1 stays because
  // 3 is worse, and the offer still counts as an improvement. The type also decides which parts
  // are kept, so a time trial drops a place and a circuit drops a score.
  const Case cases[] = {
      {"a faster lap", RaceType::TimeTrial, Lap(62.5f), Lap(61.0f), true, {61.0f, {}, {}, ""}},
      {"a slower lap", RaceType::TimeTrial, Lap(62.5f), Lap(64.0f), false, {62.5f, {}, {}, ""}},
      {"an equal lap", RaceType::Circuit, Lap(62.5f), Lap(62.5f), false, {62.5f, {}, {}, ""}},
      {"a better place", RaceType::Circuit, Place(3), Place(1), true, {{}, 1, {}, ""}},
      {"a worse place", RaceType::Elimination, Place(2), Place(4), false, {{}, 2, {}, ""}},
      {"a worse place, a faster lap", RaceType::LapKnockout, {70.0f, 1, {}}, {65.0f, 3, {}}, true, {65.0f, 1, {}, ""}},
      {"more drift points, a better medal", RaceType::Drift, Score(120000, 3), Score(260000, 2), true,
       {{}, 2, 260000.0f, ""}},
      {"fewer drift points", RaceType::Drift, Score(260000, 2), Score(120000, 3), false, {{}, 2, 260000.0f, ""}},
      {"more trap speed in a worse place", RaceType::SpeedTrap, Score(300, 1), Score(340, 2), true,
       {{}, 1, 340.0f, ""}},
      {"a time trial keeps no place", RaceType::TimeTrial, Place(1), Place(1), false, {}},
      {"a circuit keeps no score", RaceType::Circuit, Score(500, 2), Score(900, 2), false, {{}, 2, {}, ""}},
      {"no lap, no place, no score", RaceType::Checkpoints, Place(2), RaceResult{}, false, {{}, 2, {}, ""}},
      {"a zero lap is no lap", RaceType::Circuit, Lap(62.5f), Lap(0.0f), false, {62.5f, {}, {}, ""}},
      {"place 0 is no place", RaceType::Circuit, Place(3), Place(0), false, {{}, 3, {}, ""}},
      {"a medal beyond bronze's next is no medal", RaceType::Drift, Score(1000, 4), Score(900, 5), false,
       {{}, 4, 1000.0f, ""}},
  };
  for (const Case& c : cases) {
    // The cases share the track OldTown, and several share a type too, so without a new store one
    // case's record would be the starting point of another.
    Fresh();
    day = "2026-12-24";
    RecordBook::Offer("OldTown", c.type, c.first);
    // The second offer comes a day later, so the stored date tells whether it changed the record.
    day = "2026-12-25";
    EXPECT_EQ(RecordBook::Offer("OldTown", c.type, c.second), c.improved) << c.what;
    const RaceRecord after = RecordBook::Read("OldTown", c.type);
    EXPECT_EQ(after.bestLap, c.after.bestLap) << c.what;
    EXPECT_EQ(after.place, c.after.place) << c.what;
    EXPECT_EQ(after.score, c.after.score) << c.what;
    // A record with no parts has no date to compare; this happens in the time trial row, where
    // both offers hold only a place.
    if (!after.empty()) EXPECT_EQ(after.setOn, c.improved ? "2026-12-25" : "2026-12-24") << c.what;
  }
}

// A record damaged outside the game counts as not set, says so once, gives way
// to the next real result and costs nothing else.
TEST_F(RaceRecordsTest, ADamagedPartReadsAsAbsentWithOneLogLineAndGivesWayToTheNextResult) {
  // The field names the part to spoil, damaged is the raw value put under its key, and next is a
  // valid result for the same part.
  struct Case {
    const char* what;
    RaceType type;
    stored::RecordField field;
    PrefValue damaged;
    RaceResult next;
  };
  // Neither value can be left to an ordinary comparison: NaN compares false with every number, and
  // infinity is greater than zero and so would pass a plain sign check.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"a lap as text", RaceType::Circuit, stored::RecordField::BestLap, std::string("fast"), Lap(70.0f)},
      {"a lap as an int", RaceType::Circuit, stored::RecordField::BestLap, 62, Lap(70.0f)},
      {"a negative lap", RaceType::TimeTrial, stored::RecordField::BestLap, -81.46f, Lap(70.0f)},
      {"a zero lap", RaceType::TimeTrial, stored::RecordField::BestLap, 0.0f, Lap(70.0f)},
      {"a lap not a number", RaceType::TimeTrial, stored::RecordField::BestLap, nan, Lap(70.0f)},
      {"an endless lap", RaceType::TimeTrial, stored::RecordField::BestLap, inf, Lap(70.0f)},
      {"a place as a float", RaceType::Circuit, stored::RecordField::Place, 1.0f, Place(4)},
      {"place zero", RaceType::Elimination, stored::RecordField::Place, 0, Place(4)},
      {"a negative place", RaceType::Elimination, stored::RecordField::Place, -1, Place(4)},
      {"a place past any grid", RaceType::Checkpoints, stored::RecordField::Place, 101, Place(4)},
      {"a medal past no medal", RaceType::Drift, stored::RecordField::Place, 5, Score(1000, 4)},
      {"points as text", RaceType::Drift, stored::RecordField::Score, std::string("lots"), Score(1000, 4)},
      {"negative trap speed", RaceType::SpeedTrap, stored::RecordField::Score, -5.0f, Score(10, 4)},
  };
  int n = 0;
  for (const Case& c : cases) {
    Fresh();
    // A track of its own per case: each damaged key is told once a run.
    const std::string track = "Damaged" + std::to_string(++n);
    const std::string key = stored::RecordKeyName(track, c.type, c.field);
    // The record's other parts, which must survive.
    const bool lapIsDamaged = c.field == stored::RecordField::BestLap;
    // A good lap of 55 is written straight into the store, even for types such as Drift, so that a
    // damaged place or score has a neighbour that must survive. When the lap is the damaged part,
    // this is skipped because the damage goes under the same key.
    if (!lapIsDamaged) Prefs::SetFloat(stored::RecordKeyName(track, c.type, stored::RecordField::BestLap), 55.0f);
    Prefs::SetString(stored::RecordKeyName(track, c.type, stored::RecordField::SetOn), "2026-01-02");
    // The setter is chosen by the type the value holds, so a wrong type reaches the store
    // unchanged: the 62 is saved as an int under a key that is meant for a float.
    std::visit([&](const auto& v) {
      using V = std::decay_t<decltype(v)>;
      if constexpr (std::is_same_v<V, int>) Prefs::SetInt(key, v);
      else if constexpr (std::is_same_v<V, float>) Prefs::SetFloat(key, v);
      else Prefs::SetString(key, v);
    }, c.damaged);

    engine::LogCapture log;
    const RaceRecord read = RecordBook::Read(track, c.type);
    // The second read meets the same damage and must stay quiet; the line count below covers both
    // reads.
    RecordBook::Read(track, c.type);
    // The default branch stands for Score, the one remaining field that the cases damage.
    switch (c.field) {
      case stored::RecordField::BestLap: EXPECT_FALSE(read.bestLap) << c.what; break;
      case stored::RecordField::Place: EXPECT_FALSE(read.place) << c.what; break;
      default: EXPECT_FALSE(read.score) << c.what; break;
    }
    if (!lapIsDamaged) EXPECT_EQ(read.bestLap, 55.0f) << c.what;
    int lines = 0;
    // The bool adds 0 or 1, so this counts the log lines that mention the damaged key, whatever
    // else they say.
    for (const engine::LogLine& line : log.lines()) lines += line.text.find(key) != std::string::npos;
    EXPECT_EQ(lines, 1) << c.what;

    // The damaged value must not take part in the comparison. A stored place of 0 or -1 would beat
    // 4 as a plain number, and a lap of 62 would beat 70, so the offer would be refused and the
    // damage would stay for good.
    EXPECT_TRUE(RecordBook::Offer(track, c.type, c.next)) << c.what;
    const RaceRecord after = RecordBook::Read(track, c.type);
    switch (c.field) {
      case stored::RecordField::BestLap: EXPECT_EQ(after.bestLap, c.next.lap) << c.what; break;
      case stored::RecordField::Place: EXPECT_EQ(after.place, c.next.place) << c.what; break;
      default: EXPECT_EQ(after.score, c.next.score) << c.what; break;
    }
    // The repair replaces the damaged part alone. The offers in these cases carry no lap, so 55
    // can only be the value from before.
    if (!lapIsDamaged) EXPECT_EQ(after.bestLap, 55.0f) << c.what << ": the rest is kept";
  }
}

TEST_F(RaceRecordsTest, TheScreenTextsShowEachTypeInItsOwnTerms) {
  struct PlaceCase {
    int place;
    const char* text;
  };
  // The last digit picks the ending, except that 11, 12 and 13 take "th". 111 shows that the
  // exception goes by the last two digits, while 21, 22 and 23 return to "st", "nd" and "rd".
  for (const PlaceCase& c : {PlaceCase{1, "1st"}, {2, "2nd"}, {3, "3rd"}, {4, "4th"}, {11, "11th"}, {12, "12th"},
                             {13, "13th"}, {21, "21st"}, {22, "22nd"}, {23, "23rd"}, {100, "100th"}, {111, "111th"}})
    EXPECT_EQ(RecordBook::PlaceText(c.place), c.text);

  // The lap text depends on the record alone, but the result text also needs the race type, since
  // the same place reads as a position in one type and as a medal in another.
  struct Case {
    RaceType type;
    RaceRecord record;
    const char* lap;
    const char* result;
  };
  // Times read minutes, seconds, hundredths: 62.5 s is 01:02:50. A time trial has no place, so its
  // result repeats the lap. Drift turns place 2 into "Silver" and 4 into "No medal", and groups
  // the points by thousands. Scores are shown without decimals, 312.4 as 312, and a missing score
  // leaves the medal by itself.
  const Case cases[] = {
      {RaceType::Circuit, {}, "-", "-"},
      {RaceType::Circuit, {62.5f, 2, {}, ""}, "01:02:50", "2nd"},
      {RaceType::TimeTrial, {61.0f, {}, {}, ""}, "01:01:00", "01:01:00"},
      {RaceType::Elimination, {{}, 1, {}, ""}, "-", "1st"},
      {RaceType::SpeedTrap, {{}, 3, 312.4f, ""}, "-", "3rd  ·  312 trap speed"},
      {RaceType::Drift, {{}, 2, 523400.0f, ""}, "-", "Silver  ·  523,400 pts"},
      {RaceType::Drift, {{}, 4, 900.0f, ""}, "-", "No medal  ·  900 pts"},
      {RaceType::Drift, {{}, 1, {}, ""}, "-", "Gold"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RecordBook::LapText(c.record), c.lap) << c.result;
    EXPECT_EQ(RecordBook::ResultText(c.type, c.record), c.result);
  }
}

}  // namespace
}  // namespace game
