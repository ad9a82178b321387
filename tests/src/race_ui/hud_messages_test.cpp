// The message line's queue, countdown and fades, and which keys the panels take.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/time.h"
#include "tests/src/race_ui/hud_fixture.h"

namespace {

using game::RaceState;
using hudtest::HudTest;

const engine::Color kRed(1, 0, 0, 1);
const engine::Color kWhite(1, 1, 1, 1);

class HudMessagesTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    LoadHud({.opponentTemplates = 1, .configure = [](game::RaceManager& r) { r.showRaceInfoMessages = false; }});
  }
  engine::Text& line() { return *hud()->racingUI.raceInfo; }
  // Runs `seconds` and records the line's text whenever it changes.
  void Watch(float seconds) {
    for (int i = 0; i < int(seconds / 0.02f + 0.5f); ++i) {
      RunFrames(1, 0.02);
      now += 0.02f;
      if (shown.empty() || shown.back().first != line().text) shown.push_back({line().text, now});
      if (!line().text.empty()) colours[line().text] = line().color;
    }
  }
  float now = 0.0f;
  std::vector<std::pair<std::string, float>> shown;
  std::map<std::string, engine::Color> colours;
};

TEST_F(HudMessagesTest, QueuedMessagesFollowNewestFirstForTwoSecondsInWhite) {
  hud()->ShowRaceInfo("A", 3.0f, kRed);
  Watch(0.4f);
  hud()->ShowRaceInfo("B", 6.0f, kRed);
  Watch(0.4f);
  hud()->ShowRaceInfo("C", 1.0f, kRed);
  Watch(12.0f);
  std::vector<std::string> order;
  for (const auto& [text, at] : shown) order.push_back(text);
  ASSERT_EQ(order, (std::vector<std::string>{"A", "C", "B", ""}));
  // A: its own 3 s and half a second of fading; each queued one 2 s and the fade.
  EXPECT_NEAR(shown[1].second, 3.5f, 0.06f);
  EXPECT_NEAR(shown[2].second - shown[1].second, 2.5f, 0.06f);
  EXPECT_NEAR(shown[3].second - shown[2].second, 2.5f, 0.06f);
  EXPECT_EQ(colours["A"].r, 1.0f);
  EXPECT_EQ(colours["A"].g, 0.0f);
  EXPECT_EQ(colours["C"].g, 1.0f);
  EXPECT_EQ(colours["B"].g, 1.0f);
  EXPECT_TRUE(hud()->raceInfos.empty());
}

TEST_F(HudMessagesTest, ARedMessageShowsRedForItsTimeAndFadesInHalfASecond) {
  hud()->ShowRaceInfo("Careful", 5.0f, kRed);
  Watch(4.9f);
  EXPECT_EQ(line().text, "Careful");
  EXPECT_EQ(line().color, kRed);
  Watch(0.3f);
  EXPECT_EQ(line().text, "Careful");
  EXPECT_LT(line().color.a, 0.9f);
  Watch(0.4f);
  EXPECT_EQ(line().text, "");
}

TEST_F(HudMessagesTest, FadesStandStillWhileTimeIsStopped) {
  engine::Image& fade = *hud()->screenFade;
  Run(0.5f);
  const float partly = fade.color.a;
  EXPECT_NEAR(partly, 0.75f, 0.03f);  // the opening fade, 0.5 per second
  engine::Time::SetTimeScale(0.0f);
  Run(1.0f);
  EXPECT_EQ(fade.color.a, partly);
  engine::Time::SetTimeScale(1.0f);
  Run(2.0f);
  EXPECT_EQ(fade.color.a, 0.0f);

  // Fading in before a load stands still too: no load while time is stopped.
  engine::Time::SetTimeScale(0.0f);
  RunFrames(1, 0.02);
  hud()->ScreenFadeIn(1.0f, "Menu");
  Run(3.0f);
  EXPECT_EQ(Scene(), kSceneName);
  EXPECT_EQ(fade.color.a, 0.0f);
  engine::Time::SetTimeScale(1.0f);
}

TEST_F(HudMessagesTest, AFadeOutDoesNotStartOverAPartlyCoveredScreen) {
  engine::Image& fade = *hud()->screenFade;
  Run(2.2f);
  ASSERT_EQ(fade.color.a, 0.0f);
  fade.color.a = 0.3f;
  hud()->ScreenFadeOut(0.5f);
  Run(0.5f);
  EXPECT_EQ(fade.color.a, 0.3f);
  fade.color.a = 0.0f;
  hud()->ScreenFadeOut(0.5f);  // clear: it covers the screen and fades out
  RunFrames(1, 0.02);
  EXPECT_NEAR(fade.color.a, 0.99f, 0.001f);
}

TEST_F(HudMessagesTest, AtTheFinishOnlyTheFinishWordStaysOnTheRacePanel) {
  Run(6.5f);
  hud()->SetFinishedText("RACE COMPLETED");
  hud()->DisableRacePanelChildren();
  engine::GameObject* panel = hud()->racePanel.get();
  ASSERT_NE(panel, nullptr);
  for (int i = 0; i < panel->transform()->childCount(); ++i)
    EXPECT_FALSE(panel->transform()->GetChild(i)->gameObject()->activeSelf());
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(hud()->racingUI.finishedText->gameObject()->activeInHierarchy());
  EXPECT_EQ(TextOf(hud()->racingUI.finishedText), "RACE COMPLETED");
}

TEST_F(HudMessagesTest, TheCountdownLineFollowsTheRace) {
  std::vector<std::string> seen;
  for (int i = 0; i < 400; ++i) {
    RunFrames(1, 0.02);
    const std::string t = TextOf(hud()->racingUI.countdown);
    if (seen.empty() || seen.back() != t) seen.push_back(t);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"", "3", "2", "1", "GO!", ""}));
}

// The panel keys: only while a panel with buttons shows and the race is not
// running, so the arrows and Return keep driving during the race.
TEST_F(HudMessagesTest, KeysReachThePanelButtonsOnlyWhileAPanelShows) {
  Run(6.5f);
  ASSERT_EQ(race()->_raceState, RaceState::Racing);
  for (engine::KeyCode key : {engine::KeyCode::DownArrow, engine::KeyCode::UpArrow, engine::KeyCode::LeftArrow,
                              engine::KeyCode::RightArrow, engine::KeyCode::Space, engine::KeyCode::Return}) {
    Tap(key);
    EXPECT_EQ(Selected(), nullptr);
    EXPECT_FALSE(engine::EventSystem::ownsInput());
  }
  EXPECT_EQ(race()->_raceState, RaceState::Racing);  // the HUD's pause button was not pressed

  race()->PauseRace();
  RunFrames(1);
  EXPECT_TRUE(engine::EventSystem::ownsInput());
  ASSERT_NE(Selected(), nullptr);
  EXPECT_EQ(Selected()->name, "Resume");
  Tap(engine::KeyCode::DownArrow);
  EXPECT_EQ(Selected()->name, "Restart");
  Tap(engine::KeyCode::DownArrow);
  Tap(engine::KeyCode::DownArrow);  // nothing below Exit, and never the HUD under the panel
  EXPECT_EQ(Selected()->name, "Exit");
  Tap(engine::KeyCode::UpArrow);
  Tap(engine::KeyCode::UpArrow);
  EXPECT_TRUE(engine::EventSystem::focusVisible());
  Tap(engine::KeyCode::Escape);  // the panels leave Escape to the pause toggle
  EXPECT_EQ(race()->_raceState, RaceState::Paused);
  Tap(engine::KeyCode::Space);
  EXPECT_EQ(race()->_raceState, RaceState::Racing);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  RunFrames(1);
  EXPECT_EQ(Selected(), nullptr);
  EXPECT_FALSE(engine::EventSystem::ownsInput());
}

}  // namespace
