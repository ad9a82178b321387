// The main menu's reward panels as the menu gets them: the daily payouts day
// by day through the claim button (both the record and the day's coins, the
// sixth and later claims paying as the fifth, a restart paying the scene's
// value), the coin labels, the timed gifts that pay nothing, and the keys and
// pad that open, use and close the panels.
#include "content/scenes/rewards_panels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "content/content.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input_backend.h"
#include "engine/platform/platform.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_system.h"
#include "packages/rewards/daily_rewards.h"
#include "packages/rewards/rewards_clock.h"
#include "packages/rewards/timed_rewards.h"
#include "src/menus/share_menu.h"
#include "src/menus/stored_keys.h"
#include "tests/support/engine_fixture.h"

namespace {

namespace stored = game::stored;
using engine::GameObject;
using engine::KeyCode;

constexpr std::int64_t kDay = 24 * 3600;

class RewardsPanelsTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
    engine::Input::Reset();
    engine::EventSystem::Reset();
    rewards::RewardsClock::Override([this] { return now; });
    runtime.AddSystem(&input);
    runtime.AddSystem(&ui);
    Load();
  }
  void TearDown() override {
    rewards::RewardsClock::UseSystem();
    runtime.RemoveSystem(&ui);
    runtime.RemoveSystem(&input);
  }

  // The menu's canvas with its two coin labels and the panels: a fresh scene
  // each time, as the menu is after a restart.
  void Load() {
    engine::SceneManager::Register("PanelsTest", [this](engine::Scene& scene) {
      engine::Canvas* canvas = engine::UiFactory::CreateCanvas("MenuCanvas");
      canvas->matchWidthOrHeight = 1.0f;
      labels[0] = engine::UiFactory::CreateText(canvas->transform(), "CoinsA", "0");
      labels[1] = engine::UiFactory::CreateText(canvas->transform(), "CoinsB", "0");
      made = content::AddShareAndRewards(scene, canvas->gameObject(), {labels[0], labels[1]});
    });
    ASSERT_TRUE(runtime.LoadSceneNow("PanelsTest"));
    RunFrames(2);
  }
  void Tap(KeyCode key) {
    engine::Input::scriptedBackend()->TapKey(key);
    RunFrames(2);
  }
  void PadTap(engine::PadButton button) {
    engine::Input::scriptedBackend()->SetPadButton(int(button), true);
    RunFrames(1);
    engine::Input::scriptedBackend()->SetPadButton(int(button), false);
    RunFrames(1);
  }
  static GameObject* Selected() { return engine::EventSystem::currentSelectedGameObject(); }
  engine::Button* DailyClaim() const { return made.daily->claimButton.get(); }

  std::int64_t now = 1'800'000'000;
  engine::InputSystem input;
  engine::UiSystem ui;
  content::RewardsPanels made;
  engine::Text* labels[2] = {};
};

TEST_F(RewardsPanelsTest, EachDayPaysItsRecordAndTheDaysCoinsAndAfterTheFifthDayTheFifthDaysCoins) {
  struct Day {
    int record, dayCoins;
  } days[] = {{100, 500},  {150, 1000}, {200, 1700}, {300, 2500},
              {400, 3000}, {500, 3000}, {1000, 3000}};
  int wallet = 0;
  for (const Day& d : days) {
    SCOPED_TRACE(stored::DailyRewardDay.Get());
    made.dailyButton->Press();
    ASSERT_TRUE(made.dailyPanel->activeSelf());
    ASSERT_TRUE(DailyClaim()->interactable);
    DailyClaim()->Press();
    wallet += d.record + d.dayCoins;
    EXPECT_EQ(stored::UserCoins.Get(), wallet);
    EXPECT_EQ(labels[0]->text, std::to_string(wallet));
    EXPECT_EQ(labels[1]->text, std::to_string(wallet));
    EXPECT_FALSE(DailyClaim()->interactable);
    now += kDay;
    RunFrames(1);
  }
  EXPECT_EQ(stored::DailyRewardDay.Get(), 8);
  EXPECT_EQ(stored::LastReward.Get(), 7);
  EXPECT_EQ(stored::LastRewardTime.Get(), std::to_string(now - kDay));

  // After a restart the counter is past the table: the scene's own value
  // (500) pays, with the week's list started over.
  Load();
  made.dailyButton->Press();
  DailyClaim()->Press();
  EXPECT_EQ(stored::UserCoins.Get(), wallet + 100 + 500);
}

TEST_F(RewardsPanelsTest, ATimedGiftIsPickedOnceEveryFourHoursAndPaysNoCoins) {
  stored::UserCoins.Set(700);
  made.timedButton->Press();
  ASSERT_TRUE(made.timedPanel->activeSelf());
  ASSERT_EQ(made.timed->claimButtons.size(), 3u);
  made.timed->claimButtons[2]->Press();
  EXPECT_EQ(stored::TimedRewardsTime.Get(), std::to_string(now));
  RunFrames(1);
  EXPECT_FALSE(made.timed->claimButtons[0]->interactable);
  made.timed->claimButtons[0]->Press();  // dim: nothing happens
  EXPECT_EQ(stored::TimedRewardsTime.Get(), std::to_string(now));
  EXPECT_EQ(stored::UserCoins.Get(), 700);
  now += 4 * 3600;
  RunFrames(1);
  EXPECT_TRUE(made.timed->claimButtons[0]->interactable);
}

TEST_F(RewardsPanelsTest, KeysOpenThePanelClaimAndCloseItWithTheFocusShownWhereItIs) {
  engine::EventSystem::SetSelectedGameObject(made.dailyButton->gameObject());
  Tap(KeyCode::Return);
  ASSERT_TRUE(made.dailyPanel->activeSelf());
  EXPECT_EQ(Selected(), DailyClaim()->gameObject());
  Tap(KeyCode::Return);
  EXPECT_EQ(stored::UserCoins.Get(), 100 + 500);
  // The claim went dim; the focus is on Close, which Escape presses too.
  EXPECT_EQ(Selected()->name, "CloseButton");
  Tap(KeyCode::Escape);
  EXPECT_FALSE(made.dailyPanel->activeSelf());
  EXPECT_EQ(Selected(), made.dailyButton->gameObject());

  // Reopened with nothing to claim, the panel starts on Close; the arrows
  // stay inside it.
  Tap(KeyCode::Return);
  ASSERT_TRUE(made.dailyPanel->activeSelf());
  EXPECT_EQ(Selected()->name, "CloseButton");
  Tap(KeyCode::LeftArrow);
  Tap(KeyCode::DownArrow);
  EXPECT_EQ(Selected()->name, "CloseButton");
  Tap(KeyCode::Return);
  EXPECT_FALSE(made.dailyPanel->activeSelf());

  // The pad: right to the timed gifts, A opens them and picks the first.
  engine::Input::scriptedBackend()->SetPadConnected(true);
  engine::EventSystem::SetSelectedGameObject(made.dailyButton->gameObject());
  PadTap(engine::PadButton::DPadRight);
  EXPECT_EQ(Selected(), made.timedButton->gameObject());
  PadTap(engine::PadButton::A);
  ASSERT_TRUE(made.timedPanel->activeSelf());
  EXPECT_EQ(Selected()->name, "Gift1");
  PadTap(engine::PadButton::A);
  EXPECT_EQ(stored::TimedRewardsTime.Get(), std::to_string(now));
  EXPECT_EQ(Selected()->name, "CloseButton");
}

TEST_F(RewardsPanelsTest, TheShareButtonPutsTheTextOnTheClipboardAndShowsTheNotice) {
  engine::Platform::SetClipboardText("");
  made.shareButton->Press();
  RunFrames(1);
  EXPECT_EQ(engine::Platform::clipboardText(), made.share->SharedText());
  EXPECT_TRUE(made.toast->activeSelf());
}

}  // namespace
