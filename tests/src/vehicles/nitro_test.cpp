// Nitro pickups and the player's boost on a car of the second package: every
// pass through a pickup counts and refills, the boost keeps running while the
// amount lasts, and the first run-out refills once and switches the blur off.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_store.h"
#include "packages/kit_car/car_builder.h"
#include "packages/kit_car/kit_car_controller.h"
#include "packages/second_car/drive_controls.h"
#include "packages/second_car/second_car_controller.h"
#include "src/core/tags_and_layers.h"
#include "src/menus/stored_keys.h"
#include "src/vehicles/nitro.h"
#include "src/vehicles/nitro_controller.h"
#include "tests/support/physics_fixture.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;
using secondcar::SecondCarController;

// A pickup's trigger stands at the origin; cars wait at z = -40 and are put
// through it by hand.
constexpr float kAway = -40.0f;

class NitroTest : public testsupport::PhysicsTest {
 protected:
  NitroTest() {
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
    ground = testsupport::MakeFlatGround(200);
    pickup = GameObject::Create("NitroPickup");
    auto* box = pickup->AddComponent<engine::BoxCollider>();
    box->SetSize({4.5f, 3.0f, 3.0f});
    box->SetCenter({0, 1.5f, 0});
    box->SetIsTrigger(true);
    pickup->AddComponent<Nitro>();
    controller = GameObject::Create("NitroController")->AddComponent<NitroController>();
    NitroController::boostBlurOff = [this] { ++blurOffs; };
  }
  ~NitroTest() override { NitroController::boostBlurOff = nullptr; }

  // A car of the second package, tagged as the player's or not.
  SecondCarController* MakeSecondCar(const char* tag, float x = 0.0f) {
    GameObject* car = kitcar::BuildCar(kitcar::CarSetup::Sport(), tag);
    car->tag = tag;
    car->transform()->SetPosition({x, 0.05f, kAway});
    auto* c = car->AddComponent<SecondCarController>();
    Steps(25);  // settle on the wheels
    return c;
  }
  // Puts the car inside the pickup, then back where it was, a few steps each.
  void PassThrough(engine::Component* car) {
    auto* body = car->GetComponent<engine::Rigidbody>();
    const Vector3 was = car->transform()->position();
    for (Vector3 at : {pickup->transform()->position() + Vector3(0, 0.05f, 0), was}) {
      body->SetVelocity(Vector3::zero);
      car->transform()->SetPosition(at);
      Steps(3);
    }
  }

  GameObject* ground = nullptr;
  GameObject* pickup = nullptr;
  NitroController* controller = nullptr;
  int blurOffs = 0;
};

TEST_F(NitroTest, EveryPassOfThePlayerCountsAndRefillsTheBoost) {
  stored::TotalNitros.Set(3);  // earlier races' pickups are kept
  SecondCarController* player = MakeSecondCar(tags::Player);
  SecondCarController* other = MakeSecondCar(tags::Untagged, 8.0f);
  ASSERT_EQ(SecondCarController::currentPlayer.get(), player);

  player->nitroAmount = 40.0f;
  PassThrough(player);
  EXPECT_EQ(stored::TotalNitros.Get(), 4);
  EXPECT_FLOAT_EQ(player->nitroAmount, 100.0f);
  EXPECT_TRUE(player->boostEnabled && player->boostEffectsEnabled);

  player->nitroAmount = 60.0f;
  PassThrough(player);  // the same pickup again: it stayed in place
  EXPECT_EQ(stored::TotalNitros.Get(), 5);
  EXPECT_FLOAT_EQ(player->nitroAmount, 100.0f);
  EXPECT_TRUE(pickup->activeSelf());

  PassThrough(other);  // an opponent takes nothing
  EXPECT_EQ(stored::TotalNitros.Get(), 5);
  EXPECT_FLOAT_EQ(other->nitroAmount, 100.0f);
}

TEST_F(NitroTest, AKitCarPlayerCountsPickupsButKeepsItsOwnNitro) {
  GameObject* car = kitcar::BuildCar(kitcar::CarSetup::Sport(), "Kit");
  car->tag = tags::Player;
  car->transform()->SetPosition({0, 0.05f, kAway});
  auto* kit = car->AddComponent<kitcar::KitCarController>();
  Steps(25);
  const float fill = kit->nitroFill;
  PassThrough(kit);
  EXPECT_EQ(stored::TotalNitros.Get(), 1);
  EXPECT_EQ(SecondCarController::currentPlayer.get(), nullptr);
  EXPECT_FLOAT_EQ(kit->nitroFill, fill);
  EXPECT_EQ(blurOffs, 0);
}

TEST_F(NitroTest, TheFirstRunOutRefillsOnceAndSwitchesTheBlurOff) {
  SecondCarController* player = MakeSecondCar(tags::Player);
  EXPECT_TRUE(player->boostEnabled) << "boost kept up while the amount lasts";

  struct Step {
    const char* what;
    float amountBefore;
    float amountAfter;
    bool flagsAfter;
    int blurOffsAfter;
  };
  const std::vector<Step> steps = {
      {"just above the limit keeps boosting", 5.5f, 5.5f, true, 0},
      {"at 5 the first time: refilled, flags down, blur off", 5.0f, 100.0f, false, 1},
      {"then the refilled amount raises the flags again", 100.0f, 100.0f, true, 1},
      {"out a second time: nothing special", 3.0f, 3.0f, true, 1},
  };
  for (const Step& s : steps) {
    player->nitroAmount = s.amountBefore;
    RunFrames(1);
    EXPECT_FLOAT_EQ(player->nitroAmount, s.amountAfter) << s.what;
    EXPECT_EQ(player->boostEnabled, s.flagsAfter) << s.what;
    EXPECT_EQ(player->boostEffectsEnabled, s.flagsAfter) << s.what;
    EXPECT_EQ(blurOffs, s.blurOffsAfter) << s.what;
  }
  EXPECT_FALSE(controller->endNitronow);

  // Lowered flags stay lowered while the car is out of boost.
  player->boostEnabled = player->boostEffectsEnabled = false;
  RunFrames(5);
  EXPECT_FALSE(player->boostEnabled);
  // Only a pickup brings the boost back now.
  PassThrough(player);
  EXPECT_FLOAT_EQ(player->nitroAmount, 100.0f);
  EXPECT_TRUE(player->boostEnabled);
}

TEST_F(NitroTest, HoldingTheBoostBurnsItDownRefillsOnceThenWaitsForAPickup) {
  pickup->transform()->SetPosition({100, 0, 0});  // off the car's way
  SecondCarController* player = MakeSecondCar(tags::Player);
  player->nitroBurnRate = 200.0f;  // a full boost in half a second
  auto* boost = GameObject::Create("BoostButton")->AddComponent<secondcar::DriveTouchButton>();
  boost->action = secondcar::DriveTouchButton::Action::Nitro;
  auto* gas = GameObject::Create("Gas")->AddComponent<secondcar::DriveTouchButton>();
  gas->pressed = boost->pressed = true;
  player->canDrive = true;

  Steps(40);  // the first boost runs out and is refilled to 100
  EXPECT_EQ(blurOffs, 1);
  Steps(60);  // the refill burns down too, and stays down
  EXPECT_LE(player->nitroAmount, 5.0f);
  EXPECT_FALSE(player->boosting());
  EXPECT_EQ(blurOffs, 1);

  auto* body = player->GetComponent<engine::Rigidbody>();
  const float before = body->speed();
  PassThrough(player);
  body->SetVelocity(player->transform()->forward() * before);
  Steps(10);
  EXPECT_TRUE(player->boosting()) << "a pickup refills and the held boost pushes again";
  EXPECT_LT(player->nitroAmount, 100.0f);
}

}  // namespace
}  // namespace game
