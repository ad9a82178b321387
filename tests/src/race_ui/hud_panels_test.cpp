// Panels by race state, results, knock-out timing and the ways out of a race.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "src/menus/stored_keys.h"
#include "src/race/rank_manager.h"
#include "tests/src/race_ui/hud_fixture.h"

namespace {

using game::RaceState;
using hudtest::HudTest;

// Puts a race into its states, or presses the HUD's ways out, and checks the panels, result rows,
// stored values and active scene that follow. The tests load their own track through LoadHud, and
// those that pause or knock out the player first run 6.5 s so that the race is under way. Leaving
// with a fade takes effect only after enough time has run, so those tests measure the fade as well
// as the scene it ends in.
TEST_F(HudTest, EachRaceStateShowsItsPanels) {
  LoadHud({.opponentTemplates = 1});
  game::RaceUI& ui = *hud();
  struct Case {
    RaceState state;
    bool grid, race, pause, complete, replay;
  };
  // The fail panel stays hidden: a knock-out shows it later (below).
  for (const Case& c : {Case{RaceState::StartingGrid, true, false, false, false, false},
                        Case{RaceState::Racing, false, true, false, false, false},
                        Case{RaceState::Paused, false, false, true, false, false},
                        Case{RaceState::Complete, false, false, false, true, false},
                        Case{RaceState::Replay, false, false, false, false, true},
                        Case{RaceState::KnockedOut, false, false, false, false, false}}) {
    // No frame runs between the switch and the checks: the panels have to change within the call
    // itself.
    race()->SwitchRaceState(c.state);
    const std::string name(game::RaceStateName(c.state));
    EXPECT_EQ(Shown(ui.startingGridPanel), c.grid) << name;
    EXPECT_EQ(Shown(ui.racePanel), c.race) << name;
    EXPECT_EQ(Shown(ui.pausePanel), c.pause) << name;
    EXPECT_EQ(Shown(ui.raceCompletePanel), c.complete) << name;
    EXPECT_EQ(Shown(ui.replayPanel), c.replay) << name;
    EXPECT_FALSE(Shown(ui.failRacePanel)) << name;
  }
  // A fail panel already shown stays through a knock-out and goes with the next state.
  ui.failRacePanel->SetActive(true);
  race()->SwitchRaceState(RaceState::KnockedOut);
  EXPECT_TRUE(Shown(ui.failRacePanel));
  race()->SwitchRaceState(RaceState::Racing);
  EXPECT_FALSE(Shown(ui.failRacePanel));
}

TEST_F(HudTest, ACompletedModeRaceRaisesItsUnlockCounterUpToFour) {
  // The mode comes from the stored prefs here and not from a configure step, so they must be
  // written before the track loads.
  StoredPrefs({{"RaceType", std::string("LapKnockout")}, {"LapKnockoutUnlocked", 2}, {"DriftUnlocked", 2}});
  LoadHud({.opponentTemplates = 1});
  std::vector<int> seen;
  // Each switch to Complete counts, even from Complete itself: the stored 2 becomes 3, then 4, and
  // the last two switches leave it at 4.
  for (int i = 0; i < 4; ++i) {
    race()->SwitchRaceState(RaceState::Complete);
    seen.push_back(game::stored::LapKnockoutUnlocked.Get());
  }
  EXPECT_EQ(seen, (std::vector<int>{3, 4, 4, 4}));
  EXPECT_EQ(game::stored::DriftUnlocked.Get(), 2);  // another mode's counter stays
}

TEST_F(HudTest, ResultsReadRunningUntilARacerFinishes) {
  LoadHud({.opponentTemplates = 2});
  Run(1.0f);
  game::Statistics* other = opponents()[0];
  other->bestLapTime = "";
  race()->SwitchRaceState(RaceState::Complete);
  Run(0.04f);
  // Finds a row by the racer's name instead of a fixed index, since the order of the rows is not
  // what is tested. It returns null when no row carries the name.
  auto rowOf = [&](const game::Statistics* s) -> const game::RacerInfoUI* {
    for (const game::RacerInfoUI& row : hud()->raceResults)
      if (TextOf(row.name) == s->racerDetails.racerName) return &row;
    return nullptr;
  };
  const game::RacerInfoUI* row = rowOf(other);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(TextOf(row->totalTime), "Running...");
  EXPECT_EQ(TextOf(row->bestLapTime), "--:--:--");
  EXPECT_EQ(TextOf(row->vehicleName), other->racerDetails.vehicleName);
  EXPECT_EQ(TextOf(row->position), std::to_string(other->rank));
  EXPECT_EQ(row->name->color, engine::Color(1, 1, 1, 1));
  ASSERT_NE(rowOf(player()), nullptr);
  EXPECT_EQ(rowOf(player())->name->color, engine::Color(0, 1, 0, 1));
  other->finishedRace = true;
  other->bestLapTime = "01:31:25";
  opponents()[1]->knockedOut = true;
  Run(0.04f);
  // Looked up afresh, as the finish and the knock-out may have moved the racer to another row.
  row = rowOf(other);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(TextOf(row->totalTime), other->totalRaceTime);
  EXPECT_EQ(TextOf(row->totalTime).size(), 8u);  // mm:ss:hh
  EXPECT_EQ(TextOf(row->bestLapTime), "01:31:25");
  ASSERT_NE(rowOf(opponents()[1]), nullptr);
  EXPECT_EQ(TextOf(rowOf(opponents()[1])->totalTime), "Knocked Out");
}

TEST_F(HudTest, AKnockedOutPlayerSeesTheWordAtOnceThenTheFailPanelThenTheBanner) {
  LoadHud({.opponentTemplates = 1});
  Run(6.5f);
  race()->KnockoutRacer(player());
  game::RaceUI& ui = *hud();
  EXPECT_EQ(TextOf(ui.racingUI.finishedText), "KNOCKED OUT");
  EXPECT_FALSE(TextOf(ui.failTitle).empty());
  EXPECT_FALSE(Shown(ui.failRacePanel));
  // The panel is due about 3.5 s after the knock-out: still hidden at 3.44 s, shown at 3.44 + 0.08
  // = 3.52 s.
  Run(3.44f);
  EXPECT_FALSE(Shown(ui.failRacePanel));
  Run(0.08f);
  EXPECT_TRUE(Shown(ui.failRacePanel));
  EXPECT_TRUE(ui.IsInvoking("FailLevelAds"));
  // The pending call outlasts the panel's arrival by about half a second: it still waits at 3.52 +
  // 0.48 = 4.00 s and is gone at 4.06 s.
  Run(0.48f);
  EXPECT_TRUE(ui.IsInvoking("FailLevelAds"));
  Run(0.06f);
  EXPECT_FALSE(ui.IsInvoking("FailLevelAds"));
}

TEST_F(HudTest, RestartFromThePauseResumesTimeSoTheFadeRunsThenReloads) {
  LoadHud({.opponentTemplates = 1});
  Run(6.5f);
  race()->PauseRace();
  ASSERT_EQ(engine::Time::timeScale(), 0.0f);
  hud()->Restart();
  // Checked before any frame runs, so Restart itself must set time going again. Fades stand still
  // at time scale 0, and the reload waits for the fade.
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_EQ(race()->_raceState, RaceState::Racing);
  Run(0.5f);
  EXPECT_NEAR(hud()->screenFade->color.a, 0.5f, 0.05f);  // 2 x 0.5 per second
  EXPECT_EQ(Scene(), kSceneName);
  Run(0.6f);
  EXPECT_EQ(Scene(), kSceneName);  // loaded again: a fresh HUD fading in
  // At 1 per second the screen is covered about 1.0 s after Restart, and 1.1 s have run. The new
  // HUD has then cleared for some 0.1 s at 0.5 per second, which leaves about 0.95. The HUD is
  // fetched again here because the reload replaced the earlier one.
  EXPECT_GT(hud()->screenFade->color.a, 0.9f);
}

TEST_F(HudTest, NextLevelAndHomeBothHandTheGarageItsModeScreen) {
  for (bool home : {false, true}) {
    // Renewed on each pass, so that the flags checked after GoToHome are its own and not left over
    // from NextLevel.
    StoredPrefs();
    LoadHud({.opponentTemplates = 1});
    Run(0.1f);
    if (home)
      hud()->GoToHome();
    else
      hud()->NextLevel();
    // Both flags are already set when the call returns, before the fade has run and the menu scene
    // has loaded.
    EXPECT_TRUE(game::stored::GoToNextLevel.IsSet()) << home;
    EXPECT_TRUE(game::stored::GoToModeNow.IsSet()) << home;
    Run(1.2f);
    EXPECT_EQ(Scene(), "Menu") << home;
  }
}

TEST_F(HudTest, HomeFadesAtThreeAndAHalfAndLoadsAboutAThirdOfASecondLater) {
  LoadHud({.opponentTemplates = 1});
  Run(2.5f);  // the opening fade is over
  hud()->GoToHome();
  RunFrames(5, 0.02);
  const float partly = hud()->screenFade->color.a;
  // If this call took over, the race would load again in place of the menu, and the loop below
  // would run to its 2 s limit.
  hud()->Restart();  // a second button during the fade changes nothing
  RunFrames(1, 0.02);
  EXPECT_GT(hud()->screenFade->color.a, partly);
  // Five frames and one more at 0.02 s have passed since GoToHome.
  float elapsed = 0.12f;
  while (Scene() != "Menu" && elapsed < 2.0f) {
    RunFrames(1, 0.02);
    elapsed += 0.02f;
  }
  // At 3.5 per second a frame of 0.02 s adds 0.07, so 14 frames reach 0.98 and the 15th covers the
  // screen, at 0.30 s. The tolerance allows two frames either way.
  EXPECT_NEAR(elapsed, 0.3f, 0.041f);
}

TEST_F(HudTest, ExitWithoutAFadeCompletesTheRaceAndLeavesAtOnce) {
  LoadHud({.opponentTemplates = 1});
  hud()->fadeOnExit = false;
  Run(6.5f);
  race()->PauseRace();
  hud()->Exit();
  EXPECT_EQ(race()->_raceState, RaceState::Complete);
  // A single frame is enough for the scene to change, where a fade would need many.
  RunFrames(1);
  EXPECT_EQ(Scene(), "Menu");
}

}  // namespace

namespace {

TEST_F(HudTest, TheStartingGridListsTheRacersAndItsStartButtonBeginsTheCountdown) {
  LoadHud({.opponentTemplates = 2, .configure = [](game::RaceManager& r) {
             r.showStartingGrid = true;
             // The player and the two opponents, which fill the first three rows of the grid and
             // leave the fourth blank.
             r.totalRacers = 3;
           }});
  Run(0.6f);
  ASSERT_EQ(race()->_raceState, RaceState::StartingGrid);
  game::RaceUI& ui = *hud();
  EXPECT_TRUE(Shown(ui.startingGridPanel));
  for (int i = 0; i < 3; ++i) {
    // Rows and ranks both count from 0, so row i shows the racer that RacerAt(i) returns.
    game::Statistics* racer = game::RankManager::instance->RacerAt(i);
    ASSERT_NE(racer, nullptr);
    EXPECT_EQ(TextOf(ui.startingGrid[size_t(i)].name), racer->racerDetails.racerName);
    EXPECT_EQ(TextOf(ui.startingGrid[size_t(i)].vehicleName), racer->racerDetails.vehicleName);
  }
  EXPECT_EQ(TextOf(ui.startingGrid[3].name), "");
  // The grid is a screen with one button: keys reach it at once.
  ASSERT_NE(Selected(), nullptr);
  EXPECT_EQ(Selected()->name, "Start");
  Tap(engine::KeyCode::Space);
  // The state is Racing as soon as the grid is left, although the countdown has not shown its
  // first number yet.
  EXPECT_EQ(race()->_raceState, RaceState::Racing);
  EXPECT_FALSE(Shown(ui.startingGridPanel));
  EXPECT_TRUE(Shown(ui.infoPanel));
  // Waits for the first countdown text however long it takes, but gives up after 250 frames so
  // that a countdown that never comes fails the check below.
  for (int frame = 0; frame < 250 && TextOf(ui.racingUI.countdown).empty(); ++frame) RunFrames(1);
  EXPECT_EQ(TextOf(ui.racingUI.countdown), "3");
}

}  // namespace
