// The player's input: what each path sends the drive controllers, keyboard
// <-> pad switching, the camera controls, pause and respawn keys, the missing
// input map, and the car handed to the AI driver.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/layer_mask.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/focus_scope.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "tests/src/control/player_input_fixture.h"

namespace controltest {
namespace {

using engine::KeyCode;
using engine::PadAxis;
using engine::PadButton;
using engine::ScriptedInputBackend;
using MobileSteer = PlayerControl::MobileSteerType;

// Compares the four drive values one by one and carries on after a mismatch, so a failing row
// reports each wrong channel with its label. The comparison is the float tolerance of a few units
// in the last place, so expected values must be written as the code would compute them.
void ExpectInputs(const DriveInputs& got, const DriveInputs& want, const std::string& label) {
  EXPECT_FLOAT_EQ(got.throttle, want.throttle) << label << ": throttle";
  EXPECT_FLOAT_EQ(got.brake, want.brake) << label << ": brake";
  EXPECT_FLOAT_EQ(got.steer, want.steer) << label << ": steer";
  EXPECT_FLOAT_EQ(got.handbrake, want.handbrake) << label << ": handbrake";
}

// SetPadButton takes a plain index. The cast keeps the tests on button names, while indices
// without a name, such as 19, can still be passed directly.
int Pad(PadButton b) { return static_cast<int>(b); }

// ---- Desktop driving inputs ------------------------------------------------------------------

struct DesktopCase {
  // Doubles as the trace name and the start of the failure label, so it should tell the rows of
  // the table apart.
  const char* name;
  Device device;
  bool autoAcceleration;
  // Runs after the scene is loaded and the device is set, and before the single frame whose result
  // is checked.
  std::function<void(ScriptedInputBackend&)> act;
  // In the order throttle, brake, steer, handbrake. The brake is a positive amount: a Vertical
  // axis of -0.6 is expected as a brake of 0.6.
  DriveInputs expected;
  // Defaults to false, so only the rows that press a nitro control need to give it.
  bool nitro = false;
};

// Loads a kit car and a bike into one scene and expects the same values from both after one frame.
// A row therefore fails if only one of the two drive controllers is fed.
TEST_F(PlayerInputTest, DesktopPathsSendTheirInputsToTheCarAndTheBikeAlike) {
  // Axis overrides deliver their value in full at once, while a pressed key ramps, so one frame of
  // UpArrow gives only 0.06. Steering is limited to -1..1: an axis of -1.7 arrives as -1. Auto
  // acceleration stands in for a full throttle until a brake is applied, and then the throttle is
  // 0.
  const std::vector<DesktopCase> cases = {
      {"keyboard throttle",
       Device::Keyboard,
       false,
       [](auto& s) { s.SetAxisOverride("Vertical", 0.8f); },
       {0.8f, 0, 0, 0}},
      {"keyboard brake",
       Device::Keyboard,
       false,
       [](auto& s) { s.SetAxisOverride("Vertical", -0.6f); },
       {0, 0.6f, 0, 0}},
      {"keyboard steering is clamped",
       Device::Keyboard,
       false,
       [](auto& s) { s.SetAxisOverride("Horizontal", -1.7f); },
       {0, 0, -1, 0}},
      {"an arrow key ramps the throttle in",
       Device::Keyboard,
       false,
       [](auto& s) { s.PressKey(KeyCode::UpArrow); },
       {0.06f, 0, 0, 0}},
      {"keyboard handbrake and nitro",
       Device::Keyboard,
       false,
       [](auto& s) {
         // The handbrake and the nitro come from separate keys and reach the car by separate
         // readings, so both are held in the same frame to show that neither blocks the other.
         s.PressKey(KeyCode::Space);
         s.PressKey(KeyCode::LeftShift);
       },
       {0, 0, 0, 1},
       true},
      {"keyboard auto acceleration", Device::Keyboard, true, [](auto&) {}, {1, 0, 0, 0}},
      {"keyboard auto acceleration gives way to the brake",
       Device::Keyboard,
       true,
       [](auto& s) { s.SetAxisOverride("Vertical", -1.0f); },
       {0, 1, 0, 0}},
      {"pad throttle",
       Device::XboxController,
       false,
       [](auto& s) { s.SetPadAxis(PadAxis::TriggerRight, 1); },
       {1, 0, 0, 0}},
      {"pad throttle and brake together send the brake only",
       Device::XboxController,
       false,
       [](auto& s) {
         // The brake wins however small its share: a full right trigger beside a half-pulled left
         // one gives throttle 0. The brake expected is not 0.5 but that value after the dead zone
         // has been taken out, which PastDeadZone works out.
         s.SetPadAxis(PadAxis::TriggerRight, 1);
         s.SetPadAxis(PadAxis::TriggerLeft, 0.5f);
       },
       {0, PastDeadZone(0.5f), 0, 0}},
      {"pad stick steers, B handbrakes, A nitro",
       Device::XboxController,
       false,
       [](auto& s) {
         s.SetPadAxis(PadAxis::LeftX, -1);
         s.SetPadButton(Pad(PadButton::B), true);
         s.SetPadButton(Pad(PadButton::A), true);
       },
       {0, 0, -1, 1},
       true},
      {"pad auto acceleration",
       Device::XboxController,
       true,
       [](auto& s) { s.SetPadConnected(true); },
       {1, 0, 0, 0}},
      {"pad auto acceleration gives way to the left trigger",
       Device::XboxController,
       true,
       [](auto& s) { s.SetPadAxis(PadAxis::TriggerLeft, 1); },
       {0, 1, 0, 0}},
  };
  for (const DesktopCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous row held; a key or trigger left down would leak into the next one.
    // The backend pointer is fetched again after the reset instead of being reused.
    engine::Input::Reset();
    script = engine::Input::scriptedBackend();
    Load({.bike = true});
    // Set after Load, because the control belongs to the scene that Load builds, and before the
    // frame that reads it.
    control->inputController = c.device;
    control->autoAcceleration = c.autoAcceleration;
    c.act(*script);
    Frame();
    // Automatic switching is still on here. If the device had changed during the frame, the values
    // below would come from the other input path and the row would test the wrong thing.
    EXPECT_EQ(control->inputController, c.device) << "the device stays";
    ExpectInputs(kit(), c.expected, std::string(c.name) + " (car)");
    ExpectInputs(bike(), c.expected, std::string(c.name) + " (bike)");
    EXPECT_EQ(kitNitro(), c.nitro);
    EXPECT_EQ(bikeNitro(), c.nitro);
  }
}

// The choice is matched exactly, including case: "True" turns it on, while "true" and an empty
// value leave it off.
TEST_F(PlayerInputTest, AutoAccelerationIsTheStoredChoiceTrue) {
  for (const char* stored : {"True", "False", "true", ""}) {
    SCOPED_TRACE(stored);
    // Must come before Load, since the stored value is picked up while the scene is being set up.
    engine::Prefs::SetString("AutoAcceleration", stored);
    Load({});
    // The cast to std::string makes this a comparison of text; two plain character pointers would
    // compare addresses.
    EXPECT_EQ(control->autoAcceleration, std::string(stored) == "True");
  }
}

// With no kit car in the scene the bike must still receive both throttle and nitro, so driving it
// cannot depend on a car being found first.
TEST_F(PlayerInputTest, AMotorbikeAloneIsDriven) {
  Load({.kitCar = false, .bike = true});
  script->SetAxisOverride("Vertical", 1);
  script->PressKey(KeyCode::LeftShift);
  Frame();
  ExpectInputs(bike(), {1, 0, 0, 0}, "bike");
  EXPECT_TRUE(bikeNitro());
}

// ---- Mobile path -----------------------------------------------------------------------------

struct Buttons {
  // Plain pointers to buttons that live in the scene. Right comes before left, and the braces that
  // fill this struct and the input map rely on that order.
  kitcar::TouchButton *accelerate, *brake, *handBrake, *nitro, *steerRight, *steerLeft;
};

struct MobileCase {
  const char* name;
  MobileSteer steer;
  bool autoAcceleration;
  float tilt;  // accelerometer x, in g
  // Gets the map as well as the buttons, so that a row can hold a button and then take it out of
  // the map.
  std::function<void(Buttons&, game::InputManager::MobileInput&)> act;
  DriveInputs expected;
  bool nitro = false;
};

// Each row runs once as Mobile and once as Automatic with the same expected values, so a
// difference between the two input types shows up as a failure in one of them.
TEST_F(PlayerInputTest, MobileAndAutomaticReadTouchButtonsAndTiltTheSameWay) {
  using Map = game::InputManager::MobileInput;
  // Tilt is passed on as it is, without the limit the keyboard path has: -2.5 g gives a steer of
  // -2.5. Touch steering ignores the tilt, so a tilt of 0.9 with the right button held still gives
  // 1. Right and left count against each other, 1 - 1 = 0.
  const std::vector<MobileCase> cases = {
      {"tilt steers",
       MobileSteer::TiltToSteer,
       false,
       0.4f,
       [](Buttons& b, Map&) { Hold(b.accelerate, true); },
       {1, 0, 0.4f, 0}},
      {"a strong tilt steers beyond full lock",
       MobileSteer::TiltToSteer,
       false,
       -2.5f,
       [](Buttons&, Map&) {},
       {0, 0, -2.5f, 0}},
      {"accelerate and brake together send the brake only",
       MobileSteer::TiltToSteer,
       false,
       0,
       [](Buttons& b, Map&) {
         Hold(b.accelerate, true);
         Hold(b.brake, true);
       },
       {0, 1, 0, 0}},
      {"touch steering right",
       MobileSteer::TouchSteer,
       false,
       0.9f,
       [](Buttons& b, Map&) { Hold(b.steerRight, true); },
       {0, 0, 1, 0}},
      {"touch steering both ways cancels",
       MobileSteer::TouchSteer,
       false,
       0,
       [](Buttons& b, Map&) {
         Hold(b.steerRight, true);
         Hold(b.steerLeft, true);
       },
       {0, 0, 0, 0}},
      {"touch steering without a left button reads 0",
       MobileSteer::TouchSteer,
       false,
       0,
       [](Buttons& b, Map& m) {
         // One steering button is not enough: with the left slot empty the held right button reads
         // 0 and not 1.
         Hold(b.steerRight, true);
         m.steerLeft = nullptr;
       },
       {0, 0, 0, 0}},
      {"handbrake and nitro buttons",
       MobileSteer::TiltToSteer,
       false,
       0,
       [](Buttons& b, Map&) {
         Hold(b.handBrake, true);
         Hold(b.nitro, true);
       },
       {0, 0, 0, 1},
       true},
      {"no handbrake or nitro button",
       MobileSteer::TiltToSteer,
       false,
       0,
       [](Buttons& b, Map& m) {
         // The buttons are held before their slots are emptied, so a value of 0 shows that an
         // empty slot is skipped, not merely that nothing was pressed.
         Hold(b.handBrake, true);
         Hold(b.nitro, true);
         m.handBrake = nullptr;
         m.nitro = nullptr;
       },
       {0, 0, 0, 0}},
      {"auto acceleration", MobileSteer::TiltToSteer, true, 0, [](Buttons&, Map&) {}, {1, 0, 0, 0}},
      {"auto acceleration gives way to the brake",
       MobileSteer::TiltToSteer,
       true,
       0,
       [](Buttons& b, Map&) { Hold(b.brake, true); },
       {0, 1, 0, 0}},
  };
  for (Types type : {Types::Mobile, Types::Automatic}) {
    for (const MobileCase& c : cases) {
      const std::string label =
          std::string(type == Types::Mobile ? "Mobile: " : "Automatic: ") + c.name;
      SCOPED_TRACE(label);
      // No input reset is needed between these rows: the accelerometer is the only scripted device
      // they use, and each row sets it anew. The buttons are created again after each Load.
      Load({.inputType = type});
      Buttons b{TouchButton("Accelerate"), TouchButton("Brake"), TouchButton("Handbrake"),
                TouchButton("Nitro"),      TouchButton("Right"), TouchButton("Left")};
      game::InputManager::MobileInput& m = map()->mobileInput;
      // Filled by position, so the order has to follow the fields of the map: right before left.
      // This must happen before the row acts, or the slots a row empties would be filled again.
      m = {b.accelerate, b.brake, b.handBrake, b.nitro, b.steerRight, b.steerLeft};
      control->mobileSteerType = c.steer;
      control->autoAcceleration = c.autoAcceleration;
      // Only x turns up in the expected steering; the -0.8 on z must have no effect on it.
      script->SetAcceleration({c.tilt, 0, -0.8f});
      c.act(b, m);
      RunFrames(2);  // the buttons' values move in their own update
      ExpectInputs(kit(), c.expected, label);
      EXPECT_EQ(kitNitro(), c.nitro);
    }
  }
}

// Without buttons the pedals stay at 0, but tilt needs no button, so the steering of 0.3 still
// arrives. Five frames run to show that the message is not repeated every frame.
TEST_F(PlayerInputTest, MobilePathWithoutItsButtonsSaysSoOnceAndSendsNothing) {
  // Starts before Load so that a message written during setup is counted too.
  engine::LogCapture log;
  Load({.inputType = Types::Mobile});
  script->SetAcceleration({0.3f, 0, -0.9f});
  RunFrames(5);
  EXPECT_EQ(log.Count("The touch controls have no accelerate or brake button: they read as let go"),
            1);
  ExpectInputs(kit(), {0, 0, 0.3f, 0}, "no buttons");
}

// This button is not in the input map; its value is driven by its own update alone. Sensitivity is
// the rise and gravity the fall, both per second.
TEST_F(PlayerInputTest, TouchButtonRampsWhileHeldAndBackWhenLetGo) {
  Load({});
  auto* b = engine::GameObject::Create("Button")->AddComponent<kitcar::TouchButton>();
  b->sensitivity = 5;  // 0.1 a frame
  b->gravity = 10;     // 0.2 a frame
  Frame();
  Hold(b, true);
  // Three frames at 0.1 give 0.3.
  RunFrames(3);
  EXPECT_TRUE(b->pressed);
  EXPECT_NEAR(b->inputValue(), 0.3f, 1e-5f);
  // Twenty more frames would add 2.0, so this checks that the value stops at 1.
  RunFrames(20);
  EXPECT_FLOAT_EQ(b->inputValue(), 1.0f);
  Hold(b, false);
  // Falling from 1 by 0.2 a frame, two frames leave 0.6.
  RunFrames(2);
  EXPECT_FALSE(b->pressed);
  EXPECT_NEAR(b->inputValue(), 0.6f, 1e-5f);
  // The button is held again at about 0.6 and then switched off with no frame in between: the
  // value has to drop to 0 at once, without ramping down.
  Hold(b, true);
  b->SetEnabled(false);
  EXPECT_FALSE(b->pressed) << "switched off, it lets go";
  EXPECT_EQ(b->inputValue(), 0.0f);
}

// ---- Keyboard <-> pad ------------------------------------------------------------------------

struct DetectCase {
  const char* name;
  std::function<void(ScriptedInputBackend&)> act;
  // True if the pad should have taken over after one frame, false if the keyboard should still be
  // in charge.
  bool pad;
};

// Every row starts on the keyboard and gets a single frame. Real activity on the pad switches,
// including both triggers pulled equally, which must not cancel out. A stick at 0.15 lies inside
// the dead zone, and a pad that is merely connected has done nothing, so neither switches.
TEST_F(PlayerInputTest, PadActivitySwitchesToThePadWithinOnePhysicsStep) {
  const std::vector<DetectCase> cases = {
      {"left stick", [](auto& s) { s.SetPadAxis(PadAxis::LeftX, 0.6f); }, true},
      {"left stick up", [](auto& s) { s.SetPadAxis(PadAxis::LeftY, 0.5f); }, true},
      {"right stick", [](auto& s) { s.SetPadAxis(PadAxis::RightY, -0.7f); }, true},
      {"left trigger", [](auto& s) { s.SetPadAxis(PadAxis::TriggerLeft, 0.4f); }, true},
      {"right trigger", [](auto& s) { s.SetPadAxis(PadAxis::TriggerRight, 0.4f); }, true},
      {"both triggers",
       [](auto& s) {
         s.SetPadAxis(PadAxis::TriggerLeft, 1);
         s.SetPadAxis(PadAxis::TriggerRight, 1);
       },
       true},
      {"button A", [](auto& s) { s.SetPadButton(0, true); }, true},
      {"Start", [](auto& s) { s.SetPadButton(Pad(PadButton::Start), true); }, true},
      {"an extra button", [](auto& s) { s.SetPadButton(19, true); }, true},
      {"a stick resting inside its dead zone", [](auto& s) { s.SetPadAxis(PadAxis::LeftX, 0.15f); },
       false},
      {"a pad plugged in and idle", [](auto& s) { s.SetPadConnected(true); }, false},
      {"a key", [](auto& s) { s.PressKey(KeyCode::W); }, false},
  };
  for (const DetectCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Input::Reset();
    script = engine::Input::scriptedBackend();
    Load({});
    // Starts after Load, so the count covers only what this row's own frame logs.
    engine::LogCapture log;
    c.act(*script);
    Frame();
    EXPECT_EQ(control->inputController, c.pad ? Device::XboxController : Device::Keyboard);
    EXPECT_EQ(log.Count("Switched to Controller input"), c.pad ? 1 : 0);
  }
}

// Switching back takes two things together: a key pressed and a pad at rest. The steps try each
// condition alone before they try both.
TEST_F(PlayerInputTest, AKeyWithThePadIdleSwitchesBackAndTheSameFrameDrivesByKeys) {
  Load({});
  script->SetPadAxis(PadAxis::LeftX, 1);
  Frame();
  ASSERT_EQ(control->inputController, Device::XboxController);
  EXPECT_FLOAT_EQ(kit().steer, 1) << "the pad drives in the frame it was touched";

  // A key while the pad is still held does not switch back.
  engine::LogCapture log;
  script->PressKey(KeyCode::W);
  Frame();
  EXPECT_EQ(control->inputController, Device::XboxController);
  // Lets go of both devices, so that neither a held key nor a moved stick can explain what the
  // next frames do.
  script->ReleaseKey(KeyCode::W);
  script->SetPadAxis(PadAxis::LeftX, 0);
  RunFrames(3);
  EXPECT_EQ(control->inputController, Device::XboxController) << "an idle pad alone keeps the pad";

  // The override gives full steering in one frame, where the key alone would only begin to ramp.
  // The key press is what counts as keyboard activity.
  script->SetAxisOverride("Horizontal", -1);
  script->PressKey(KeyCode::A);
  Frame();
  EXPECT_EQ(control->inputController, Device::Keyboard);
  // The capture has been running since before the first key press, so this also shows that the
  // earlier frames logged no switch back.
  EXPECT_EQ(log.Count("Switched to Keyboard input"), 1);
  EXPECT_FLOAT_EQ(kit().steer, -1);
}

// The check for activity runs in the physics step. At a time scale of 0 frames still pass but no
// step does, so a held stick goes unnoticed until time runs again.
TEST_F(PlayerInputTest, SwitchingWaitsForAPhysicsStepAndCanBeTurnedOff) {
  Load({});
  engine::Time::SetTimeScale(0);  // no physics steps
  script->SetPadAxis(PadAxis::LeftX, 1);
  RunFrames(3);
  EXPECT_EQ(control->inputController, Device::Keyboard);
  engine::Time::SetTimeScale(1);
  Frame();
  EXPECT_EQ(control->inputController, Device::XboxController);

  // With detection off both directions are tried: a key beside an idle pad must not bring back the
  // keyboard, and after the device is set by hand a pad button must not bring back the pad.
  control->autoDetect = false;
  script->SetPadAxis(PadAxis::LeftX, 0);
  script->PressKey(KeyCode::W);
  RunFrames(3);
  EXPECT_EQ(control->inputController, Device::XboxController);
  control->inputController = Device::Keyboard;
  script->SetPadButton(0, true);
  RunFrames(3);
  EXPECT_EQ(control->inputController, Device::Keyboard);
}

// Losing the pad is handled apart from the activity check: it needs neither a physics step nor a
// key press. Otherwise a pad unplugged during a pause would leave the player without a device.
TEST_F(PlayerInputTest, AnUnpluggedPadHandsTheCarToTheKeyboardAtOnce) {
  Load({});
  script->SetPadAxis(PadAxis::LeftX, 1);
  Frame();
  ASSERT_EQ(control->inputController, Device::XboxController);
  engine::Time::SetTimeScale(0);  // even while no physics step runs
  engine::LogCapture log;
  script->SetPadConnected(false);
  Frame();
  EXPECT_EQ(control->inputController, Device::Keyboard);
  EXPECT_EQ(log.Count("Switched to Keyboard input"), 1);
}

// ---- Camera ----------------------------------------------------------------------------------

struct LookCase {
  const char* name;
  Device device;
  std::function<void(ScriptedInputBackend&)> act;
  // Speed along z as the camera sees it; a negative value means the car is rolling backwards.
  float velocityZ;
  bool left, right, back;
};

// Look back has three independent sources: its own control, both side controls together, and
// reversing. Holding both sides sets all three flags, not just the back one. The reversing limit
// includes -2.0, while -1.9 is still too slow.
TEST_F(PlayerInputTest, LookRequestsFollowTheirControls) {
  // The returned function runs long after this helper has ended, so the key is captured by value;
  // a reference would dangle. The two helpers below do the same.
  const auto key = [](KeyCode k) { return [k](ScriptedInputBackend& s) { s.PressKey(k); }; };
  const auto keys = [](KeyCode a, KeyCode b) {
    return [a, b](ScriptedInputBackend& s) {
      s.PressKey(a);
      s.PressKey(b);
    };
  };
  const auto pad = [](std::vector<PadButton> bs) {
    return [bs](ScriptedInputBackend& s) {
      for (PadButton b : bs) s.SetPadButton(Pad(b), true);
    };
  };
  const auto none = [](ScriptedInputBackend&) {};
  const std::vector<LookCase> cases = {
      {"Q looks left", Device::Keyboard, key(KeyCode::Q), 0, true, false, false},
      {"E looks right", Device::Keyboard, key(KeyCode::E), 0, false, true, false},
      {"Q and E look back", Device::Keyboard, keys(KeyCode::Q, KeyCode::E), 0, true, true, true},
      {"C looks back", Device::Keyboard, key(KeyCode::C), 0, false, false, true},
      {"reversing looks back", Device::Keyboard, none, -2.0f, false, false, true},
      {"rolling back slowly does not", Device::Keyboard, none, -1.9f, false, false, false},
      {"nothing held", Device::Keyboard, none, 5.0f, false, false, false},
      {"LB looks left", Device::XboxController, pad({PadButton::LB}), 0, true, false, false},
      {"RB looks right", Device::XboxController, pad({PadButton::RB}), 0, false, true, false},
      {"both shoulders look back", Device::XboxController, pad({PadButton::LB, PadButton::RB}), 0,
       true, true, true},
      {"right stick click looks back", Device::XboxController, pad({PadButton::RightStick}), 0,
       false, false, true},
      {"reversing on the pad looks back", Device::XboxController, pad({}), -3.0f, false, false,
       true},
  };
  for (const LookCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Input::Reset();
    script = engine::Input::scriptedBackend();
    Load({});
    control->inputController = c.device;
    // Keeps the device chosen by the row, so that the buttons pressed below are read through that
    // path and cannot change it.
    control->autoDetect = false;
    camera()->velocityDir = {0, 0, c.velocityZ};
    c.act(*script);
    Frame();
    EXPECT_EQ(camera()->lookLeft, c.left);
    EXPECT_EQ(camera()->lookRight, c.right);
    EXPECT_EQ(camera()->lookBack, c.back);
  }
}

// Mouse motion is scaled by a tenth, so (10, -5) gives an orbit of (1, -0.5). It counts for one
// frame only, whereas a stick keeps its value as long as it is held.
TEST_F(PlayerInputTest, OrbitFollowsTheMouseOrTheRightStick) {
  Load({});
  script->AddMouseMotion({10, -5});
  Frame();
  EXPECT_FLOAT_EQ(camera()->orbitX, 1.0f);
  EXPECT_FLOAT_EQ(camera()->orbitY, -0.5f);
  Frame();
  EXPECT_EQ(camera()->orbitX, 0.0f) << "the mouse stopped";

  script->SetPadAxis(PadAxis::RightX, -1);
  script->SetPadAxis(PadAxis::RightY, 1);
  // This one frame both switches to the pad and already takes the orbit from its stick.
  Frame();
  ASSERT_EQ(control->inputController, Device::XboxController);
  EXPECT_FLOAT_EQ(camera()->orbitX, -1.0f);
  EXPECT_FLOAT_EQ(camera()->orbitY, 1.0f);
}

// Index 0 is the first mounted view and -1 the chase view, so one switch shows as a change from 0
// to -1.
TEST_F(PlayerInputTest, TheViewSwitchesOnceEachTimeTheKeyGoesDown) {
  for (Device device : {Device::Keyboard, Device::XboxController}) {
    SCOPED_TRACE(device == Device::Keyboard ? "V" : "Back");
    Load({});
    control->inputController = device;
    control->autoDetect = false;
    game::PlayerCamera* cam = camera();
    // On the first mount point's view; the camera has no more mounts, so the
    // next view is the chase view.
    cam->index = 0;
    cam->cameraMode = game::PlayerCamera::CameraMode::Fixed;
    Frame();
    EXPECT_EQ(cam->index, 0) << "no key, no switch";
    if (device == Device::Keyboard)
      script->PressKey(KeyCode::V);
    else
      script->SetPadButton(Pad(PadButton::Back), true);
    Frame();
    EXPECT_EQ(cam->index, -1);
    EXPECT_EQ(cam->cameraMode, game::PlayerCamera::CameraMode::Chase);
    // Puts the first view back while the key is still down. If holding it counted as a new press,
    // the next frames would move the index again.
    cam->index = 0;
    cam->cameraMode = game::PlayerCamera::CameraMode::Fixed;
    RunFrames(3);
    EXPECT_EQ(cam->index, 0) << "held, it switched once";
    // The input is not reset between the two devices, so both controls are released here;
    // releasing the one that was not pressed changes nothing.
    script->ReleaseKey(KeyCode::V);
    script->SetPadButton(Pad(PadButton::Back), false);
  }
}

// Q and E together raise all three look flags, which gives the switch-off something to clear in
// each. The flags are checked before any frame runs, so the clearing has to happen while the
// control is being disabled.
TEST_F(PlayerInputTest, SwitchingTheInputOffClearsTheLookRequests) {
  Load({});
  script->PressKey(KeyCode::Q);
  script->PressKey(KeyCode::E);
  Frame();
  ASSERT_TRUE(camera()->lookBack);
  control->SetEnabled(false);
  EXPECT_FALSE(camera()->lookLeft);
  EXPECT_FALSE(camera()->lookRight);
  EXPECT_FALSE(camera()->lookBack);
  Frame();
  EXPECT_FALSE(camera()->lookLeft) << "switched off, the keys no longer reach the camera";
}

// V and Q both act on the camera, so pressing them makes the input take those paths with no camera
// there. The throttle must still get through.
TEST_F(PlayerInputTest, WithoutACameraTheCarIsStillDriven) {
  Load({.camera = false});
  script->SetAxisOverride("Vertical", 1);
  script->PressKey(KeyCode::V);
  script->PressKey(KeyCode::Q);
  Frame();
  EXPECT_FLOAT_EQ(kit().throttle, 1);
}

// ---- Pause and respawn -----------------------------------------------------------------------

TEST_F(PlayerInputTest, EscapeOrStartTogglesThePause) {
  for (Device device : {Device::Keyboard, Device::XboxController}) {
    SCOPED_TRACE(device == Device::Keyboard ? "Escape" : "Start");
    engine::Input::Reset();
    script = engine::Input::scriptedBackend();
    Load({.raceManager = true});
    control->inputController = device;
    control->autoDetect = false;
    // For the pad, press and release both happen before the frame, so the press must be noticed
    // although the button is already up when the frame runs.
    const auto tap = [&] {
      if (device == Device::Keyboard) {
        script->TapKey(KeyCode::Escape);
      } else {
        script->SetPadButton(Pad(PadButton::Start), true);
        script->SetPadButton(Pad(PadButton::Start), false);
      }
      Frame();
    };
    tap();
    EXPECT_EQ(race()->_raceState, game::RaceState::Paused);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // Time stands still but frames still run, so a toggle that reacted to more than the press
    // itself would undo the pause here.
    RunFrames(3);
    EXPECT_EQ(race()->_raceState, game::RaceState::Paused) << "one press, one toggle";
    tap();
    EXPECT_EQ(race()->_raceState, game::RaceState::Racing);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  }
}

// The last passed node lies at x 5 and z 40, and the car is set down 0.1 above the ground. Its
// body is moved to the layer that ignores collisions.
TEST_F(PlayerInputTest, ReturnRespawnsOnTheLastPassedNodeOncePerPress) {
  Load({.raceManager = true});
  script->PressKey(KeyCode::Return);
  Frame();
  const engine::Vector3 respawned = car->transform()->position();
  EXPECT_FLOAT_EQ(respawned.x, 5);
  EXPECT_NEAR(respawned.y, 0.1f, 1e-5f);
  EXPECT_FLOAT_EQ(respawned.z, 40);
  EXPECT_EQ(car->transform()->Find("Body")->gameObject()->layer(),
            engine::LayerMask::NameToLayer(game::layers::IgnoreCollision));
  // Moves the car away from the node, since a second respawn on the same spot would not be
  // visible.
  car->transform()->SetPosition({0, 0, 0});
  RunFrames(2);
  EXPECT_EQ(car->transform()->position(), engine::Vector3(0, 0, 0)) << "held, it respawned once";

  // Under the pause panel, Return is the panel's.
  script->ReleaseKey(KeyCode::Return);
  // Return was released just before, so the tap below is a fresh press. Without that, a held key
  // would explain the missing respawn and the pause would not be tested.
  script->TapKey(KeyCode::Escape);
  Frame();
  ASSERT_EQ(race()->_raceState, game::RaceState::Paused);
  script->TapKey(KeyCode::Return);
  Frame();
  EXPECT_EQ(car->transform()->position(), engine::Vector3(0, 0, 0)) << "no respawn while paused";
}

TEST_F(PlayerInputTest, AShownPanelWithButtonsKeepsReturnFromRespawning) {
  Load({.raceManager = true});
  // A panel in front that holds a button: the interface owns the keys.
  engine::Canvas* canvas = engine::UiFactory::CreateCanvas("Panels");
  engine::RectTransform* panel = engine::UiFactory::CreatePanel(canvas->transform(), "Panel");
  panel->gameObject()->AddComponent<engine::FocusScope>();
  engine::UiFactory::CreateButton(panel->transform(), "Ok", "Ok");
  // Focus is worked out when the event system processes, so this has to run after the panel is
  // built and before ownership of the input is asked for.
  engine::EventSystem::Process();
  ASSERT_TRUE(engine::EventSystem::ownsInput());
  car->transform()->SetPosition({0, 0, 0});
  script->TapKey(KeyCode::Return);
  Frame();
  EXPECT_EQ(car->transform()->position(), engine::Vector3(0, 0, 0)) << "the panel's Return";

  // Without it, the same key respawns.
  panel->gameObject()->SetActive(false);
  // Hiding the panel gives the keys back only once the event system has processed again.
  engine::EventSystem::Process();
  ASSERT_FALSE(engine::EventSystem::ownsInput());
  script->TapKey(KeyCode::Return);
  Frame();
  EXPECT_FLOAT_EQ(car->transform()->position().z, 40);
  // Leaves no focus state from this panel behind for the tests that follow.
  engine::EventSystem::Reset();
}

// Unlike Return, Y acts on every frame it is down: the button is never released, yet the car moved
// to the origin is back at z 40 one frame later.
TEST_F(PlayerInputTest, PadYKeepsRespawningWhileHeld) {
  Load({.raceManager = true});
  control->inputController = Device::XboxController;
  script->SetPadButton(Pad(PadButton::Y), true);
  Frame();
  car->transform()->SetPosition({0, 0, 0});
  Frame();
  EXPECT_FLOAT_EQ(car->transform()->position().z, 40);
}

// Escape must not stop the time and Return must not move the car when there is no race to act on.
// The position (1, 2, 3) is chosen away from the origin so that a reset to zero would show too.
TEST_F(PlayerInputTest, WithoutARaceManagerPauseAndRespawnDoNothing) {
  Load({});
  car->transform()->SetPosition({1, 2, 3});
  script->PressKey(KeyCode::Escape);
  script->PressKey(KeyCode::Return);
  Frame();
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_EQ(car->transform()->position(), engine::Vector3(1, 2, 3));
}

// ---- No input map ----------------------------------------------------------------------------

TEST_F(PlayerInputTest, WithoutAnInputMapTheInputSaysSoAndStaysOff) {
  // Must be in place before Load, because the message is written while the scene is being set up.
  engine::LogCapture log;
  Load({.inputManager = false});
  EXPECT_EQ(log.Count("No Input Manager Found! Please Create an Input Manager by going to "
                      "Window/Vantor/RaceComponents"),
            1);
  EXPECT_FALSE(control->enabled());
  // A full axis is held for several frames after the input has switched itself off; the drive
  // values must stay at 0.
  script->SetAxisOverride("Vertical", 1);
  RunFrames(3);
  ExpectInputs(kit(), {0, 0, 0, 0}, "no map");
}

// Each default name must be defined in the engine's input settings, or the control bound to it
// would not work. The rebinding is done after Load and takes effect on the next frame, so the map
// is read live and not copied at the start.
TEST_F(PlayerInputTest, TheMapNamesTheDefaultsAndCanBeRebound) {
  Load({});
  const game::InputManager::XboxControllerInput& pad = map()->xboxControllerInput;
  const std::vector<std::string> names = {pad.verticalAxis,   pad.negativeVerticalAxis,
                                          pad.horizontalAxis, pad.handbrakeButton,
                                          pad.nitroButton,    pad.respawnButton,
                                          pad.pauseButton,    pad.switchCamera,
                                          pad.cameraLookLEFT, pad.cameraLookRIGHT,
                                          pad.cameraLookBACK, pad.orbitYaxis,
                                          pad.orbitXaxis,     map()->keyboardInput.handbrakeAxis};
  for (const std::string& name : names)
    EXPECT_TRUE(engine::Input::settings().Defines(name)) << name;
  // Rebinding the nitro to N.
  map()->keyboardInput.nitroKey = KeyCode::N;
  script->PressKey(KeyCode::LeftShift);
  Frame();
  EXPECT_FALSE(kitNitro());
  // LeftShift is still held from the step before, so the nitro can only come from the new key.
  script->PressKey(KeyCode::N);
  Frame();
  EXPECT_TRUE(kitNitro());
}

// ---- The car handed to the AI driver ---------------------------------------------------------

class PlayerHandedToAiTest : public PlayerInputTest {
 protected:
  // The throttle axis and Q stay held when the test body begins, and the tests rely on that. The
  // checks at the end are fatal ones: if the player is not driving by then, the body does not run.
  void SetUp() override {
    PlayerInputTest::SetUp();
    Load({.raceManager = true});
    stats = car->GetComponent<game::Statistics>();
    // The player is flat out and looking left.
    script->SetAxisOverride("Vertical", 1);
    script->PressKey(KeyCode::Q);
    Frame();
    ASSERT_FLOAT_EQ(kit().throttle, 1);
    ASSERT_TRUE(camera()->lookLeft);
  }
  // Found on the car after loading; the car keeps ownership.
  game::Statistics* stats = nullptr;
};

// The player's full throttle is still held, so comparing with the AI's own output in each frame
// would reveal player input mixed in or overwriting it. The control itself stays enabled, because
// the camera keys go through it.
TEST_F(PlayerHandedToAiTest, AfterTheFinishTheAiAloneDrivesAndTheCameraKeysStillWork) {
  race()->continueAfterFinish = true;
  stats->FinishRace();
  ASSERT_TRUE(ai()->enabled());
  EXPECT_TRUE(control->enabled());
  for (int i = 0; i < 5; ++i) {
    Frame();
    ExpectInputs(kit(), ai()->drive, "frame " + std::to_string(i));
  }
  EXPECT_TRUE(camera()->lookLeft) << "Q still held";
  script->ReleaseKey(KeyCode::Q);
  script->PressKey(KeyCode::E);
  Frame();
  EXPECT_FALSE(camera()->lookLeft);
  EXPECT_TRUE(camera()->lookRight);
  EXPECT_TRUE(control->aiDriving());
}

// Q is released before the hand-over, so nothing held can raise a flag again; look left is still
// set from the setup frame and look back is set by hand. Both must be gone one frame later.
TEST_F(PlayerHandedToAiTest, TheHandOverClearsTheLookRequestsTheInputMade) {
  script->ReleaseKey(KeyCode::Q);
  camera()->lookBack = true;  // left over from the frame before
  race()->continueAfterFinish = true;
  stats->FinishRace();
  Frame();
  EXPECT_FALSE(camera()->lookLeft);
  EXPECT_FALSE(camera()->lookBack);
}

// The respawn node is at z 40, so any other position shows that Return did nothing. Escape is
// tried afterwards in the same state, which shows that only the respawn is withheld.
TEST_F(PlayerHandedToAiTest, AKnockedOutPlayerCanStillPauseButNotRespawn) {
  race()->KnockoutRacer(stats);
  ASSERT_EQ(race()->_raceState, game::RaceState::KnockedOut);
  ASSERT_TRUE(ai()->enabled());
  script->PressKey(KeyCode::Return);
  Frame();
  EXPECT_NE(car->transform()->position().z, 40.0f) << "the AI's car is not put back by the player";
  ExpectInputs(kit(), ai()->drive, "knocked out");
  script->TapKey(KeyCode::Escape);
  Frame();
  EXPECT_EQ(race()->_raceState, game::RaceState::Paused);
}

// Switches the modes directly, without ending the race. The axis held since the setup is enough
// for full throttle after the switch back; no new press is needed.
TEST_F(PlayerHandedToAiTest, HandedBackThePlayerDrivesAgain) {
  stats->AIMode();
  Frame();
  ExpectInputs(kit(), ai()->drive, "AI");
  stats->PlayerMode();
  Frame();
  EXPECT_FLOAT_EQ(kit().throttle, 1);
  EXPECT_FALSE(control->aiDriving());
}

// Here neither the player nor the AI is left in control. Q is still held, so the flag must be
// cleared at once and must also stay clear through the next frame.
TEST_F(PlayerHandedToAiTest, FinishingWithoutDrivingOnTakesTheInputAway) {
  race()->continueAfterFinish = false;
  stats->FinishRace();
  EXPECT_FALSE(control->enabled());
  EXPECT_FALSE(ai()->enabled());
  EXPECT_FALSE(camera()->lookLeft);
  Frame();
  EXPECT_FALSE(camera()->lookLeft);
}

}  // namespace
}  // namespace controltest
