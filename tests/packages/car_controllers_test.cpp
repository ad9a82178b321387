// The two car controllers' contract: drive permission, persisting inputs
// applied at the next step, speed units and their names, nitro and boost,
// player controls for the second controller, lights, penalty surfaces and
// the package-wide player references.
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input_backend.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "packages/kit_car/car_builder.h"
#include "packages/kit_car/kit_car_controller.h"
#include "packages/second_car/car_light.h"
#include "packages/second_car/drive_controls.h"
#include "packages/second_car/second_car_controller.h"
#include "packages/second_car/speed_dashboard.h"
#include "tests/support/physics_fixture.h"

namespace {

using engine::GameObject;
using engine::Rigidbody;
using engine::Vector3;
using kitcar::KitCarController;
using secondcar::SecondCarController;
using secondcar::SecondCarSettings;

// Puts a car on flat ground, writes to its controller's inputs or to the scripted input, runs
// physics steps and checks how the body moved. Steps counts fixed physics steps of 0.02 s, so 100
// steps are 2 s. MakeCar stores the newest car and its body in the fixture, and the checks on
// speed and position read those. The input state and the second car's settings are static, so the
// constructor resets them for each test.
class CarControllersTest : public testsupport::PhysicsTest {
 protected:
  CarControllersTest() {
    engine::Input::Reset();
    runtime.AddSystem(&input);
    // Some tests change these two settings; without the reset their values would leak into the
    // next test.
    SecondCarSettings::speedUnit = secondcar::SpeedUnit::KMH;
    SecondCarSettings::mobileControls = secondcar::MobileControlKind::TouchScreen;
    ground = testsupport::MakeFlatGround(400);
  }
  // The input system is a member of this class and is destroyed before the base class's runtime,
  // so it must be taken out first.
  ~CarControllersTest() override { runtime.RemoveSystem(&input); }

  // Builds the car, places it, then adds the controller and lets the suspension come to rest, so
  // that later speed checks do not measure the drop. A second call replaces car and body, leaving
  // the first car in the scene.
  template <class Controller>
  Controller* MakeCar(const char* name, Vector3 at = {0, 0.05f, 0}) {
    car = kitcar::BuildCar(kitcar::CarSetup::Sport(), name);
    car->transform()->SetPosition(at);
    body = car->GetComponent<Rigidbody>();
    auto* c = car->AddComponent<Controller>();
    Steps(25);  // settle
    return c;
  }
  float Forward() const { return car->transform()->position().z; }

  engine::InputSystem input;
  GameObject* ground = nullptr;
  GameObject* car = nullptr;
  Rigidbody* body = nullptr;
};

TEST_F(CarControllersTest, KitCarIgnoresInputsUntilAllowedAndKeepsThemAfterwards) {
  auto* kit = MakeCar<KitCarController>("Kit");
  kit->motorInput = 1.0f;
  kit->steerInput = 0.5f;
  Steps(100);
  EXPECT_LT(body->speed(), 0.05f) << "no drive permission yet";
  EXPECT_FLOAT_EQ(kit->motorInput, 1.0f) << "the input stays as written";

  kit->canDrive = true;
  // At 1 ms the frame is shorter than the 20 ms step, so the controller gets a frame but no
  // physics step. The single step after it is where the waiting inputs take effect.
  RunFrames(1, 0.001);  // a frame too short for a physics step
  EXPECT_LT(body->speed(), 0.05f) << "inputs act at the next physics step";
  Steps(1);
  EXPECT_GT(body->speed(), 0.01f);
  Steps(200);
  EXPECT_GT(body->speed(), 8.0f) << "still on throttle four seconds later";
  EXPECT_GT(car->transform()->eulerAngles().y, 10.0f) << "and still steering right";
  EXPECT_FLOAT_EQ(kit->motorInput, 1.0f);
  EXPECT_FLOAT_EQ(kit->steerInput, 0.5f);
  EXPECT_GE(kit->currentGear, 2);
}

TEST_F(CarControllersTest, SpeedsAndTopSpeedShareTheControllersUnit) {
  struct Case {
    KitCarController::SpeedUnit unit;
    const char* name;
    float factor;
  } cases[] = {{KitCarController::SpeedUnit::MPH, "MPH", 2.237f},
               {KitCarController::SpeedUnit::KPH, "KPH", 3.6f}};
  for (const Case& c : cases) {
    // Starts far back for a long run: 12 s at 60 MPH, about 26.8 m/s, can cover some 320 m.
    auto* kit = MakeCar<KitCarController>("Kit", {0, 0.05f, -300});
    kit->speedUnit = c.unit;
    // Read in the unit set above: 60 means about 26.8 m/s in MPH but about 16.7 m/s in KPH.
    kit->topSpeed = 60.0f;
    EXPECT_STREQ(kit->SpeedUnitName(), c.name);
    kit->canDrive = true;
    kit->motorInput = 1.0f;
    Steps(600);
    EXPECT_NEAR(kit->currentSpeed, body->speed() * c.factor, 0.01f);
    EXPECT_NEAR(kit->currentSpeed, 60.0f, 2.0f) << c.name << ": held at its top speed";
    // Removes this car before the next row puts another in the same place.
    engine::Destroy(car);
    Steps(1);
  }
}

TEST_F(CarControllersTest, BrakeAtStandstillReversesAndBrakeLightsShowWhileBraking) {
  auto* kit = MakeCar<KitCarController>("Kit");
  GameObject* lights = GameObject::Create("BrakeLights");
  lights->transform()->SetParent(car->transform(), false);
  // Starts switched off, so finding it on after one braked step proves that the controller did it.
  lights->SetActive(false);
  kit->brakeLightGroup = lights;
  kit->canDrive = true;
  kit->motorInput = 1.0f;
  Steps(100);
  kit->motorInput = 0.0f;
  kit->brakeInput = 1.0f;
  Steps(1);
  EXPECT_TRUE(lights->activeSelf());
  // 6 s of held brake: the car first stops, then the same input drives it backwards in gear -1,
  // and the lights go out.
  Steps(300);
  EXPECT_EQ(kit->currentGear, -1);
  EXPECT_LT(body->velocity().z, -1.0f) << "backing up";
  EXPECT_FALSE(lights->activeSelf()) << "reversing is not braking";
  kit->brakeInput = 0.0f;
  // Letting go of the brake returns to first gear at the next step, while the car may still be
  // rolling back.
  Steps(1);
  EXPECT_EQ(kit->currentGear, 1);
}

TEST_F(CarControllersTest, KitNitroSpendsItsFillAndRefillsWhenNotRequested) {
  auto* kit = MakeCar<KitCarController>("Kit", {0, 0.05f, -300});
  kit->canDrive = true;
  kit->motorInput = 1.0f;
  kit->nitroRequested = true;
  // The tank starts full at 1, and 2 s at 0.25 per second leave 0.5.
  Steps(100);  // 2 s at 0.25 per second
  EXPECT_NEAR(kit->nitroFill, 0.5f, 0.02f);
  // Another 3 s would take 0.75 from the remaining 0.5, so the fill has to stop at 0 and not go
  // negative.
  Steps(150);
  EXPECT_FLOAT_EQ(kit->nitroFill, 0.0f);
  EXPECT_FALSE(kit->nitroActive());
  Steps(50);
  EXPECT_FLOAT_EQ(kit->nitroFill, 0.0f) << "a held request with an empty tank does not refill";
  kit->nitroRequested = false;
  // Refills at 0.1 per second, so 2 s give 0.2.
  Steps(100);
  EXPECT_NEAR(kit->nitroFill, 0.2f, 0.02f);
  // The tank holds about 0.2 here, so the nitro stays off because it is disabled and not because
  // it is empty.
  kit->nitroEnabled = false;
  kit->nitroRequested = true;
  Steps(10);
  EXPECT_FALSE(kit->nitroActive());
}

TEST_F(CarControllersTest, PenaltySurfacesAndThePlayerReferenceFollowTheirSources) {
  auto grass = std::make_shared<engine::PhysicMaterial>("Grass");
  ground->GetComponent<engine::Collider>()->SetSharedMaterial(grass);
  // Asking for the material makes an instance with a changed name, so the surface must still match
  // the plain "Grass" in the controller's list.
  ground->GetComponent<engine::Collider>()->material();  // now "Grass (Instance)"
  // Built by hand, since MakeCar would add the controller before the tag could be set to "Player".
  car = kitcar::BuildCar(kitcar::CarSetup::Sport(), "Player");
  car->tag = "Player";
  auto* kit = car->AddComponent<KitCarController>();
  kit->penaltySurfaceMaterials = {"Grass"};
  Steps(10);
  EXPECT_TRUE(kit->onPenaltySurface);
  EXPECT_EQ(KitCarController::currentPlayer.get(), kit);
  engine::Destroy(car);
  Steps(1);
  // The static reference must let go when its car is destroyed; otherwise later readers would hold
  // a dead controller.
  EXPECT_FALSE(KitCarController::currentPlayer);
}

TEST_F(CarControllersTest, SecondCarUnitNamesAndRoundedSpeed) {
  EXPECT_STREQ(SecondCarController::SpeedUnitName(), "KMH");
  SecondCarSettings::speedUnit = secondcar::SpeedUnit::MPH;
  EXPECT_STREQ(SecondCarController::SpeedUnitName(), "MPH");
  // A controller without a car or body is enough, as the rounding uses just currentSpeed.
  SecondCarController c;
  struct Case {
    float speed;
    // Halves go to the even neighbour: 118.5 shows 118 while 119.5 shows 120. Rounding halves up
    // would break the first of these.
    int shown;
  } cases[] = {{119.6f, 120}, {119.4f, 119}, {118.5f, 118}, {119.5f, 120}, {0.0f, 0}};
  for (const Case& k : cases) {
    c.currentSpeed = k.speed;
    EXPECT_EQ(c.RoundedSpeed(), k.shown) << k.speed;
  }
}

TEST_F(CarControllersTest, SecondCarDrivesFromWrittenInputsOnlyWhenAiDriven) {
  auto* second = MakeCar<SecondCarController>("Second");
  second->aiDriven = true;
  second->gasInput = 1.0f;
  Steps(50);
  EXPECT_LT(body->speed(), 0.05f) << "no drive permission yet";
  second->canDrive = true;
  Steps(100);
  EXPECT_GT(second->currentSpeed, 20.0f);
  EXPECT_FLOAT_EQ(second->gasInput, 1.0f);
  // The player takes over: the written input gives way to the player's controls.
  second->aiDriven = false;
  // No key is held yet, so one step is enough to replace the written 1.0 with 0.
  Steps(1);
  EXPECT_FLOAT_EQ(second->gasInput, 0.0f);
  engine::Input::scriptedBackend()->PressKey(engine::KeyCode::W);
  // Gas from a key is given 1 s to build up, hence the lower bound and not an exact 1.
  Steps(50);
  EXPECT_GT(second->gasInput, 0.9f);
  engine::Input::scriptedBackend()->ReleaseKey(engine::KeyCode::W);
  engine::Input::scriptedBackend()->PressKey(engine::KeyCode::Space);
  Steps(2);
  EXPECT_FLOAT_EQ(second->handbrakeInput, 1.0f);
  second->canDrive = false;
  // Space is released, so the stop has to come from the missing permission and not from the
  // handbrake.
  engine::Input::scriptedBackend()->ReleaseKey(engine::KeyCode::Space);
  Steps(500);
  EXPECT_LT(body->speed(), 0.05f) << "without permission it brakes to a stop";
}

TEST_F(CarControllersTest, SecondCarReadsItsOwnOnScreenControls) {
  auto* second = MakeCar<SecondCarController>("Second");
  second->canDrive = true;
  GameObject* ui = GameObject::Create("Controls");
  auto* gas = ui->AddComponent<secondcar::DriveTouchButton>();
  gas->action = secondcar::DriveTouchButton::Action::Gas;
  auto* right = ui->AddComponent<secondcar::DriveTouchButton>();
  right->action = secondcar::DriveTouchButton::Action::SteerRight;
  auto* wheel = ui->AddComponent<secondcar::TouchSteeringWheel>();
  gas->pressed = true;
  right->pressed = true;
  // Steering from a button is checked with a lower bound after 0.6 s, while the gas button must
  // have reached exactly 1.
  Steps(30);
  EXPECT_FLOAT_EQ(second->gasInput, 1.0f);
  EXPECT_GT(second->steerInput, 0.5f) << "the right button steers right";

  right->pressed = false;
  // Switching the control kind makes the wheel count. Its value is passed on unchanged, and the
  // right button is released first so it cannot interfere.
  SecondCarSettings::mobileControls = secondcar::MobileControlKind::SteeringWheel;
  wheel->value = -0.7f;
  Steps(2);
  EXPECT_FLOAT_EQ(second->steerInput, -0.7f);

  SecondCarSettings::mobileControls = secondcar::MobileControlKind::Gyro;
  engine::Input::scriptedBackend()->SetAcceleration({0.2f, 0, -0.98f});
  Steps(2);
  // Only the sideways part of the acceleration steers; the -0.98 along z must not show up in the
  // result.
  EXPECT_NEAR(second->steerInput, 0.2f * second->gyroSensitivity, 1e-4f);
}

TEST_F(CarControllersTest, SecondCarBoostsWhileFlagsAreUpAndNitroIsHeld) {
  auto* second = MakeCar<SecondCarController>("Second", {0, 0.05f, -300});
  GameObject* ui = GameObject::Create("Controls");
  auto* nitro = ui->AddComponent<secondcar::DriveTouchButton>();
  nitro->action = secondcar::DriveTouchButton::Action::Nitro;
  auto* dashboard = car->AddComponent<secondcar::SpeedDashboard>();
  GameObject* lamp = GameObject::Create("Lamp");
  lamp->transform()->SetParent(car->transform(), false);
  auto* light = lamp->AddComponent<secondcar::CarLight>();
  second->aiDriven = true;
  second->canDrive = true;
  second->gasInput = 1.0f;
  Steps(100);
  // The flags alone do nothing; the player must hold the boost control too.
  second->boostEnabled = second->boostEffectsEnabled = true;
  // Flags up and turbo started, but the car is AI driven and no boost control is held, so no nitro
  // may be spent.
  second->StartTurbo();
  Steps(10);
  EXPECT_FALSE(second->boosting());
  EXPECT_FLOAT_EQ(second->nitroAmount, 100.0f);

  second->aiDriven = false;  // the player drives, holding gas and boost
  // No action is set, so this relies on the button's default being gas.
  ui->AddComponent<secondcar::DriveTouchButton>()->pressed = true;  // gas
  nitro->pressed = true;
  const float before = body->speed();
  // The turbo has to be asked for again and again; 50 steps of that make 1 s and take 20 of the
  // 100 nitro.
  for (int i = 0; i < 50; ++i) {
    second->StartTurbo();  // called every frame while boosting
    Steps(1);
  }
  EXPECT_NEAR(second->nitroAmount, 80.0f, 1.0f) << "1 s at 20 per second";
  EXPECT_GT(body->speed() - before, 7.0f);
  // The flags are still up and the nitro button is still held, so the boost ends solely because
  // StartTurbo is no longer called.
  Steps(60);  // no StartTurbo: the turbo winds down
  EXPECT_FALSE(second->boosting());

  SecondCarSettings::speedUnit = secondcar::SpeedUnit::MPH;
  Steps(1);
  EXPECT_NEAR(dashboard->speedKmh, body->speed() * 3.6f, 0.01f) << "km/h whatever the unit";
  EXPECT_NEAR(second->currentSpeed, body->speed() * 2.237f, 0.01f);
  nitro->pressed = false;
  // Back to written inputs, so that the brake value below is used and not overwritten by the
  // player's controls.
  second->aiDriven = true;
  second->gasInput = 0.0f;
  second->brakeInput = 1.0f;
  Steps(1);
  EXPECT_TRUE(light->lit) << "brake lamp";
}

TEST_F(CarControllersTest, ACopiedCarDrivesOnItsOwnWheels) {
  // As a ghost is made: a copy of the player's car on "IgnoreCollision".
  auto* kit = MakeCar<KitCarController>("Player");
  // The copy stands exactly where the original stands. Moving its child objects to
  // "IgnoreCollision" lets it drive out without pushing the other car.
  GameObject* ghost = engine::Instantiate(car, Vector3(0, 0.05f, 0), engine::Quaternion::identity);
  for (int i = 0; i < ghost->transform()->childCount(); ++i)
    ghost->transform()->GetChild(i)->gameObject()->SetLayer(engine::LayerMask::NameToLayer("IgnoreCollision"));
  auto* copy = ghost->GetComponent<KitCarController>();
  ASSERT_NE(copy, nullptr);
  Steps(25);
  // A copy that kept the original's wheel references would steer and drive the wrong car.
  EXPECT_EQ(copy->frontLeft->gameObject()->transform()->parent(), ghost->transform())
      << "its wheel references point at its own wheels";
  copy->canDrive = true;
  copy->motorInput = 1.0f;
  Steps(150);
  EXPECT_GT(ghost->transform()->position().z, 10.0f) << "drove out through the original";
  // The original must neither be driven by the copy's inputs nor shoved aside as the copy leaves.
  EXPECT_NEAR(car->transform()->position().z, 0.0f, 0.05f);
  EXPECT_FALSE(kit->canDrive);
}

}  // namespace
