// The switch beside each upgrade shop that lets bought levels tune the car in
// races: on every shop, reached by the keys like the shop's other widgets,
// stored at once, and shown alike by the other shops.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/content.h"
#include "content/scenes/garage_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input_backend.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_system.h"
#include "src/ads/ads_manager.h"
#include "src/menus/upgrade_shop.h"
#include "src/menus/upgrade_tuning_toggle.h"
#include "src/vehicles/upgrade_tuning.h"
#include "tests/content/garage_fixture.h"

namespace {

using engine::GameObject;
using engine::KeyCode;

class UpgradeTuningSwitchTest : public testsupport::GarageTest {
 protected:
  void SetUp() override {
    GarageTest::SetUp();
    OpenGarage();
  }
  void TapPadB() {
    engine::Input::scriptedBackend()->SetPadConnected(true);
    engine::Input::scriptedBackend()->SetPadButton(1, true);
    RunFrames(1);
    engine::Input::scriptedBackend()->SetPadButton(1, false);
    RunFrames(2);
  }
  // Opens shop `i` (engine, gearbox, nitro) as its button on the home panel does.
  static void Open(int i) {
    if (i == 0) engine::FindObjectOfType<game::EngineManager>()->UpGradeEngineBtn();
    if (i == 1) engine::FindObjectOfType<game::GearBoxManager>()->GearBoxBtn();
    if (i == 2) engine::FindObjectOfType<game::NitroManager>()->NitroBtn();
  }
  static void Close(int i) {
    if (i == 0) engine::FindObjectOfType<game::EngineManager>()->BackToMainMenu();
    if (i == 1) engine::FindObjectOfType<game::GearBoxManager>()->BackToMainMenu();
    if (i == 2) engine::FindObjectOfType<game::NitroManager>()->BackToMainMenu();
  }
  // The switch of the shop on screen.
  static engine::Toggle* ShownSwitch() {
    for (game::UpgradeTuningToggle* s : engine::FindObjectsOfType<game::UpgradeTuningToggle>())
      if (s->gameObject()->activeInHierarchy()) return s->toggle.get();
    return nullptr;
  }
};

TEST_F(UpgradeTuningSwitchTest, EveryShopShowsTheSwitchWithItsLineOffUntilChosen) {
  EXPECT_EQ(engine::FindObjectsOfType<game::UpgradeTuningToggle>(true).size(), 3u);
  for (int shop = 0; shop < 3; ++shop) {
    SCOPED_TRACE(shop);
    Open(shop);
    RunFrames(2);
    engine::Toggle* toggle = ShownSwitch();
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isOn());
    bool explained = false;
    for (engine::Text* t : toggle->transform()->parent()->gameObject()->GetComponentsInChildren<engine::Text>())
      explained = explained || t->text == "Bought levels tune this car in races";
    EXPECT_TRUE(explained);
    // The pad's B leaves the shop for the garage's home panel, as before.
    TapPadB();
    EXPECT_EQ(ShownSwitch(), nullptr);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), content::kGarageSceneName);
  }
  EXPECT_FALSE(game::UpgradesTuneCar());
  EXPECT_FALSE(engine::Prefs::HasKey("UpgradesTuneCar")) << "looking stores nothing";
}

TEST_F(UpgradeTuningSwitchTest, TheKeysReachTheSwitchInEachShopAndEveryShopShowsWhatWasChosen) {
  bool on = false;
  for (int shop = 0; shop < 3; ++shop) {
    SCOPED_TRACE(shop);
    Open(shop);
    RunFrames(2);
    engine::Toggle* toggle = ShownSwitch();
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->isOn(), on) << "the choice made in another shop";
    // Down to the shop's DONE, then left to the switch beside it.
    for (int i = 0; i < 4 && Selected() != "Done"; ++i) Tap(KeyCode::DownArrow);
    ASSERT_EQ(Selected(), "Done");
    Tap(KeyCode::LeftArrow);
    ASSERT_EQ(Selected(), "TuningToggle");
    Tap(KeyCode::Return);
    on = !on;
    EXPECT_EQ(toggle->isOn(), on);
    EXPECT_EQ(game::UpgradesTuneCar(), on);
    EXPECT_EQ(engine::Prefs::GetInt("UpgradesTuneCar", -1), on ? 1 : 0);
    Tap(KeyCode::RightArrow);
    EXPECT_EQ(Selected(), "Done");
    Tap(KeyCode::Return);
    EXPECT_EQ(ShownSwitch(), nullptr) << "DONE closed the shop";
  }
}

TEST_F(UpgradeTuningSwitchTest, AClickOnTheSwitchFlipsIt) {
  Open(1);
  RunFrames(2);
  engine::ScriptedInputBackend& in = *engine::Input::scriptedBackend();
  // The switch's box, low on the left of the gearbox's card, in a 1280x720 window.
  in.SetMousePosition({336, 67});
  in.PressMouseButton(0);
  RunFrames(1);
  in.ReleaseMouseButton(0);
  RunFrames(2);
  EXPECT_TRUE(ShownSwitch()->isOn());
  EXPECT_TRUE(game::UpgradesTuneCar());
}

}  // namespace
