// The second-package car's spray effects follow the dashboard's speed, and a
// jump trigger makes the car heavy and steady for two seconds.
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "packages/second_car/speed_dashboard.h"
#include "src/core/tags_and_layers.h"
#include "src/vehicles/water_effect_controller.h"
#include "tests/support/physics_fixture.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Rigidbody;
using engine::RigidbodyConstraints;
using engine::Vector3;

class WaterEffectTest : public testsupport::PhysicsTest {
 protected:
  // The controller with its three effects (the third shown, as a car's set-up
  // may), on `vehicle`.
  WaterEffectController* Equip(GameObject* vehicle) {
    dashboard = vehicle->AddComponent<secondcar::SpeedDashboard>();
    auto* c = vehicle->AddComponent<WaterEffectController>();
    for (const char* name : {"Mist", "Spray", "Plume"}) {
      GameObject* effect = GameObject::Create(name);
      effect->transform()->SetParent(vehicle->transform(), false);
      effect->SetActive(std::string(name) == "Plume");
      effects.push_back(effect);
      c->waterEffects.emplace_back(effect);
    }
    return c;
  }
  std::vector<bool> Shown() const {
    std::vector<bool> shown;
    for (const GameObject* e : effects) shown.push_back(e->activeSelf());
    return shown;
  }

  secondcar::SpeedDashboard* dashboard = nullptr;
  std::vector<GameObject*> effects;
};

TEST_F(WaterEffectTest, EffectsFollowTheSpeedAndTheThirdIsOnlyEverHidden) {
  // No body: the dashboard keeps the speed the test gives it.
  Equip(GameObject::Create("Car"));
  struct Case {
    float kmh;
    std::vector<bool> shown;
  };
  const std::vector<Case> cases = {
      {120, {true, true, true}},    // the set-up's third effect is left alone above 100
      {70, {true, true, false}},    // both first effects; the third hidden
      {50, {true, false, false}},   // slowing to 50 hides the second
      {60, {true, false, false}},   // exactly 60 is not above it
      {60.5f, {true, true, false}},
      {150, {true, true, false}},   // nothing shows the third again
      {10, {false, false, false}},  // exactly 10 is not above it
      {0, {false, false, false}},
  };
  for (const Case& c : cases) {
    dashboard->speedKmh = c.kmh;
    RunFrames(1);
    EXPECT_EQ(Shown(), c.shown) << c.kmh << " km/h";
  }
}

TEST_F(WaterEffectTest, AJumpMakesTheCarHeavyAndSteadyThenItWeighs1500TwoSecondsLater) {
  GameObject* ramp = GameObject::Create("Ramp");
  ramp->tag = tags::Jump;
  ramp->transform()->SetPosition({0, 1, 0});
  auto* trigger = ramp->AddComponent<engine::BoxCollider>();
  trigger->SetSize({6, 2, 6});
  trigger->SetIsTrigger(true);
  GameObject* other = GameObject::Create("NotAJump");
  other->transform()->SetPosition({20, 1, 0});
  auto* plain = other->AddComponent<engine::BoxCollider>();
  plain->SetSize({6, 2, 6});
  plain->SetIsTrigger(true);

  for (float massBefore : {800.0f, 1500.0f, 3200.0f}) {
    GameObject* car = GameObject::Create("Car");
    car->transform()->SetPosition({20, 1, 0});  // in the untagged trigger first
    auto* body = car->AddComponent<Rigidbody>();
    body->SetMass(massBefore);
    body->SetUseGravity(false);
    GameObject* shell = GameObject::Create("Body");
    shell->transform()->SetParent(car->transform(), false);
    shell->AddComponent<engine::BoxCollider>()->SetSize({1.8f, 1.2f, 4.2f});
    Equip(car);
    Steps(5);
    EXPECT_FLOAT_EQ(body->mass(), massBefore) << "a trigger not tagged jump changes nothing";

    car->transform()->SetPosition({0, 1, 0});
    Steps(1);
    EXPECT_FLOAT_EQ(body->mass(), WaterEffectController::kJumpMass) << massBefore;
    EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezeRotation);
    Steps(95);  // 1.92 s after the jump
    EXPECT_FLOAT_EQ(body->mass(), WaterEffectController::kJumpMass) << massBefore;
    Steps(5);   // past 2 s
    EXPECT_FLOAT_EQ(body->mass(), 1500.0f) << "from " << massBefore;
    EXPECT_EQ(body->constraints(), RigidbodyConstraints::None);
    engine::Destroy(car);
    effects.clear();
    Steps(1);
  }
}

}  // namespace
}  // namespace game
