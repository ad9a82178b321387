// The boost's exhaust flames.
#include "content/vehicles/boost_flames.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/texture.h"
#include "packages/second_car/second_car_controller.h"

namespace content {

using engine::Color;

void BoostFlames::LateUpdate() {
  const secondcar::SecondCarController* c = car.get();
  if (!c || !c->boosting() || !c->boostEffectsEnabled) return;
  for (const engine::Ref<engine::ParticleSystem>& flame : flames)
    if (engine::ParticleSystem* ps = flame.get()) ps->Emit(1);
}

void AddBoostFlames(engine::GameObject* car, engine::GameObject* exhausts) {
  static const auto material = [] {
    auto m = engine::Material::Create("Particles/Additive");
    m->SetMainTexture(engine::Texture2D::SoftDot());
    return m;
  }();
  auto* flames = car->AddComponent<BoostFlames>();
  flames->car = car->GetComponent<secondcar::SecondCarController>();
  for (int i = 0; i < exhausts->transform()->childCount(); ++i) {
    engine::GameObject* exhaust = exhausts->transform()->GetChild(i)->gameObject();
    // The emission cone points along the object's +y: turned to face backwards.
    exhaust->transform()->SetLocalRotation(engine::Quaternion::Euler(-90, 0, 0));
    auto* ps = exhaust->AddComponent<engine::ParticleSystem>();
    ps->main.startLifetime = 0.22f;
    ps->main.startSpeed = 5.0f;
    ps->main.startSize = 0.32f;
    ps->main.startColor = Color(1.0f, 0.6f, 0.2f, 0.9f);
    ps->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    ps->main.maxParticles = 24;
    ps->emission.enabled = false;
    ps->shape.angle = 8.0f;
    ps->shape.radius = 0.04f;
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.end = 0.3f;
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.start = Color(0.55f, 0.8f, 1.0f, 1.0f);
    ps->colorOverLifetime.end = Color(1.0f, 0.35f, 0.05f, 0.0f);
    ps->material = material;
    flames->flames.emplace_back(ps);
  }
}

}  // namespace content
