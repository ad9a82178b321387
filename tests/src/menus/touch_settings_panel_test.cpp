// The touch controls' settings screen: what each choice keeps, and what the
// screen shows of the kept choices when it opens.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_store.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_factory.h"
#include "packages/second_car/second_car_settings.h"
#include "src/menus/stored_keys.h"
#include "src/menus/touch_settings_panel.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::GameObject;
namespace stored = game::stored;

// Builds the screen by hand with only the widgets these tests look at, and keeps the stored
// choices in memory.
class TouchSettingsPanelTest : public testsupport::EngineTest {
 protected:
  // A new store for each test keeps the choices of one from showing up in the next.
  void SetUp() override { engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>()); }
  void TearDown() override {
    // This setting is static and outlives the scene; the last test ends on Gyro, which would
    // otherwise carry over.
    secondcar::SecondCarSettings::mobileControls = secondcar::MobileControlKind::TouchScreen;
  }

  void Open() {
    engine::SceneManager::Register("TouchSettings", [this](engine::Scene&) {
      engine::Canvas* canvas = engine::UiFactory::CreateCanvas("Canvas");
      GameObject* screen = GameObject::Create("TouchControlsPanel");
      screen->transform()->SetParent(canvas->transform(), false);
      // The screen stays inactive while its component is added and its fields are wired, so that
      // it opens later, in SetActive(true), with its widgets in place.
      screen->SetActive(false);
      panel = screen->AddComponent<game::TouchSettingsPanel>();
      panel->useOnDesktop = engine::UiFactory::CreateToggle(canvas->transform(), "Desktop", "");
      panel->touchGlow = GameObject::Create("TouchGlow");
      panel->tiltGlow = GameObject::Create("TiltGlow");
      panel->wheelCarsNow = engine::UiFactory::CreateText(canvas->transform(), "Now", "");
    });
    ASSERT_TRUE(runtime.LoadSceneNow("TouchSettings"));
    panel->gameObject()->SetActive(true);
    // Gives the opened screen one frame before a test looks at it.
    RunFrames(1);
  }

  // Null until Open() runs, and set anew by each call, so a pointer kept from an earlier Open() is
  // out of date.
  game::TouchSettingsPanel* panel = nullptr;
};

TEST_F(TouchSettingsPanelTest, OpensOnTheKeptChoices) {
  struct Case {
    const char* name;
    int touchControls;  // -1: never chosen
    const char* steering;  // nullptr: never chosen
    bool ticked, tiltGlow;
  };
  for (const Case& c : {Case{"first launch", -1, nullptr, false, false}, Case{"desktop by touch", 1, "Touch", true, false},
                        Case{"tilt", 0, "Tilt", false, true}}) {
    SCOPED_TRACE(c.name);
    // Clears the choices of the row before, since -1 and nullptr skip the Set calls and must leave
    // their keys truly absent.
    engine::Prefs::DeleteAll();
    if (c.touchControls >= 0) stored::TouchControls.Set(c.touchControls);
    if (c.steering) stored::MobileControlType.Set(c.steering);
    Open();
    EXPECT_EQ(panel->useOnDesktop->isOn(), c.ticked);
    EXPECT_EQ(panel->tiltGlow->activeSelf(), c.tiltGlow);
    // One glow is lit at a time; with no steering chosen it is the touch one.
    EXPECT_EQ(panel->touchGlow->activeSelf(), !c.tiltGlow);
  }
}

// The store is read straight after each action, with no frame run and no closing of the screen
// between them.
TEST_F(TouchSettingsPanelTest, EachChoiceIsKeptAtOnce) {
  Open();
  panel->useOnDesktop->SetIsOn(true);
  EXPECT_EQ(stored::TouchControls.Get(), 1);
  panel->useOnDesktop->SetIsOn(false);
  EXPECT_EQ(stored::TouchControls.Get(), 0);

  panel->TiltSteering();
  EXPECT_EQ(stored::MobileControlType.Get(), "Tilt");
  EXPECT_TRUE(panel->tiltGlow->activeSelf());
  EXPECT_FALSE(panel->touchGlow->activeSelf());
  panel->TouchSteering();
  EXPECT_EQ(stored::MobileControlType.Get(), "Touch");
  EXPECT_FALSE(panel->tiltGlow->activeSelf());
  EXPECT_TRUE(panel->touchGlow->activeSelf());
}

TEST_F(TouchSettingsPanelTest, SaysHowTheWheelCarsSteerNow) {
  using Kind = secondcar::MobileControlKind;
  Open();
  // std::pair deduces its types by value, so literals of different lengths all become const char*
  // and the rows share one type, as the braced list requires.
  for (auto [kind, line] : {std::pair{Kind::SteeringWheel, "Steering now: the wheel"},
                            std::pair{Kind::TouchScreen, "Steering now: the buttons"},
                            std::pair{Kind::Gyro, "Steering now: tilt (until the game closes)"}}) {
    secondcar::SecondCarSettings::mobileControls = kind;
    // The screen stays open while the setting changes behind it, so the line has to be refreshed
    // by a running frame rather than on opening.
    RunFrames(1);
    EXPECT_EQ(panel->wheelCarsNow->text, line);
  }
}

}  // namespace
