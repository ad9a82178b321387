// A second-package car driven by the player reads the keys and pad buttons
// the player chose, through the race's input map, as a kit car does.
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/rigidbody.h"
#include "packages/kit_car/car_builder.h"
#include "packages/second_car/second_car_controller.h"
#include "packages/second_car/second_car_settings.h"
#include "src/control/control_bindings.h"
#include "tests/src/control/player_input_fixture.h"

namespace controltest {
namespace {

using engine::KeyCode;
using engine::PadButton;
using game::ControlBindings;
using game::DriveAction;

// Binds two pad buttons and two keys through ControlBindings, then drives a SecondCarController
// with scripted input and compares the gas, brake, steer and handbrake it ends up with. The base
// fixture supplies the script, the engine's input system and a world with an input manager; the
// car under test is added to that world after Load. The cases share this one car, so each must
// release its control and let the inputs settle before the next begins.
class SecondCarControlsTest : public PlayerInputTest {
 protected:
  void TearDown() override {
    // The controls are static and would carry over into the next test in the same process.
    secondcar::SecondCarSettings::controls = {};
    PlayerInputTest::TearDown();
  }
};

TEST_F(SecondCarControlsTest, TheCarDrivesOnTheKeysAndPadButtonsThePlayerChose) {
  // The choices are made before Load, so they are in place when the input manager is created.
  ControlBindings::BindPadButton(DriveAction::Accelerate, int(PadButton::X));
  ControlBindings::BindPadButton(DriveAction::Handbrake, int(PadButton::LB));
  ControlBindings::BindKey(DriveAction::Handbrake, KeyCode::H);
  ControlBindings::BindKey(DriveAction::Left, KeyCode::J);
  Load({});
  engine::GameObject* car = kitcar::BuildCar(kitcar::CarSetup::Sport(), "Viper");
  auto* second = car->AddComponent<secondcar::SecondCarController>();
  second->canDrive = true;
  Frame();

  struct Case {
    const char* what;
    std::function<void(bool)> hold;
    float gas, brake, steer, handbrake;
  };
  // Steering left is negative. The B and Space rows expect four zeros: a new choice replaces the
  // old handbrake control, while the right trigger still works beside the chosen throttle button.
  const std::vector<Case> cases = {
      {"the pad button chosen for the throttle", [this](bool on) { script->SetPadButton(int(PadButton::X), on); },
       1, 0, 0, 0},
      {"the right trigger still", [this](bool on) { script->SetPadAxis(engine::PadAxis::TriggerRight, on ? 1.0f : 0.0f); },
       1, 0, 0, 0},
      {"the left trigger brakes", [this](bool on) { script->SetPadAxis(engine::PadAxis::TriggerLeft, on ? 1.0f : 0.0f); },
       0, 1, 0, 0},
      {"the pad button chosen for the handbrake", [this](bool on) { script->SetPadButton(int(PadButton::LB), on); },
       0, 0, 0, 1},
      {"B is no handbrake any more", [this](bool on) { script->SetPadButton(int(PadButton::B), on); }, 0, 0, 0, 0},
      {"the key chosen for the handbrake", [this](bool on) { on ? script->PressKey(KeyCode::H) : script->ReleaseKey(KeyCode::H); },
       0, 0, 0, 1},
      {"Space is no handbrake any more", [this](bool on) { on ? script->PressKey(KeyCode::Space) : script->ReleaseKey(KeyCode::Space); },
       0, 0, 0, 0},
      {"the key chosen for steering left", [this](bool on) { on ? script->PressKey(KeyCode::J) : script->ReleaseKey(KeyCode::J); },
       0, 0, -1, 0},
  };
  for (const Case& c : cases) {
    c.hold(true);
    RunFrames(30);  // keys ramp in
    EXPECT_NEAR(second->gasInput, c.gas, 0.01f) << c.what;
    EXPECT_NEAR(second->brakeInput, c.brake, 0.01f) << c.what;
    EXPECT_NEAR(second->steerInput, c.steer, 0.01f) << c.what;
    EXPECT_NEAR(second->handbrakeInput, c.handbrake, 0.01f) << c.what;
    c.hold(false);
    // The release needs the same time as the hold. Without it, a handbrake still falling from H
    // could show up in the Space row, which expects 0.
    RunFrames(30);
  }
}

}  // namespace
}  // namespace controltest
