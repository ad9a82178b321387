// The on-screen controls in a real race scene, played with fingers through
// the interface: two at once (steering and throttle), the second car
// package's car with its own controls, and nothing of them by default.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/content.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input_backend.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "packages/kit_car/kit_car_controller.h"
#include "packages/second_car/second_car_controller.h"
#include "packages/second_car/second_car_settings.h"
#include "src/control/mobile_control_manager.h"
#include "src/control/player_control.h"
#include "src/control/touch_drive_input.h"
#include "src/menus/stored_keys.h"
#include "src/race/race_manager.h"
#include "src/vehicles/motorbike_controller.h"
#include "src/race/race_scene.h"
#include "src/race/statistics.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using secondcar::MobileControlKind;
using secondcar::SecondCarSettings;

// Runs a race with the interface in the loop, so that a scripted finger has to go through the
// on-screen controls to reach the car. The systems are added in the order input, interface,
// physics and removed in reverse. A test sets its control choices first, then calls Race(), and
// only then uses player or looks up controls.
class RaceTouchControlsTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
    engine::Input::Reset();
    engine::EventSystem::Reset();
    content::RegisterAll();
    runtime.AddSystem(&input);
    runtime.AddSystem(&ui);
    runtime.AddSystem(&physics);
    fingers = engine::Input::scriptedBackend();
  }
  void TearDown() override {
    runtime.RemoveSystem(&physics);
    runtime.RemoveSystem(&ui);
    runtime.RemoveSystem(&input);
    // The touch switch and the second car's control kind are static and outlive the test. Left as
    // they were, they would put on-screen controls into the test that expects a plain desktop
    // race. The stored choices need no such step, since SetUp brings in a new store.
    game::MobileControlManager::SetTouchFromCommandLine(false);
    SecondCarSettings::mobileControls = MobileControlKind::TouchScreen;
    engine::Input::Reset();
    engine::EventSystem::Reset();
  }

  // Loads the race and runs until it is under way (the cars may move).
  void Race(const char* vehicle) {
    // The vehicle is stored before the load, because the scene spawns the player's car from the
    // stored choice.
    game::stored::PlayerVehicle.Set(vehicle);
    ASSERT_TRUE(runtime.LoadSceneNow("HarbourOval"));
    game::RaceManager* race = game::RaceManager::instance.get();
    ASSERT_NE(race, nullptr);
    // The wait is limited to 600 frames, so a race that never starts fails at the ASSERT below.
    for (int i = 0; i < 600 && !race->raceStarted; ++i) RunFrames(1);
    ASSERT_TRUE(race->raceStarted);
    // Looked up anew for each race: a test that calls Race() twice gets the second scene's
    // vehicle, not a pointer into the first.
    player = game::PlayerRacer()->gameObject();
  }

  static GameObject* Control(const std::string& path) {
    // The last argument includes inactive objects. The tests ask whether hidden controls are
    // hidden, which needs them to be found first.
    return GameObject::Find("MobileControls/" + path, true);
  }
  // Gives the screen point for a finger, moved by the offset if there is one. A missing control is
  // reported with its path and the point falls back to the origin; an ASSERT cannot be used in a
  // function that returns a value.
  static Vector2 Centre(const std::string& path, Vector2 offset = {}) {
    GameObject* o = Control(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? o->GetComponent<engine::RectTransform>()->screenCenter() + offset : Vector2();
  }

  engine::InputSystem input;
  engine::UiSystem ui;
  engine::PhysicsWorld physics;
  engine::ScriptedInputBackend* fingers = nullptr;
  GameObject* player = nullptr;
};

// The inputs the player's car or motorbike was given last.
struct Given {
  float throttle, steer;
};
// Reads whichever controller the vehicle has, so one test body serves the car and the bike. With
// neither it records a failure and returns -1 for both, which matches none of the values the tests
// expect.
Given GivenTo(GameObject* vehicle) {
  if (auto* car = vehicle->GetComponent<kitcar::KitCarController>()) return {car->motorInput, car->steerInput};
  if (auto* bike = vehicle->GetComponent<game::Motorbike_Controller>()) return {bike->motorInput, bike->steerInput};
  ADD_FAILURE() << "no kit car or motorbike on " << vehicle->name;
  return {-1, -1};
}

TEST_F(RaceTouchControlsTest, TwoFingersSteerAndAccelerateTheCarOrTheBikeAtOnce) {
  // Switched on before Race(), so that the scene already loads with touch in force.
  game::MobileControlManager::SetTouchFromCommandLine(true);
  for (const char* vehicle : {"Comet", "Arrow"}) {
    SCOPED_TRACE(vehicle);
    Race(vehicle);
    auto* control = player->GetComponent<game::PlayerControl>();
    EXPECT_EQ(control->inputType, game::PlayerControl::InputTypes::Mobile);
    EXPECT_TRUE(Control("TouchControls")->activeInHierarchy());
    EXPECT_FALSE(Control("SecondCarControls")->activeInHierarchy());

    // The ids 3 and 5 only tell the fingers apart. Each EndTouch must name the id of its own
    // BeginTouch, or the wrong finger would be lifted.
    fingers->BeginTouch(3, Centre("TouchControls/Accelerate"));
    fingers->BeginTouch(5, Centre("TouchControls/TouchPanel/SteerRight"));
    RunFrames(30);
    EXPECT_FLOAT_EQ(GivenTo(player).throttle, 1.0f);
    EXPECT_FLOAT_EQ(GivenTo(player).steer, 1.0f);

    // Lifting the steering finger leaves the throttle held.
    fingers->EndTouch(5, Centre("TouchControls/TouchPanel/SteerRight"));
    RunFrames(30);
    EXPECT_FLOAT_EQ(GivenTo(player).throttle, 1.0f);
    EXPECT_FLOAT_EQ(GivenTo(player).steer, 0.0f);
    // The last finger is lifted before the loop loads the next race, so the bike does not start
    // with a touch left over from the car.
    fingers->EndTouch(3, Centre("TouchControls/Accelerate"));
    RunFrames(30);
    EXPECT_FLOAT_EQ(GivenTo(player).throttle, 0.0f);
  }
}

TEST_F(RaceTouchControlsTest, ByDefaultADesktopRaceHasNoOnScreenControls) {
  Race("Comet");
  EXPECT_EQ(player->GetComponent<game::PlayerControl>()->inputType, game::PlayerControl::InputTypes::Desktop);
  // activeSelf() asks more than activeInHierarchy(): the two groups must be switched off
  // themselves, not merely lie under a hidden parent.
  EXPECT_FALSE(Control("TouchControls")->activeSelf());
  EXPECT_FALSE(Control("SecondCarControls")->activeSelf());
  // A click where the pedal would be does nothing to the car.
  auto* car = player->GetComponent<kitcar::KitCarController>();
  // A fixed screen point, tied to the layout of the controls; if the pedal is moved, this point
  // has to move with it.
  fingers->BeginTouch(0, Vector2(1190, 127));
  RunFrames(30);
  EXPECT_FLOAT_EQ(car->motorInput, 0.0f);
  fingers->EndTouch(0, Vector2(1190, 127));
}

TEST_F(RaceTouchControlsTest, TheWheelCarDrivesByItsOwnControlsAndTheWheelTurns) {
  game::MobileControlManager::SetTouchFromCommandLine(true);
  // The live setting and the stored choice are both set to the wheel before the load. The switch
  // at the end of the test has to change both of them again.
  SecondCarSettings::mobileControls = MobileControlKind::SteeringWheel;
  game::stored::GameControls.Set(game::stored::kGameControlsSteering);
  Race("Viper");
  auto* car = player->GetComponent<secondcar::SecondCarController>();
  ASSERT_NE(car, nullptr) << "the Viper drives on the second car package";
  // PlayerControl stays on Desktop although touch is on, because this car takes its steering and
  // gas from its own group of controls.
  EXPECT_EQ(player->GetComponent<game::PlayerControl>()->inputType, game::PlayerControl::InputTypes::Desktop);
  EXPECT_FALSE(Control("TouchControls")->activeInHierarchy());
  ASSERT_TRUE(Control("SecondCarControls/SteeringWheel")->activeInHierarchy());
  EXPECT_FALSE(Control("SecondCarControls/LeftRightButtons")->activeInHierarchy());
  // Only the switch leading to the other kind of control is shown: with the wheel up, that is the
  // one to the buttons.
  EXPECT_TRUE(Control("SecondCarControls/ToButtons")->activeInHierarchy());
  EXPECT_FALSE(Control("SecondCarControls/ToWheel")->activeInHierarchy());

  // A thumb takes the wheel at its top and turns it a quarter round to the
  // right while another finger holds the gas.
  auto* wheel = Control("SecondCarControls/SteeringWheel")->GetComponent<game::SteeringWheelDrag>();
  const float radius = 80.0f;
  fingers->BeginTouch(1, Centre("SecondCarControls/Accelerate"));
  fingers->BeginTouch(2, Centre("SecondCarControls/SteeringWheel", {0, radius}));
  RunFrames(1);
  // 0.7071 is the sine and cosine of 45 degrees, so the thumb stays on the circle of radius 80, at
  // about (56.6, 56.6). The quarter turn is made as two moves of 45 degrees with a frame between
  // them, so the drag is seen along the arc and not as one jump.
  fingers->MoveTouch(2, Centre("SecondCarControls/SteeringWheel", {radius * 0.7071f, radius * 0.7071f}));
  RunFrames(1);
  fingers->MoveTouch(2, Centre("SecondCarControls/SteeringWheel", {radius, 0}));
  RunFrames(2);
  // The wheel's value is the turned angle as a share of maxAngle: with a maxAngle of 180, the 90
  // degrees would give 0.5. The car must then receive that same value unscaled.
  EXPECT_NEAR(wheel->value(), 90.0f / wheel->maxAngle, 0.02f);
  EXPECT_NEAR(car->steerInput, wheel->value(), 1e-4f);
  EXPECT_FLOAT_EQ(car->gasInput, 1.0f);

  // Let go, the wheel comes back to the middle; the gas stays held.
  fingers->EndTouch(2, Centre("SecondCarControls/SteeringWheel", {radius, 0}));
  RunFrames(30);
  EXPECT_FLOAT_EQ(wheel->value(), 0.0f);
  EXPECT_FLOAT_EQ(car->gasInput, 1.0f);
  fingers->EndTouch(1, Centre("SecondCarControls/Accelerate"));

  // The switch to the buttons: they steer, and the wheel goes.
  fingers->BeginTouch(4, Centre("SecondCarControls/ToButtons"));
  // Press and release fall in different frames, so the interface sees a whole tap.
  RunFrames(1);
  fingers->EndTouch(4, Centre("SecondCarControls/ToButtons"));
  RunFrames(1);
  EXPECT_EQ(SecondCarSettings::mobileControls, MobileControlKind::TouchScreen);
  EXPECT_EQ(game::stored::GameControls.Get(), "Buttons");
  EXPECT_FALSE(Control("SecondCarControls/SteeringWheel")->activeInHierarchy());
  fingers->BeginTouch(6, Centre("SecondCarControls/LeftRightButtons/SteerLeft"));
  // Left is negative. The bound is loose, so the steering need only come close to full lock within
  // these frames.
  RunFrames(30);
  EXPECT_LT(car->steerInput, -0.9f);
}

}  // namespace
