// The steering choice of the second car package's cars: the settings screen
// (wheel, buttons, or tilt for the run) and the in-race switch between wheel
// and buttons, each with what it keeps and what it shows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_store.h"
#include "packages/second_car/second_car_settings.h"
#include "src/control/setting_controller.h"
#include "src/control/swith_controlbtn.h"
#include "src/menus/stored_keys.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::GameObject;
using secondcar::MobileControlKind;
using secondcar::SecondCarSettings;
namespace stored = game::stored;

// Builds small settings and race scenes around the two controllers, calls their methods as the
// buttons would, and compares three things: the choice kept in the preferences, the static control
// kind the cars use, and which parts are shown. The controllers meet only through the kept choice
// and that static kind, so both are reset for each test. A scene has to be opened before its
// controller pointer can be used, and opening it again replaces that pointer.
class WheelCarControlsTest : public testsupport::EngineTest {
 protected:
  // The empty in-memory store means no choice has been kept when a test begins. The control kind
  // is static, so it is put back both here and in TearDown.
  void SetUp() override {
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
    SecondCarSettings::mobileControls = MobileControlKind::TouchScreen;
  }
  void TearDown() override { SecondCarSettings::mobileControls = MobileControlKind::TouchScreen; }

  // Parts are active unless told otherwise, so a part found hidden later was hidden by the
  // controller and did not merely start that way.
  static GameObject* Part(const char* name, bool active = true) {
    GameObject* o = GameObject::Create(name);
    o->SetActive(active);
    return o;
  }

  // The settings screen, as a game start builds it again.
  game::SettingController* OpenSettings() {
    // The builder runs during the load and fills in the glow parts before the first frame, when
    // the controller starts and needs them. Read `settings` again after each call, as it then
    // points at the new controller.
    engine::SceneManager::Register("Settings", [this](engine::Scene&) {
      settings = GameObject::Create("Settings")->AddComponent<game::SettingController>();
      settings->streeingGlow = Part("WheelGlow");
      settings->buttonsGlow = Part("ButtonsGlow");
    });
    EXPECT_TRUE(runtime.LoadSceneNow("Settings"));
    RunFrames(1);
    return settings;
  }
  // The race's switch, with both steering sets shown as the scene left them.
  game::SwithControlbtn* OpenRace() {
    // All four parts begin active, which lets a test tell what opening the race hides from what
    // SwithControl hides.
    engine::SceneManager::Register("Race", [this](engine::Scene&) {
      switcher = GameObject::Create("Switch")->AddComponent<game::SwithControlbtn>();
      switcher->btns = Part("ToButtons");
      switcher->steering = Part("ToWheel");
      switcher->leftRightBtns = Part("LeftRight");
      switcher->steeringsMain = Part("Wheel");
    });
    EXPECT_TRUE(runtime.LoadSceneNow("Race"));
    RunFrames(1);
    return switcher;
  }
  // A reference that is empty counts as not shown. activeSelf is the object's own flag and takes
  // no account of its parents.
  static bool Shown(const engine::Ref<GameObject>& o) { return o && o->activeSelf(); }

  game::SettingController* settings = nullptr;
  game::SwithControlbtn* switcher = nullptr;
};

TEST_F(WheelCarControlsTest, TheSettingsScreenAppliesTheKeptChoiceWhenItStarts) {
  struct Case {
    const char* stored;  // nullptr: never chosen
    const char* keptAfter;
    MobileControlKind kind;
    bool wheelGlow;
  };
  // The match is exact: "steering" in lower case is treated like no choice at all. Both fall back
  // to the buttons, and the fallback is written to the store, hence "Buttons" in keptAfter.
  const std::vector<Case> cases = {{"Steering", "Steering", MobileControlKind::SteeringWheel, true},
                                   {"Buttons", "Buttons", MobileControlKind::TouchScreen, false},
                                   {nullptr, "Buttons", MobileControlKind::TouchScreen, false},
                                   {"steering", "Buttons", MobileControlKind::TouchScreen, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(none)");
    engine::Prefs::DeleteAll();
    // No row expects Gyro, so a screen that failed to apply anything would be caught.
    SecondCarSettings::mobileControls = MobileControlKind::Gyro;
    if (c.stored) stored::GameControls.Set(c.stored);
    // Capturing has to begin before the screen opens, because the message is logged while it
    // starts.
    engine::LogCapture log;
    OpenSettings();
    EXPECT_EQ(stored::GameControls.Get(), c.keptAfter);
    EXPECT_EQ(SecondCarSettings::mobileControls, c.kind);
    EXPECT_EQ(Shown(settings->streeingGlow), c.wheelGlow);
    EXPECT_EQ(Shown(settings->buttonsGlow), !c.wheelGlow);
    EXPECT_EQ(log.Count("Controls are set to streeing"), c.wheelGlow ? 1 : 0);
  }
}

// Tilt changes the static kind and nothing else: the store and the glows keep saying wheel. That
// is why either way of starting again, the static ApplyStoredChoice or a newly opened screen,
// brings the wheel back.
TEST_F(WheelCarControlsTest, TiltHoldsUntilTheNextStartWithoutChangingWhatIsKept) {
  stored::GameControls.Set(stored::kGameControlsSteering);
  OpenSettings();
  engine::LogCapture log;
  settings->TiltControls();
  EXPECT_EQ(log.Count("Controls are set to tilt"), 1);
  EXPECT_EQ(SecondCarSettings::mobileControls, MobileControlKind::Gyro);
  EXPECT_EQ(stored::GameControls.Get(), "Steering");
  EXPECT_TRUE(Shown(settings->streeingGlow)) << "the highlight stays on the kept choice";
  EXPECT_FALSE(Shown(settings->buttonsGlow));

  // A restart: the game applies the kept choice, and so does the screen.
  game::SettingController::ApplyStoredChoice();
  EXPECT_EQ(SecondCarSettings::mobileControls, MobileControlKind::SteeringWheel);
  // Tilt is chosen again so that the kind is not already the wheel; otherwise the last check would
  // pass even if the screen did nothing.
  settings->TiltControls();
  OpenSettings();
  EXPECT_EQ(SecondCarSettings::mobileControls, MobileControlKind::SteeringWheel);
}

// With nothing kept the screen opens on the buttons, so choosing the wheel first and the buttons
// second makes each call a real change.
TEST_F(WheelCarControlsTest, ChoosingAnOptionKeepsItAndMovesTheHighlight) {
  OpenSettings();
  settings->StreeingControls();
  EXPECT_EQ(stored::GameControls.Get(), "Steering");
  EXPECT_EQ(SecondCarSettings::mobileControls, MobileControlKind::SteeringWheel);
  EXPECT_TRUE(Shown(settings->streeingGlow));
  EXPECT_FALSE(Shown(settings->buttonsGlow));
  settings->ButtonControls();
  EXPECT_EQ(stored::GameControls.Get(), "Buttons");
  EXPECT_EQ(SecondCarSettings::mobileControls, MobileControlKind::TouchScreen);
  EXPECT_FALSE(Shown(settings->streeingGlow));
  EXPECT_TRUE(Shown(settings->buttonsGlow));
}

TEST_F(WheelCarControlsTest, TheRaceSwitchOffersTheOtherChoiceAndLeavesTheControlsAsTheyAre) {
  for (const char* kept : {"Steering", "Buttons", ""}) {
    SCOPED_TRACE(kept);
    stored::GameControls.Set(kept);
    // Opening the race must leave this value alone. Gyro matches neither kept choice, so applying
    // the store here would show.
    SecondCarSettings::mobileControls = MobileControlKind::Gyro;
    OpenRace();
    // `btns` leads to the buttons, so it is offered while the wheel is kept; `steering` is offered
    // otherwise. The driving controls themselves both stay visible until a choice is made.
    const bool wheel = std::string(kept) == "Steering";
    EXPECT_EQ(Shown(switcher->btns), wheel);
    EXPECT_EQ(Shown(switcher->steering), !wheel);
    EXPECT_TRUE(Shown(switcher->leftRightBtns));
    EXPECT_TRUE(Shown(switcher->steeringsMain));
    EXPECT_EQ(SecondCarSettings::mobileControls, MobileControlKind::Gyro);
    EXPECT_EQ(stored::GameControls.Get(), kept);
  }
}

TEST_F(WheelCarControlsTest, TheRaceSwitchKeepsTheChoiceAndShowsItsControls) {
  struct Case {
    int choice;
    const char* kept;
    MobileControlKind kind;
    bool wheel;
  };
  // 1 picks the buttons and 0 the wheel. The store is not cleared between the cases, so the second
  // opens with "Buttons" kept and has to overturn it.
  for (const Case& c : {Case{1, "Buttons", MobileControlKind::TouchScreen, false},
                        Case{0, "Steering", MobileControlKind::SteeringWheel, true}}) {
    SCOPED_TRACE(c.choice);
    OpenRace();
    switcher->SwithControl(c.choice);
    EXPECT_EQ(stored::GameControls.Get(), c.kept);
    EXPECT_EQ(SecondCarSettings::mobileControls, c.kind);
    EXPECT_EQ(Shown(switcher->btns), c.wheel);
    EXPECT_EQ(Shown(switcher->steering), !c.wheel);
    EXPECT_EQ(Shown(switcher->leftRightBtns), !c.wheel);
    EXPECT_EQ(Shown(switcher->steeringsMain), c.wheel);
  }
  // Anything else does nothing.
  OpenRace();
  switcher->SwithControl(0);
  // The wheel is chosen just before, so a stray value handled like 1 would flip the store, the
  // kind and the visible controls.
  for (int other : {2, -1, 7}) switcher->SwithControl(other);
  EXPECT_EQ(stored::GameControls.Get(), "Steering");
  EXPECT_EQ(SecondCarSettings::mobileControls, MobileControlKind::SteeringWheel);
  EXPECT_TRUE(Shown(switcher->steeringsMain));
  EXPECT_FALSE(Shown(switcher->leftRightBtns));
}

}  // namespace
