// The player's keys and pad buttons for the driving actions: the defaults
// are the keys the race always had, a new choice is stored and reaches the
// input table at once and a race's input map when it is created, a taken
// key or button swaps, and bad stored choices fall back to the defaults.
#include "src/control/control_bindings.h"

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/input_settings.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input_backend.h"
#include "engine/prefs/prefs.h"
#include "src/control/input_manager.h"
#include "src/menus/stored_keys.h"
#include "tests/support/engine_fixture.h"

namespace game {
namespace {

using engine::Input;
using engine::KeyCode;

class ControlBindingsTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
    Input::Reset();
    runtime.AddSystem(&input);
  }
  void TearDown() override {
    runtime.RemoveSystem(&input);
    Input::Reset();
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
  }
  // A race's input map, created now (as a race scene creates it).
  InputManager* Map() {
    return engine::GameObject::Create("InputManager")->AddComponent<InputManager>();
  }
  // The reading of `axis` in the frame after `key` went down.
  float AxisWith(KeyCode key, const char* axis) {
    Input::scriptedBackend()->PressKey(key);
    RunFrames(1);
    const float v = Input::GetAxisRaw(axis);
    Input::scriptedBackend()->ReleaseKey(key);
    RunFrames(1);
    return v;
  }
  engine::InputSystem input;
};

TEST_F(ControlBindingsTest, TheDefaultsAreTheKeysAndButtonsTheRaceAlwaysHad) {
  ControlBindings::ApplyToInputTable();
  EXPECT_EQ(AxisWith(KeyCode::UpArrow, "Vertical"), 1.0f);
  EXPECT_EQ(AxisWith(KeyCode::W, "Vertical"), 1.0f);
  EXPECT_EQ(AxisWith(KeyCode::S, "Vertical"), -1.0f);
  EXPECT_EQ(AxisWith(KeyCode::A, "Horizontal"), -1.0f);
  EXPECT_EQ(AxisWith(KeyCode::Space, "Jump"), 1.0f);
  const InputManager::KeyboardInput keys;
  EXPECT_EQ(ControlBindings::Key(DriveAction::Nitro), keys.nitroKey);
  EXPECT_EQ(ControlBindings::Key(DriveAction::Respawn), keys.respawnKey);
  EXPECT_EQ(ControlBindings::Key(DriveAction::Pause), keys.pauseKey);
  EXPECT_EQ(ControlBindings::Key(DriveAction::Camera), keys.switchCamera);
  InputManager* map = Map();
  EXPECT_EQ(map->xboxControllerInput.nitroButton, "A");
  EXPECT_EQ(ControlBindings::PadText(DriveAction::Accelerate), "RT");
  EXPECT_EQ(ControlBindings::PadText(DriveAction::Pause), "Start");
}

TEST_F(ControlBindingsTest, ANewKeyIsStoredDrivesAtOnceAndAKeyTakenByAnotherActionSwaps) {
  ControlBindings::BindKey(DriveAction::Accelerate, KeyCode::I);
  EXPECT_EQ(stored::KeyBinding("Accelerate").Get(), "I");
  EXPECT_EQ(AxisWith(KeyCode::I, "Vertical"), 1.0f);
  EXPECT_EQ(AxisWith(KeyCode::UpArrow, "Vertical"), 0.0f);

  // Nitro takes W, which was throttle's alternative: W is nitro's alone now.
  ControlBindings::BindKey(DriveAction::Nitro, KeyCode::W);
  EXPECT_EQ(AxisWith(KeyCode::W, "Vertical"), 0.0f);
  // Brake takes I, accelerate's key: accelerate gets brake's old Down.
  ControlBindings::BindKey(DriveAction::Brake, KeyCode::I);
  EXPECT_EQ(ControlBindings::Key(DriveAction::Accelerate), KeyCode::DownArrow);
  EXPECT_EQ(AxisWith(KeyCode::I, "Vertical"), -1.0f);
  EXPECT_EQ(AxisWith(KeyCode::DownArrow, "Vertical"), 1.0f);

  // The race created afterwards reads the choices.
  ControlBindings::BindKey(DriveAction::Pause, KeyCode::P);
  InputManager* map = Map();
  EXPECT_EQ(map->keyboardInput.nitroKey, KeyCode::W);
  EXPECT_EQ(map->keyboardInput.pauseKey, KeyCode::P);
  EXPECT_EQ(map->keyboardInput.respawnKey, KeyCode::Return) << "unchosen: as the scene built it";

  ControlBindings::ResetToDefaults();
  EXPECT_FALSE(stored::KeyBinding("Accelerate").Has());
  EXPECT_EQ(AxisWith(KeyCode::UpArrow, "Vertical"), 1.0f);
  EXPECT_EQ(AxisWith(KeyCode::W, "Vertical"), 1.0f);
}

TEST_F(ControlBindingsTest, PadButtonsWorkBesideTheTriggersAndTakeOverTheButtonActions) {
  auto* pad = Input::scriptedBackend();
  pad->SetPadConnected(true);
  ControlBindings::BindPadButton(DriveAction::Accelerate, int(engine::PadButton::X));
  ControlBindings::BindPadButton(DriveAction::Left, int(engine::PadButton::DPadLeft));
  // Nitro takes Y from respawn, which gets nitro's old A.
  ControlBindings::BindPadButton(DriveAction::Nitro, int(engine::PadButton::Y));
  EXPECT_EQ(ControlBindings::PadButton(DriveAction::Respawn), int(engine::PadButton::A));
  EXPECT_EQ(ControlBindings::PadText(DriveAction::Accelerate), "X / RT");

  pad->SetPadButton(int(engine::PadButton::X), true);
  pad->SetPadButton(int(engine::PadButton::DPadLeft), true);
  RunFrames(1);
  EXPECT_EQ(Input::GetAxis("RT"), 1.0f);
  EXPECT_EQ(Input::GetAxis("LeftAnalogHorizontal"), -1.0f);
  pad->SetPadButton(int(engine::PadButton::X), false);
  pad->SetPadButton(int(engine::PadButton::DPadLeft), false);
  pad->SetPadAxis(engine::PadAxis::TriggerRight, 1.0f);
  RunFrames(1);
  EXPECT_EQ(Input::GetAxis("RT"), 1.0f) << "the trigger still works";

  InputManager* map = Map();
  pad->SetPadButton(int(engine::PadButton::Y), true);
  RunFrames(1);
  EXPECT_TRUE(Input::GetButton(map->xboxControllerInput.nitroButton));
  EXPECT_FALSE(Input::GetButton(map->xboxControllerInput.respawnButton));
  EXPECT_EQ(map->xboxControllerInput.handbrakeButton, "B") << "unchosen: as the scene built it";
}

TEST_F(ControlBindingsTest, StoredChoicesThatNameNoKeyAreReportedAndTheDefaultServes) {
  struct Case {
    const char* key;
    const char* text;
  };
  const Case cases[] = {{"KeyBindingNitro", "Banana"},
                        {"KeyBindingNitro", "Mouse0"},
                        {"KeyBindingNitro", "JoystickButton2"},
                        {"PadBindingNitro", "Q"},
                        {"PadBindingNitro", "JoystickButton40"}};
  for (const Case& c : cases) {
    engine::LogCapture log;
    engine::Prefs::SetString(c.key, c.text);
    EXPECT_EQ(ControlBindings::Key(DriveAction::Nitro), KeyCode::LeftShift) << c.text;
    EXPECT_EQ(ControlBindings::PadButton(DriveAction::Nitro), int(engine::PadButton::A)) << c.text;
    EXPECT_TRUE(log.Contains(c.key)) << c.text;
    EXPECT_FALSE(engine::Prefs::HasKey(c.key)) << c.text;
  }
}

}  // namespace
}  // namespace game
