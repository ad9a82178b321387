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

// Output follows the frame rate, not the clock. When the boost ends nothing is cleared: particles
// already in the air live out their lifetime.
void BoostFlames::LateUpdate() {
  const secondcar::SecondCarController* c = car.get();
  if (!c || !c->boosting() || !c->boostEffectsEnabled) return;
  for (const engine::Ref<engine::ParticleSystem>& flame : flames)
    if (engine::ParticleSystem* ps = flame.get()) ps->Emit(1);
}

// Replaces any local rotation `exhaust` had, and leaves it to the caller whether the system emits
// by itself.
engine::ParticleSystem* MakeExhaustFlame(engine::GameObject* exhaust, const ExhaustFlameLook& look) {
  // Built on the first call and shared by every flame, so a change to it shows on all of them.
  static const auto material = [] {
    auto m = engine::Material::Create("Particles/Additive");
    m->SetMainTexture(engine::Texture2D::SoftDot());
    return m;
  }();
  // The emission cone points along the object's +y: turned to face backwards.
  exhaust->transform()->SetLocalRotation(engine::Quaternion::Euler(-90, 0, 0));
  auto* ps = exhaust->AddComponent<engine::ParticleSystem>();
  ps->main.startLifetime = look.lifetime;
  ps->main.startSpeed = look.speed;
  ps->main.startSize = look.size;
  ps->main.startColor = look.colour;
  // In world space, particles already emitted stay behind as the vehicle drives on instead of
  // riding along with the pipe.
  ps->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
  ps->main.maxParticles = look.maxParticles;
  ps->shape.angle = 8.0f;
  ps->shape.radius = look.radius;
  ps->sizeOverLifetime.enabled = true;
  ps->sizeOverLifetime.end = 0.3f;
  ps->colorOverLifetime.enabled = true;
  ps->colorOverLifetime.start = look.hot;
  ps->colorOverLifetime.end = look.fading;
  ps->material = material;
  return ps;
}

// The controller is looked up once, here, so it must already be on `car`; otherwise these flames
// never light.
void AddBoostFlames(engine::GameObject* car, engine::GameObject* exhausts) {
  auto* flames = car->AddComponent<BoostFlames>();
  flames->car = car->GetComponent<secondcar::SecondCarController>();
  // One particle a frame, each living 0.22 s, keeps about 13 alive at 60 frames a second; the cap
  // of 24 is reached near 109.
  static const ExhaustFlameLook kBoost{0.22f, 5.0f, 0.32f, 0.04f, 24, Color(1.0f, 0.6f, 0.2f, 0.9f),
                                       Color(0.55f, 0.8f, 1.0f, 1.0f), Color(1.0f, 0.35f, 0.05f, 0.0f)};
  for (int i = 0; i < exhausts->transform()->childCount(); ++i) {
    engine::ParticleSystem* ps = MakeExhaustFlame(exhausts->transform()->GetChild(i)->gameObject(), kBoost);
    // Lit one particle a frame while the boost pushes (LateUpdate).
    ps->emission.enabled = false;
    flames->flames.emplace_back(ps);
  }
}

}  // namespace content
