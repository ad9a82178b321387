// Particle emission and simulation.
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/mathf.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace engine {
namespace {

// Simulates particles on the CPU and keeps the list of enabled systems that the renderer reads.
// Each frame Update calls Simulate, which ages, moves and removes particles, then turns elapsed
// time into a count for Emit. Emit adds them one by one through EmitOne, up to the limit. Play,
// Pause and Stop work through flags that Simulate reads. OnEnable enters a system in the list;
// OnDisable and the destructor take it out.
std::vector<ParticleSystem*>& Registry() {
  static std::vector<ParticleSystem*> list;
  return list;
}

}  // namespace

ParticleSystem::ParticleSystem() {
  material = Material::Create("Particles/AlphaBlended");
  material->SetMainTexture(Texture2D::SoftDot());
}

// Does nothing if OnDisable has already removed it; otherwise the list would keep a dangling
// pointer.
ParticleSystem::~ParticleSystem() { std::erase(Registry(), this); }

void ParticleSystem::Awake() {
  // Zero is replaced because xorshift can never leave it: every later number would be zero too.
  rng_ = randomSeed ? randomSeed : 1u;
  if (main.playOnAwake) Play();
}

void ParticleSystem::OnEnable() {
  if (std::find(Registry().begin(), Registry().end(), this) == Registry().end())
    Registry().push_back(this);
}

void ParticleSystem::OnDisable() { std::erase(Registry(), this); }

const std::vector<ParticleSystem*>& ParticleSystem::All() { return Registry(); }

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

float ParticleSystem::Random01() {
  // xorshift32: small, fast and independent of the game's random numbers.
  if (rng_ == 0) rng_ = randomSeed ? randomSeed : 1u;
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits fit a float exactly, so the result is at least 0 and stays below 1.
  return float(rng_ >> 8) / float(1u << 24);
}

void ParticleSystem::Play() {
  // Pause leaves playing_ set, so resuming skips this and keeps the cycle time. A start after Stop
  // begins at 0.
  if (!playing_) cycleTime_ = paused_ ? cycleTime_ : 0.0f;
  playing_ = true;
  paused_ = false;
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  paused_ = false;
  // Drops the fraction of a particle still owed, so it doesn't carry over into the next Play.
  emitDebt_ = 0.0f;
  if (clear) Clear();
}

void ParticleSystem::Pause() {
  paused_ = true;
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
  // Particles over the limit are dropped, not postponed: with 998 alive and a limit of 1000,
  // Emit(5) adds 2.
  for (int i = 0; i < count && int(particles_.size()) < std::max(0, main.maxParticles); ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  Particle p;
  Vector3 dir = Vector3::up;
  Vector3 offset;
  switch (shape.shapeType) {
    case ParticleSystemShapeType::Cone: {
      const float a = Random01() * 2.0f * Mathf::PI;
      // The square root spreads the directions evenly over the cone's cross-section; without it
      // they would crowd around the axis. The same angle `a` serves the start offset, so particles
      // fly away from the axis.
      const float spread = std::tan(shape.angle * Mathf::Deg2Rad) * std::sqrt(Random01());
      dir = Vector3(std::cos(a) * spread, 1.0f, std::sin(a) * spread).normalized();
      const float r = shape.radius * std::sqrt(Random01());
      offset = Vector3(std::cos(a) * r, 0.0f, std::sin(a) * r);
      break;
    }
    case ParticleSystemShapeType::Sphere: {
      // An even z with an even angle covers the sphere's surface evenly. The cube root below does
      // the same for the volume.
      const float z = Random01() * 2.0f - 1.0f, a = Random01() * 2.0f * Mathf::PI;
      const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
      dir = Vector3(s * std::cos(a), z, s * std::sin(a));
      offset = dir * (shape.radius * std::cbrt(Random01()));
      break;
    }
    case ParticleSystemShapeType::Point:
      dir = Vector3(Random01() - 0.5f, Random01() - 0.5f, Random01() - 0.5f).normalized();
      if (dir == Vector3::zero) dir = Vector3::up;
      break;
  }
  p.velocity = dir * main.startSpeed;
  p.position = offset;
  // Converted once at birth, so world-space particles don't follow the object when it moves later.
  if (main.simulationSpace == ParticleSystemSimulationSpace::World && gameObject()) {
    const Transform* t = transform();
    p.position = t->TransformPoint(offset);
    p.velocity = t->TransformDirection(p.velocity);
  }
  p.lifetime = std::max(0.001f, main.startLifetime);
  p.size = main.startSize;
  p.color = main.startColor;
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  if (paused_ || dt <= 0.0f) return;
  // Age and move the living ones first, so that new particles start at age 0.
  const Vector3 gravity(0, -9.81f * main.gravityModifier, 0);
  for (Particle& p : particles_) {
    p.age += dt;
    // Velocity first, so the move below already uses this step's gravity.
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  // Comes before emission, so the dead make room under the limit within the same step.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (!playing_) return;
  cycleTime_ += dt;
  if (cycleTime_ >= main.duration) {
    if (main.loop) {
      // Keeps the overshoot: with a duration of 5, a time of 5.2 goes on at 0.2.
      cycleTime_ = std::fmod(cycleTime_, std::max(0.001f, main.duration));
    } else {
      playing_ = false;
      return;
    }
  }
  if (emission.enabled && emission.rateOverTime > 0.0f) {
    // Carries fractions between frames. At 10 per second and steps of 0.04 s the debt goes 0.4,
    // 0.8, 1.2; the third step emits one and keeps 0.2.
    emitDebt_ += emission.rateOverTime * dt;
    const int n = int(emitDebt_);
    emitDebt_ -= float(n);
    Emit(n);
  }
}

}  // namespace engine
