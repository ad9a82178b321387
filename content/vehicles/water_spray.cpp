// The spray effects' particles.
#include "content/vehicles/water_spray.h"

#include "content/vehicles/vehicle_template.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/texture.h"
#include "packages/kit_car/car_setup.h"
#include "packages/second_car/speed_dashboard.h"
#include "src/vehicles/water_effect_controller.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// Rows are filled by position, so the field order has to match the table in AddWaterEffects;
// swapping two floats here would still compile and quietly mix up their values.
struct Spray {
  const char* name;
  float rate, size, speed, lifetime, angle;
  Color colour;
};

GameObject* SprayEffect(GameObject* parent, const Spray& spray, const Vector3& at, float width) {
  GameObject* o = TemplatePart(parent, spray.name, at);
  // The cone opens along +y: tip it backwards and a little up.
  o->transform()->SetLocalRotation(Quaternion::Euler(-120, 0, 0));
  auto* ps = o->AddComponent<engine::ParticleSystem>();
  // World space leaves particles already emitted where they are as the car drives on, which forms
  // a trail; in local space the cloud would move with the car.
  ps->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
  ps->main.startLifetime = spray.lifetime;
  ps->main.startSpeed = spray.speed;
  ps->main.startSize = spray.size;
  ps->main.startColor = spray.colour;
  ps->main.gravityModifier = 0.6f;
  // Few, short-lived sprites: see-through particles cost a software renderer most.
  ps->main.maxParticles = 24;
  // Rate times lifetime gives the number alive at once: 16 x 0.45 is about 7, 24 x 0.6 about 14
  // and 20 x 0.8 is 16, all under the cap of 24.
  ps->emission.rateOverTime = spray.rate;
  ps->shape.shapeType = engine::ParticleSystemShapeType::Cone;
  ps->shape.angle = spray.angle;
  ps->shape.radius = width;
  ps->colorOverLifetime.enabled = true;
  ps->colorOverLifetime.end = Color(1, 1, 1, 0);
  ps->sizeOverLifetime.enabled = true;
  ps->sizeOverLifetime.start = 0.5f;
  // Made on the first call and shared by every spray effect after that, so changing it for one
  // changes it for all.
  static const auto material = [] {
    auto m = engine::Material::Create("Particles/AlphaBlended");
    m->SetMainTexture(engine::Texture2D::SoftDot());
    return m;
  }();
  ps->material = material;
  return o;
}

}  // namespace

void AddWaterEffects(GameObject* car, const kitcar::CarSetup& s) {
  auto* dashboard = car->AddComponent<secondcar::SpeedDashboard>();
  GameObject* group = TemplatePart(car, kWaterEffectsName);
  // Wheel height less suspension travel and radius, raised by 0.15: 0.5, 0.2 and 0.35 give 0.1.
  const float ground = s.wheelHeight - s.suspensionDistance - s.wheelRadius + 0.15f;
  const Vector3 rear(0, ground, -s.wheelBase * 0.5f - s.wheelRadius);
  const float width = s.track * 0.5f;
  const Spray sprays[3] = {
      {"Mist", 16, 0.4f, 2.0f, 0.45f, 20, Color(0.85f, 0.92f, 1.0f, 0.35f)},
      {"Spray", 24, 0.6f, 4.0f, 0.6f, 30, Color(0.80f, 0.90f, 1.0f, 0.45f)},
      {"Plume", 20, 1.0f, 6.0f, 0.8f, 15, Color(0.90f, 0.95f, 1.0f, 0.5f)},
  };
  auto* controller = car->AddComponent<game::WaterEffectController>();
  controller->dashboard = dashboard;
  // Must bind by reference: the test below compares addresses, and a copy would never match,
  // hiding the third effect too.
  for (const Spray& spray : sprays) {
    GameObject* effect = SprayEffect(group, spray, rear, width);
    controller->waterEffects.emplace_back(effect);
    // The first two show once the car moves; the plume is the set-up's own,
    // shown until the car's speed first hides it.
    if (&spray != &sprays[2]) effect->SetActive(false);
  }
}

}  // namespace content
