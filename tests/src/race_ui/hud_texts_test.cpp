// What the racing panel and the vehicle panel read in each kind of race.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/mathf.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/rect_transform.h"
#include "src/menus/stored_keys.h"
#include "src/race/rank_manager.h"
#include "tests/src/race_ui/hud_fixture.h"

namespace {

using game::RaceType;
using hudtest::HudTest;

// Loads small races of each type, lets the HUD run for a moment and compares the text it shows
// with literal lines. The table-driven test covers the racing panel at the start of a race; the
// tests after it set single values on the racer, the car or the stored prefs and look at the line,
// row, sign or needle that depends on them. Settings that shape the race go in through the
// configure callback or the prefs before loading, while values on a racer or car are set after
// LoadHud and need some frames to reach the screen.
struct TextsCase {
  const char* name;
  RaceType type;
  int opponents;
  int timeCheckpoints;
  int laps;  // set after spawning (spawning makes every race one lap)
  // Expected lines; "{R}" stands for the player's rank.
  const char* rank;
  const char* lap;
  const char* current;
  const char* total;
  const char* last;
  const char* best;
};

class HudTextsTest : public HudTest, public ::testing::WithParamInterface<TextsCase> {};

// Replaces the first mark only; a text without one, such as "Pos 1/1" or the empty line of Drift,
// comes back unchanged. The 3 is the length of "{R}".
std::string WithRank(std::string text, int rank) {
  if (auto at = text.find("{R}"); at != std::string::npos) text.replace(at, 3, std::to_string(rank));
  return text;
}

TEST_P(HudTextsTest, TheRacingPanelReadsAsTheRaceTypeSays) {
  const TextsCase& c = GetParam();
  LoadHud({.opponentTemplates = c.opponents,
           .timeCheckpoints = c.timeCheckpoints,
           .configure = [&c](game::RaceManager& r) {
             // The type and the racer count have to be in place before the racers spawn. The extra
             // one is the player, so 3 opponents read as "/4".
             r._raceType = c.type;
             r.totalRacers = c.opponents + 1;
           }});
  race()->totalLaps = c.laps;
  Run(1.0f);  // the standings have written the ranks; still before "GO!"
  ASSERT_NE(hud()->player(), nullptr);
  const game::RacingUI& r = hud()->racingUI;
  // The table doesn't fix the player's place, so the rank is read after the run and put into the
  // expected text.
  const int rank = player()->rank;
  EXPECT_EQ(TextOf(r.rank), WithRank(c.rank, rank));
  EXPECT_EQ(TextOf(r.lap), c.lap);
  EXPECT_EQ(TextOf(r.currentLapTime), c.current);
  EXPECT_EQ(TextOf(r.totalTime), c.total);
  EXPECT_EQ(TextOf(r.previousLapTime), c.last);
  EXPECT_EQ(TextOf(r.bestLapTime), c.best);
}

// Times read minutes, seconds, hundredths, so "00:10:00" is ten seconds. Checkpoints counts over
// the whole race: 5 on the track times 2 laps gives "CP 0/10", and its total and last lines stay
// empty. TimeTrial shows its lap without a total, and Drift shows no place.
INSTANTIATE_TEST_SUITE_P(
    RaceTypes, HudTextsTest,
    ::testing::Values(
        TextsCase{"Circuit", RaceType::Circuit, 3, 0, 1, "Pos {R}/4", "Lap 1/1", "Current 00:00:00",
                  "Total 00:00:00", "Last --:--:--", "Best --:--:--"},
        TextsCase{"LapKnockout", RaceType::LapKnockout, 3, 0, 3, "Pos {R}/4", "Lap 1/3", "Current 00:00:00",
                  "Total 00:00:00", "Last --:--:--", "Best --:--:--"},
        TextsCase{"SpeedTrap", RaceType::SpeedTrap, 2, 0, 1, "Pos {R}/3", "Lap 1/1", "Current 00:00:00",
                  "Total 00:00:00", "Last --:--:--", "Best --:--:--"},
        TextsCase{"TimeTrial", RaceType::TimeTrial, 0, 0, 1, "Pos 1/1", "Lap 1", "Current 00:00:00",
                  "Total 00:00:00", "Last --:--:--", "Best --:--:--"},
        TextsCase{"Checkpoints", RaceType::Checkpoints, 3, 5, 2, "Pos {R}/4", "CP 0/10", "Time : 00:10:00", "", "",
                  "Best --:--:--"},
        TextsCase{"Elimination", RaceType::Elimination, 3, 0, 1, "Pos {R}/4", "Lap 1/1", "Time : 00:30:00",
                  "Total 00:00:00", "Last --:--:--", "Best --:--:--"},
        TextsCase{"Drift", RaceType::Drift, 0, 0, 1, "", "Lap 1/1", "Time 00:00:00", "Total 00:00:00",
                  "Last --:--:--", "Best --:--:--"},
        TextsCase{"OneRacer", RaceType::Circuit, 0, 0, 1, "Pos 1/1", "Lap 1/1", "Current 00:00:00",
                  "Total 00:00:00", "Last --:--:--", "Best --:--:--"}),
    [](const ::testing::TestParamInfo<TextsCase>& info) { return std::string(info.param.name); });

TEST_F(HudTest, ATimeTrialOnItsThirdLapShowsTheLapAloneAndTheLastLap) {
  LoadHud({.opponentTemplates = 0, .configure = [](game::RaceManager& r) { r._raceType = RaceType::TimeTrial; }});
  player()->lap = 3;
  player()->prevLapTime = "01:02:03";
  Run(0.1f);
  EXPECT_EQ(TextOf(hud()->racingUI.lap), "Lap 3");
  EXPECT_EQ(TextOf(hud()->racingUI.previousLapTime), "Last 01:02:03");
}

TEST_F(HudTest, TheBestLineShowsOnlyAUsableStoredRecord) {
  struct Case {
    bool withSeconds;
    float seconds;
    const char* expected;
  };
  // The record is stored twice, as text and as seconds, and the text is there in every case. The
  // seconds decide: absent, zero or negative gives dashes, and only the positive 83.2 (1 minute
  // 23.20) shows the record. The separate flag tells an absent key from a stored 0.
  for (const Case& c : {Case{false, 0, "Best --:--:--"}, Case{true, 0.0f, "Best --:--:--"},
                        Case{true, -81.46f, "Best --:--:--"}, Case{true, 83.2f, "Best 01:23:20"}}) {
    StoredPrefs();
    game::stored::BestTime(kSceneName).Set("01:23:20");
    if (c.withSeconds) game::stored::BestTimeFloat(kSceneName).Set(c.seconds);
    // Loaded anew for each case, after the prefs are written, so the HUD starts with that case's
    // record.
    LoadHud({.opponentTemplates = 1});
    Run(0.1f);
    EXPECT_EQ(TextOf(hud()->racingUI.bestLapTime), c.expected) << c.seconds;
  }
}

TEST_F(HudTest, OneRacerShowsNoStandingsRows) {
  LoadHud({.opponentTemplates = 0, .configure = [](game::RaceManager& r) { r.totalRacers = 1; }});
  Run(1.0f);
  // The position text's parent is the row itself, so this checks the row's own switch and not just
  // an empty text.
  for (const game::RacerInfoUI& row : hud()->racingUI.inRaceStandings)
    EXPECT_FALSE(row.position->transform()->parent()->gameObject()->activeSelf());
  EXPECT_EQ(TextOf(hud()->racingUI.rank), "Pos 1/1");
}

// Standings rows keep their place numbers; the names move, the player's in green.
TEST_F(HudTest, ThePlayersRowIsGreenAndMovesWithTheStandings) {
  LoadHud({.opponentTemplates = 2, .configure = [](game::RaceManager& r) {
             r._raceType = RaceType::SpeedTrap;
             r.totalRacers = 3;
           }});
  Run(6.5f);  // racing after "GO!"
  const auto& rows = hud()->racingUI.inRaceStandings;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(rows[size_t(i)].position->transform()->parent()->gameObject()->activeSelf());
  EXPECT_FALSE(rows[3].position->transform()->parent()->gameObject()->activeSelf());

  // rfind with start 0 matches only at the beginning of the text. The " [" after the name keeps a
  // racer called "Ann" from matching a row for "Anna". Gives -1 when no row has the player, which
  // the ASSERTs on the row number catch.
  auto rowOfPlayer = [&]() {
    for (int i = 0; i < 3; ++i)
      if (TextOf(rows[size_t(i)].name).rfind(player()->racerDetails.racerName + " [", 0) == 0) return i;
    return -1;
  };
  std::vector<game::Statistics*> others = opponents();
  // In a speed trap the higher record ranks first: 187 beats 120 and 90, so the player is in row
  // 0. Raising the others to 300 and 250 leaves 187 third, in row 2.
  player()->speedRecord = 187.0f;
  others[0]->speedRecord = 120.0f;
  others[1]->speedRecord = 90.0f;
  // The rows follow the records only as frames run, so they are read after 0.6 s and not straight
  // after the assignment.
  Run(0.6f);
  ASSERT_EQ(rowOfPlayer(), 0);
  EXPECT_EQ(TextOf(rows[0].name), player()->racerDetails.racerName + " [187 KMH]");
  EXPECT_EQ(TextOf(rows[1].name), others[0]->racerDetails.racerName + " [120 KMH]");
  others[0]->speedRecord = 300.0f;
  others[1]->speedRecord = 250.0f;
  Run(0.6f);
  ASSERT_EQ(rowOfPlayer(), 2);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(TextOf(rows[size_t(i)].position), std::to_string(i + 1));
    // Row 0 was the player's a moment ago, so this also checks that a row the player has left
    // turns white again.
    const engine::Color want = i == 2 ? engine::Color(0, 1, 0, 1) : engine::Color(1, 1, 1, 1);
    EXPECT_EQ(rows[size_t(i)].name->color, want) << i;
    EXPECT_EQ(rows[size_t(i)].position->color, want) << i;
  }
}

TEST_F(HudTest, WrongWayShowsTheSignOnlyWhileTheFlagIsUp) {
  LoadHud({.opponentTemplates = 1});
  Run(0.1f);
  player()->SetEnabled(false);  // the flag stays as set here
  player()->goingWrongway = true;
  Run(0.04f);
  EXPECT_EQ(TextOf(hud()->racingUI.wrongwayText), "Wrong Way!");
  EXPECT_TRUE(hud()->racingUI.wrongwayImage->enabled());
  player()->goingWrongway = false;
  // Lowering the flag has to undo both halves of the sign: the text becomes empty and the image
  // component is disabled.
  Run(0.04f);
  EXPECT_EQ(TextOf(hud()->racingUI.wrongwayText), "");
  EXPECT_FALSE(hud()->racingUI.wrongwayImage->enabled());
}

TEST_F(HudTest, SpeedGearAndNeedleFollowTheKitCar) {
  LoadHud({.opponentTemplates = 0});
  auto* car = player()->GetComponent<racetest::TestCar>();
  ASSERT_NE(car, nullptr);
  const game::VehicleUI& v = hud()->vehicleUI;
  struct Case {
    float speed;
    const char* text;
    float needle;
  };
  // 20 degrees at rest, a full sweep from 220 / 0.85 = 258.8 up.
  for (const Case& c : {Case{0, "0KPH", -20}, Case{120, "120KPH", -20 + 240 * 120 / 220.0f * 0.85f},
                        Case{129.41176f, "129KPH", 100}, Case{300, "300KPH", 220}}) {
    car->speed = c.speed;
    car->gear = 3;
    Run(0.04f);
    EXPECT_EQ(TextOf(v.currentSpeed), c.text);
    EXPECT_EQ(TextOf(v.currentGear), "3");
    EXPECT_NEAR(v.needleRotation, c.needle, 0.01f);
    // The needle turns by minus that angle: its left-pointing bar now points along it.
    const engine::Vector3 tip = v.needle->transform()->localRotation() * engine::Vector3(-1, 0, 0);
    // Turning (-1, 0) by minus the angle gives (-cos, sin). At 100 degrees that is about (0.17,
    // 0.98), nearly upright, and at -20 it is about (-0.94, -0.34), left and a little down.
    const float angle = c.needle * engine::Mathf::Deg2Rad;
    EXPECT_NEAR(tip.x, -std::cos(angle), 1e-3f) << c.speed;
    EXPECT_NEAR(tip.y, std::sin(angle), 1e-3f) << c.speed;
  }
}

TEST_F(HudTest, TheSecondCarShowsItsSpeedRoundedOnThePanelAndUnroundedOnTheDashboard) {
  LoadHud({.opponentTemplates = 0, .playerIsSecondCar = true});
  auto* car = player()->GetComponent<racetest::TestSecondCar>();
  ASSERT_NE(car, nullptr);
  car->unit = "KMH";
  // Chosen so that rounding and cutting off differ: 119.6 rounds to 120, where cutting off would
  // show 119. The dashboard keeps the decimal.
  car->speed = 119.6f;
  // Made after LoadHud, so the dashboard text has to be picked up while frames run and can't
  // depend on having been there at load.
  engine::GameObject* dash = engine::GameObject::Create("3DSpeedText");
  dash->transform()->SetParent(player()->transform(), false);
  auto* mesh = dash->AddComponent<engine::TextMesh>();
  Run(0.04f);
  EXPECT_EQ(TextOf(hud()->vehicleUI.currentSpeed), "120KMH");
  EXPECT_EQ(mesh->text, "119.6KMH");
}

}  // namespace
