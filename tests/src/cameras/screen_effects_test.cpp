// The screen and scenery effects: the boost's blur gated by the second car's
// nitro, scrolling textures on the race clock, and the slow orbit round the
// player's vehicle on real time.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input_backend.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "packages/kit_car/kit_car_controller.h"
#include "packages/screen_filters/radial_blur.h"
#include "packages/second_car/drive_controls.h"
#include "packages/second_car/second_car_controller.h"
#include "src/cameras/blur_manager.h"
#include "src/cameras/move_texture.h"
#include "src/cameras/orbit_around_camera.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/physics_fixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// The player's second car, a kit car, the boost button and the camera with
// the blur, as a race scene holds them.
class BlurManagerTest : public testsupport::PhysicsTest {
 protected:
  // The manager is handed only the camera, so it has to reach the cars, the button and the blur
  // from the scene. Everything is therefore created before the one frame that ends the set-up.
  void SetUp() override {
    engine::Input::Reset();
    runtime.AddSystem(&input);
    GameObject* car = GameObject::Create("Viper");
    car->tag = "Player";
    car->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    second = car->AddComponent<secondcar::SecondCarController>();
    GameObject* kitCar = GameObject::Create("Comet");
    kitCar->tag = "Player";
    kitCar->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    kit = kitCar->AddComponent<kitcar::KitCarController>();
    button = GameObject::Create("BoostButton")->AddComponent<secondcar::DriveTouchButton>();
    button->action = secondcar::DriveTouchButton::Action::Nitro;
    GameObject* cam = GameObject::Create("PlayerCamera");
    blur = cam->AddComponent<screenfilters::RadialBlur>();
    manager = GameObject::Create("BlurManager")->AddComponent<game::BlurManager>();
    manager->camera = cam;
    RunFrames(1);
  }
  // The runtime belongs to the base fixture and outlives input, a member of this class, so the
  // system is taken out before input is destroyed.
  void TearDown() override { runtime.RemoveSystem(&input); }

  // All four signs of a boost must agree. This is not the opposite of Cleared: with only the
  // button pressed, both are false. Cleared leaves out nitroEnabled, which stays true after a
  // boost.
  bool Boosting() const { return button->pressed && kit->nitroEnabled && kit->nitroRequested && blur->enabled(); }
  bool Cleared() const { return !button->pressed && !kit->nitroRequested && !blur->enabled(); }

  engine::InputSystem input;
  secondcar::SecondCarController* second = nullptr;
  kitcar::KitCarController* kit = nullptr;
  secondcar::DriveTouchButton* button = nullptr;
  screenfilters::RadialBlur* blur = nullptr;
  game::BlurManager* manager = nullptr;
};

TEST_F(BlurManagerTest, TheBlurIsOffUntilABoostAndTheManagerIsTheScenes) {
  EXPECT_FALSE(blur->enabled());
  EXPECT_EQ(game::BlurManager::instance.get(), manager);
}

TEST_F(BlurManagerTest, ABoostStartsOnlyWithMoreThanFiveNitroAndItsEndClearsEverything) {
  struct Case {
    float nitro;
    bool starts;
  };
  // The limit is strict: 5.5 starts a boost and exactly 5.0 does not. No frame runs inside the
  // loop, so ActiveBlur and DeActiveBlur must take effect within the call. In the 5.0 case the
  // release comes without a boost having begun and must still leave everything cleared.
  for (const Case c : {Case{50.0f, true}, Case{5.5f, true}, Case{5.0f, false}}) {
    SCOPED_TRACE(c.nitro);
    second->nitroAmount = c.nitro;
    manager->ActiveBlur();
    EXPECT_EQ(Boosting(), c.starts);
    manager->DeActiveBlur();
    EXPECT_TRUE(Cleared());
    EXPECT_TRUE(kit->nitroEnabled) << "the kit car keeps its own nitro after a boost";
  }
}

TEST_F(BlurManagerTest, ReleasingWithoutNitroStillClearsTheFlagsAndTheBlur) {
  second->nitroAmount = 3.0f;
  // The signs of a boost are set by hand, because ActiveBlur starts none at 3.0. Without them
  // Cleared would already hold before the release, and the test would prove nothing.
  button->pressed = true;
  kit->nitroRequested = true;
  blur->SetEnabled(true);
  manager->ActiveBlur();
  manager->DeActiveBlur();
  EXPECT_TRUE(Cleared());
}

TEST_F(BlurManagerTest, OnceTheNitroIsSeenBelowFiveNoBoostStartsAgain) {
  second->nitroAmount = 2.0f;
  // The low amount has to be present while a frame runs, since that is when the manager notices it
  // and withdraws boostAllowed.
  RunFrames(1);
  EXPECT_FALSE(manager->boostAllowed());
  // A refill far above the limit of 5 leaves the withdrawn permission as the only thing that can
  // stop this boost.
  second->nitroAmount = 100.0f;
  manager->ActiveBlur();
  EXPECT_FALSE(Boosting());
}

TEST_F(BlurManagerTest, TheFKeyPressesAndReleasesTheBoost) {
  // nitroAmount keeps its default here, so that default has to be above 5 for the key to start a
  // boost.
  engine::ScriptedInputBackend* keys = engine::Input::scriptedBackend();
  keys->PressKey(engine::KeyCode::F);
  RunFrames(1);
  EXPECT_TRUE(Boosting());
  // A key held over further frames must neither end the boost nor toggle it.
  RunFrames(3);
  EXPECT_TRUE(Boosting()) << "held";
  keys->ReleaseKey(engine::KeyCode::F);
  RunFrames(1);
  EXPECT_TRUE(Cleared());
}

// ---- Scrolling textures -----------------------------------------------------------------------

TEST(MoveTextureTest, ScrollsByTheClockAndStopsWhilePaused) {
  engine::Runtime runtime;
  GameObject* water = GameObject::Create("Water");
  auto* renderer = water->AddComponent<engine::MeshRenderer>();
  renderer->SetSharedMaterial(engine::Material::Create("Unlit/Texture"));
  auto* scroll = water->AddComponent<game::MoveTexture>();
  // Only scrollY is set, so scrollX runs at its default of 0.5. The 100 ticks of 0.02 s make 2 s,
  // giving x = 0.5 * 2 = 1.0 and y = 0.25 * 2 = 0.5. The offset is expected to reach 1.0 without
  // wrapping back to 0.
  scroll->scrollY = 0.25f;
  for (int i = 0; i < 100; ++i) runtime.Tick(0.02);
  const engine::Vector2 moved = renderer->material()->mainTextureOffset();
  EXPECT_NEAR(moved.x, 1.0f, 1e-3f) << "one full width in 2 s at 0.5";
  EXPECT_NEAR(moved.y, 0.5f, 1e-3f);
  EXPECT_EQ(renderer->sharedMaterials[0]->mainTextureOffset().x, renderer->material()->mainTextureOffset().x)
      << "its own material";
  engine::Time::SetTimeScale(0.0f);
  // This is one more second of ticks. Scrolling on real time would carry x on to 1.5.
  for (int i = 0; i < 50; ++i) runtime.Tick(0.02);
  EXPECT_NEAR(renderer->material()->mainTextureOffset().x, 1.0f, 1e-3f);
  // The time scale is static and outlives this runtime, so it is put back for the tests that
  // follow.
  engine::Time::SetTimeScale(1.0f);
}

// ---- The orbit ---------------------------------------------------------------------------------

TEST(OrbitAroundCameraTest, CirclesThePlayerSevenMetresOutOneUpOnceEverySeventyTwoSeconds) {
  engine::Runtime runtime;
  GameObject* car = GameObject::Create("Car");
  car->tag = "Player";
  car->transform()->SetPosition({10, 2, -4});
  GameObject* cam = GameObject::Create("OrbitCamera");
  auto* orbit = cam->AddComponent<game::OrbitAroundCamera>();
  const auto offset = [&] { return cam->transform()->position() - car->transform()->position(); };
  // This first tick counts towards the first check: 0.02 + 17.98 = 18 s, which at 360 / 72 = 5
  // degrees a second is 90 degrees.
  runtime.Tick(0.02);
  struct Check {
    double seconds;   // run for this long more
    float bearing;    // expected angle round the car, degrees
    bool paused;
  };
  // The times add up, so the order of the checks matters: 18, 36 and 72 s in total. The last
  // bearing is 360 and not 0, as the angle is not wrapped after a full turn.
  for (const Check c : {Check{17.98, 90.0f, false}, Check{18.0, 180.0f, true}, Check{36.0, 360.0f, false}}) {
    engine::Time::SetTimeScale(c.paused ? 0.0f : 1.0f);
    // The small margin absorbs rounding in the summed t. One tick too many would turn the camera
    // by 0.1 degrees, more than the 0.05 allowed below.
    for (double t = 0; t < c.seconds - 1e-6; t += 0.02) runtime.Tick(0.02);
    SCOPED_TRACE(c.bearing);
    EXPECT_NEAR(orbit->angle(), c.bearing, 0.05f) << "turns on real time, paused or not";
    const Vector3 d = offset();
    EXPECT_NEAR(d.y, 1.0f, 1e-3f);
    EXPECT_NEAR(std::sqrt(d.x * d.x + d.z * d.z), 7.0f, 1e-3f);
    // Behind the car at 0 degrees, on its left at 90.
    const float rad = c.bearing * 3.14159265f / 180.0f;
    // At 180 degrees this gives x = 0 and z = +7, straight ahead of the car, which is never
    // rotated and so faces +z.
    EXPECT_NEAR(d.x, -7.0f * std::sin(rad), 0.02f);
    EXPECT_NEAR(d.z, -7.0f * std::cos(rad), 0.02f);
    // A dot product of 0.9999 allows the view to be off by about 0.8 degrees.
    EXPECT_GT(Vector3::Dot(cam->transform()->forward(), (-d).normalized()), 0.9999f) << "looks at the car";
  }
  engine::Time::SetTimeScale(1.0f);
}

}  // namespace
