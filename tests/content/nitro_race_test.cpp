// Nitro in the race scenes: pickups on every track, the Viper on the second
// car package with its boost button and nitro bar, the player's keys (as
// the player bound them) working its boost, and a kit car left with its own.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/content.h"
#include "content/scenes/boost_button_hud.h"
#include "content/vehicles/boost_flames.h"
#include "content/tracks/nitro_pickups.h"
#include "content/tracks/track_catalog.h"
#include "content/vehicles/water_spray.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input_backend.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "packages/second_car/drive_controls.h"
#include "packages/second_car/second_car_controller.h"
#include "packages/second_car/speed_dashboard.h"
#include "src/control/boost_button.h"
#include "src/control/control_bindings.h"
#include "src/menus/stored_keys.h"
#include "src/race/race_manager.h"
#include "src/race/race_scene.h"
#include "src/race/statistics.h"
#include "src/race_ui/race_ui.h"
#include "src/vehicles/nitro.h"
#include "src/vehicles/nitro_controller.h"
#include "src/vehicles/vehicle_controller.h"
#include "src/vehicles/water_effect_controller.h"
#include "tests/content/race_scene_fixture.h"

namespace {

using engine::GameObject;
using engine::KeyCode;
using secondcar::SecondCarController;

// Checks nitro in loaded race scenes, from the pickups on each track to the boost of the player's
// car. A held key on the scripted input backend is followed through the touch button's pressed
// flag to the car's falling nitroAmount, and from there to the flames and the bar. Key binding and
// vehicle choice are stored before the scene loads, and RunToStart comes before the boost is
// tried. The helpers look the button up by name on each call, so no pointer to it outlives a
// scene.
class NitroRaceTest : public testsupport::DrivenRaceSceneFixture {
 protected:
  // Steps until the race has started, at most 600 frames, which is 12 seconds at 50 frames a
  // second. It returns void because the ASSERT_ macros can only be used in a void function. A
  // scene must be loaded first, or there is no RaceManager to wait for.
  void RunToStart() {
    game::RaceManager* race = game::RaceManager::instance.get();
    ASSERT_NE(race, nullptr);
    for (int i = 0; i < 600 && !race->raceStarted; ++i) RunFrames(1);
    ASSERT_TRUE(race->raceStarted);
  }
  // Null when the button is not found or carries no touch component, so check the result once
  // before reading its fields.
  static secondcar::DriveTouchButton* BoostTouch() {
    GameObject* button = GameObject::Find(content::kBoostButtonName);
    return button ? button->GetComponent<secondcar::DriveTouchButton>() : nullptr;
  }
  // The face is a child of the button object, so it can be hidden while the button itself is still
  // found; the kit car test relies on that.
  static GameObject* BoostFace() {
    GameObject* button = GameObject::Find(content::kBoostButtonName);
    engine::Transform* face = button ? button->transform()->Find("Face") : nullptr;
    return face ? face->gameObject() : nullptr;
  }

};

TEST_F(NitroRaceTest, EveryTrackHasVisibleNitroPickupsOnItsRacingLine) {
  const auto mesh = content::NitroCanisterMesh();
  // Three indices make one triangle: 597 indices give 199 and pass, 600 give 200 and fail.
  EXPECT_LT(mesh->triangles().size() / 3, 200u) << "cheap to draw";
  for (const content::TrackDefinition& track : content::Tracks()) {
    SCOPED_TRACE(track.scene);
    ASSERT_TRUE(runtime.LoadSceneNow(track.scene));
    // Exactly one also shows that the scene loaded in the round before left no controller behind.
    EXPECT_EQ(engine::FindObjectsOfType<game::NitroController>().size(), 1u);
    const auto pickups = engine::FindObjectsOfType<game::Nitro>();
    // The minimum is needed beside the comparison below: a track listing no pickups would
    // otherwise pass with 0 equal to 0.
    ASSERT_GE(pickups.size(), 2u);
    EXPECT_EQ(pickups.size(), track.nitroPickups.size());
    for (game::Nitro* pickup : pickups) {
      EXPECT_EQ(pickup->gameObject()->name, content::kNitroPickupName);
      auto* box = pickup->GetComponent<engine::BoxCollider>();
      ASSERT_NE(box, nullptr);
      // A trigger reports the overlap without stopping the car, so it can be driven through.
      EXPECT_TRUE(box->isTrigger());
      auto* renderer = pickup->GetComponentInChildren<engine::MeshRenderer>();
      ASSERT_NE(renderer, nullptr);
      // Active in the hierarchy means that the pickup and its other parents are switched on too,
      // not just the object with the mesh.
      EXPECT_TRUE(renderer->gameObject()->activeInHierarchy());
    }
  }
}

TEST_F(NitroRaceTest, TheViperBoostsOnTheBoundNitroKeyAndAPickupRefillsIt) {
  // The player moved nitro from Left Shift to N in the menus.
  game::ControlBindings::BindKey(game::DriveAction::Nitro, KeyCode::N);
  // Stored before the load, since the scene puts the player in the chosen car; with no choice
  // stored, the kit car test gets the first showroom car.
  engine::Prefs::SetString("PlayerVehicle", "Viper");
  ASSERT_TRUE(runtime.LoadSceneNow("HarbourOval"));
  RunFrames(2);
  game::Statistics* player = game::PlayerRacer();
  ASSERT_NE(player, nullptr);
  auto* car = player->GetComponent<SecondCarController>();
  ASSERT_NE(car, nullptr) << "the Viper drives on the second car package";
  EXPECT_EQ(SecondCarController::currentPlayer.get(), car);
  EXPECT_FALSE(car->aiDriven) << "the player's own controls drive it";
  auto* water = player->GetComponent<game::WaterEffectController>();
  ASSERT_NE(water, nullptr);
  EXPECT_EQ(water->waterEffects.size(), 3u);
  EXPECT_NE(water->dashboard.get(), nullptr);
  ASSERT_NE(BoostTouch(), nullptr);
  EXPECT_EQ(BoostTouch()->action, secondcar::DriveTouchButton::Action::Nitro);

  RunToStart();
  ASSERT_NE(BoostFace(), nullptr);
  EXPECT_TRUE(BoostFace()->activeInHierarchy()) << "shown for a second-package car";

  engine::ScriptedInputBackend* keys = engine::Input::scriptedBackend();
  auto* flames = player->GetComponent<content::BoostFlames>();
  ASSERT_NE(flames, nullptr);
  ASSERT_EQ(flames->flames.size(), 2u);
  // Sums the live particles of both flames anew at each call, so the same lambda serves before and
  // during the boost.
  const auto flameParticles = [&] {
    int n = 0;
    for (const auto& f : flames->flames) n += f->particleCount();
    return n;
  };
  // The throttle stays held to the end of the test, so the nitro key is the only thing that
  // changes between the checks.
  keys->PressKey(KeyCode::UpArrow);
  RunFrames(50);
  EXPECT_FLOAT_EQ(car->nitroAmount, 100.0f) << "no boost without the nitro key";
  EXPECT_EQ(flameParticles(), 0) << "no flames without the boost";
  keys->PressKey(KeyCode::LeftShift);  // no longer nitro
  RunFrames(10);
  EXPECT_FALSE(BoostTouch()->pressed);
  EXPECT_FLOAT_EQ(car->nitroAmount, 100.0f);
  keys->ReleaseKey(KeyCode::LeftShift);
  keys->PressKey(KeyCode::N);
  RunFrames(50);
  EXPECT_TRUE(BoostTouch()->pressed);
  // Starting from 100, more than 5 units must be gone after 50 frames.
  EXPECT_LT(car->nitroAmount, 95.0f) << "one second of boost";
  EXPECT_GT(car->currentSpeed, 40.0f) << "KMH";
  EXPECT_GT(flameParticles(), 0) << "the exhausts flame while boosting";
  const auto* ui = game::RaceUI::instance.get();
  ASSERT_NE(ui, nullptr);
  ASSERT_NE(ui->vehicleUI.nitroBar.get(), nullptr);
  // The bar runs from 0 to 1 and the amount to 100: with 80 left, a fill from 0.75 to 0.85 passes.
  EXPECT_NEAR(ui->vehicleUI.nitroBar->fillAmount, car->nitroAmount / 100.0f, 0.05f) << "the bar is the amount";
  // Let go before the amount is noted, so that no boost eats into the refill measured below.
  keys->ReleaseKey(KeyCode::N);
  RunFrames(2);
  EXPECT_FALSE(BoostTouch()->pressed);

  // Through the first pickup on the track: counted and refilled.
  const float left = car->nitroAmount;
  // A full tank could not show a gain, so the refill check needs some nitro spent first.
  ASSERT_LT(left, 100.0f);
  GameObject* pickup = GameObject::Find(content::kNitroPickupName);
  ASSERT_NE(pickup, nullptr);
  auto* body = car->GetComponent<engine::Rigidbody>();
  // Without this the car would keep its speed after the move and could leave the pickup at once.
  body->SetVelocity(engine::Vector3::zero);
  car->transform()->SetPositionAndRotation(pickup->transform()->position(), pickup->transform()->rotation());
  RunFrames(3);
  // The total must be exactly one, so a pickup already collected on the drive would fail this too.
  EXPECT_EQ(game::stored::TotalNitros.Get(), 1);
  EXPECT_GT(car->nitroAmount, left);
}

TEST_F(NitroRaceTest, AKitCarPlayerHasNoBoostButtonAndKeepsItsOwnNitro) {
  ASSERT_TRUE(runtime.LoadSceneNow("HarbourOval"));  // the first showroom car
  RunToStart();
  EXPECT_EQ(SecondCarController::currentPlayer.get(), nullptr);
  ASSERT_NE(BoostFace(), nullptr);
  EXPECT_FALSE(BoostFace()->activeInHierarchy());
  game::Statistics* player = game::PlayerRacer();
  ASSERT_NE(player, nullptr);
  const game::VehicleController kit = game::VehicleController::Find(player->gameObject());
  ASSERT_EQ(kit.kind(), game::ControllerKind::KitCar);
  // No other key is bound in this test, so Left Shift is still nitro.
  engine::Input::scriptedBackend()->PressKey(KeyCode::LeftShift);
  RunFrames(3);
  EXPECT_TRUE(kit.nitroRequest()) << "the key asks the kit car's own nitro";
  // The same key must not reach the second package's button as well.
  EXPECT_FALSE(BoostTouch()->pressed);
}

}  // namespace
