// The drift panel's lines, the drift status line and the drift results with
// their medal, fed by the game's drift scorer.
#include <gtest/gtest.h>

#include "engine/ui/graphic.h"
#include "src/race/drift_point_controller.h"
#include "tests/src/race_ui/hud_fixture.h"

namespace {

using game::DriftPointController;
using game::RaceState;
using game::RaceType;

// Writes figures into the player's drift scorer, or gives it frames to score, and reads back the
// texts and medal images the HUD makes of them. SetUp loads a drift race with the player alone and
// keeps that car's scorer. The tests run a little time between writing and looking, because the
// HUD picks the figures up as it updates.
class HudDriftTest : public hudtest::HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    // The factory is static and outlives the test, so it is kept here and put back in TearDown.
    // The install must come before LoadHud, so that the player's car gets its scorer as the race
    // loads.
    previous_ = game::RaceAdditions::driftPointController;
    game::InstallDriftPointController();
    LoadHud({.opponentTemplates = 0, .configure = [](game::RaceManager& r) { r._raceType = RaceType::Drift; }});
    scorer = player()->GetComponent<DriftPointController>();
    ASSERT_NE(scorer, nullptr);
    race()->SwitchRaceState(RaceState::Racing);
  }
  void TearDown() override {
    game::RaceAdditions::driftPointController = previous_;
    HudTest::TearDown();
  }
  static bool On(const engine::Ref<engine::Image>& image) { return image && image->enabled(); }

  DriftPointController* scorer = nullptr;
  game::RaceAdditions::Factory previous_;
};

TEST_F(HudDriftTest, ThePanelShowsTheTotalTheDriftInProgressAndAMultiplierFromTwo) {
  const game::DriftingUI& d = hud()->driftUI;
  Run(0.05f);
  EXPECT_EQ(TextOf(d.totalDriftPoints), "0 Pts");
  EXPECT_EQ(TextOf(d.currentDriftPoints), "");
  EXPECT_EQ(TextOf(d.driftMultiplier), "");
  EXPECT_EQ(TextOf(d.goldPoints), "500,000");
  EXPECT_EQ(TextOf(d.bronzePoints), "100,000");

  scorer->totalDriftPoints = 1234567.0f;
  // Points are rounded to whole numbers, so 2499.6 reads 2,500.
  scorer->currentDriftPoints = 2499.6f;
  Run(0.05f);
  EXPECT_EQ(TextOf(d.totalDriftPoints), "1,234,567 Pts");
  EXPECT_EQ(TextOf(d.currentDriftPoints), "+ 2,500 Pts");
  EXPECT_EQ(TextOf(d.driftMultiplier), "");
  scorer->driftMultiplier = 2;
  Run(0.05f);
  EXPECT_EQ(TextOf(d.driftMultiplier), "x 2");
}

TEST_F(HudDriftTest, ABankedDriftShowsInGreenForTwoSeconds) {
  DriftPointController::Frame frame;
  // 1/64 is exact in binary: 128 frames make exactly 2 s of drifting and the next 64 make 1 s
  // without, by which time the drift is banked.
  frame.deltaTime = 1.0f / 64.0f;
  frame.speed = 30.0f;
  scorer->drifting = true;
  for (int i = 0; i < 128; ++i) scorer->Score(frame);
  scorer->drifting = false;
  for (int i = 0; i < 64; ++i) scorer->Score(frame);
  Run(0.1f);
  const engine::Ref<engine::Text>& status = hud()->driftUI.driftStatus;
  EXPECT_EQ(TextOf(status), "+ 1,000");
  EXPECT_EQ(status->color, engine::Color::green);
  // With the 0.1 s already run this makes 2.1 s, just past the time the line stays.
  Run(2.0f);
  EXPECT_EQ(TextOf(status), "");
}

TEST_F(HudDriftTest, TheResultsShowTheFiguresAndOnlyTheMedalWon) {
  struct Case {
    float total;
    bool gold, silver, bronze;
  };
  const game::DriftResults& r = hud()->driftResults;
  // 500,000 and 100,000 lie exactly on the panel's gold and bronze figures and win those medals;
  // 99,999 still shows bronze.
  for (const Case& c : {Case{500000.0f, true, false, false}, Case{260000.0f, false, true, false},
                        Case{100000.0f, false, false, true}, Case{99999.0f, false, false, true}}) {
    scorer->totalDriftPoints = c.total;
    scorer->bestDrift = 6000.4f;
    scorer->longestDrift = 6.004f;
    race()->SwitchRaceState(RaceState::Complete);
    Run(0.6f);  // the standings write places every half second
    EXPECT_EQ(On(r.gold), c.gold) << c.total;
    EXPECT_EQ(On(r.silver), c.silver) << c.total;
    EXPECT_EQ(On(r.bronze), c.bronze) << c.total;
  }
  EXPECT_TRUE(Shown(hud()->driftResultsPanel));
  EXPECT_FALSE(Shown(hud()->raceResultsPanel));
  // The panel still holds the last case, so the total is 99,999; 6000.4 and 6.004 are rounded for
  // display.
  EXPECT_EQ(TextOf(r.totalPoints), "Total Points : 99,999");
  EXPECT_EQ(TextOf(r.bestDrift), "Best Drift : 6,000 pts");
  EXPECT_EQ(TextOf(r.longestDrift), "Longest Drift : 6.00 s");
  EXPECT_EQ(TextOf(r.driftRaceTime).rfind("Time : ", 0), 0u);
}

}  // namespace
