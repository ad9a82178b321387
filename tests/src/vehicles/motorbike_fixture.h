// A motorbike on flat ground for the controller's tests: a 300 kg body with a
// collision box and two wheel colliders in line, a chassis with two wheel
// models, handlebars, a brake light and a nitro flame; driven by writing its
// inputs, one 0.02 s physics step a frame.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/particle_system.h"
#include "src/vehicles/motorbike_controller.h"
#include "tests/support/physics_fixture.h"

namespace game {

class MotorbikeTest : public testsupport::PhysicsTest {
 protected:
  MotorbikeTest() { ground = testsupport::MakeFlatGround(600.0f); }

  engine::GameObject* Part(engine::GameObject* parent, const char* name, engine::Vector3 at = {}) {
    engine::GameObject* o = engine::GameObject::Create(name);
    o->transform()->SetParent(parent->transform(), false);
    o->transform()->SetLocalPosition(at);
    return o;
  }

  // A bike at `at` facing +z, set up but not yet started.
  Motorbike_Controller* MakeBike(engine::Vector3 at = {0, 0.02f, -500.0f}, const char* name = "Bike") {
    bike = engine::GameObject::Create(name);
    bike->transform()->SetPosition(at);
    body = bike->AddComponent<engine::Rigidbody>();
    body->SetMass(300.0f);
    Part(bike, "Body", {0, 0.82f, 0})->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.75f, 2.0f});
    auto wheel = [&](const char* wheelName, float z) {
      auto* w = Part(bike, wheelName, {0, 0.42f, z})->AddComponent<engine::WheelCollider>();
      w->radius = 0.32f;
      w->suspensionDistance = 0.2f;
      return w;
    };
    front = wheel("FrontWheel", 0.72f);
    rear = wheel("RearWheel", -0.72f);
    chassis = Part(bike, "Chassis");
    bars = Part(chassis, "Handlebars", {0, 1.0f, 0.6f});
    lights = Part(chassis, "BrakeLights");
    nitro = Part(chassis, "Nitro");
    flame = Part(nitro, "Flame")->AddComponent<engine::ParticleSystem>();
    flame->main.startLifetime = 10.0f;
    flame->main.maxParticles = 10000;
    c = bike->AddComponent<Motorbike_Controller>();
    c->frontWheelCollider = front;
    c->rearWheelCollider = rear;
    c->frontWheelTransform = Part(chassis, "FrontModel", {0, 0.32f, 0.72f});
    c->rearWheelTransform = Part(chassis, "RearModel", {0, 0.32f, -0.72f});
    c->centerOfMass = {0, 0.35f, 0};
    c->chassis = chassis;
    c->handlebars = bars;
    c->brakelightGroup = lights;
    c->nitroGroup = nitro;
    c->enableNitro = false;
    c->enableSlipstream = false;
    return c;
  }

  // Speed along the bike's heading, km/h (negative backing up).
  float ForwardKph() const { return engine::Vector3::Dot(body->velocity(), bike->transform()->forward()) * 3.6f; }
  // Drives until `pred` holds or `maxSteps` pass; returns the steps taken.
  template <class Pred>
  int StepsUntil(Pred pred, int maxSteps) {
    for (int i = 0; i < maxSteps; ++i) {
      if (pred()) return i;
      Steps(1);
    }
    return maxSteps;
  }

  engine::GameObject* ground = nullptr;
  engine::GameObject* bike = nullptr;
  engine::GameObject* chassis = nullptr;
  engine::GameObject* bars = nullptr;
  engine::GameObject* lights = nullptr;
  engine::GameObject* nitro = nullptr;
  engine::ParticleSystem* flame = nullptr;
  engine::Rigidbody* body = nullptr;
  engine::WheelCollider* front = nullptr;
  engine::WheelCollider* rear = nullptr;
  Motorbike_Controller* c = nullptr;
};

}  // namespace game
