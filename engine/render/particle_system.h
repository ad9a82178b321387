// Particle systems: camera-facing sprites emitted from a shape, moving
// under their start speed and gravity, fading and growing over their lives.
// Copied from templates like any component; simulated every frame (scaled
// time, so a paused game freezes them) even without a renderer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/vector.h"
#include "engine/render/material.h"

namespace engine {

enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemShapeType { Cone, Sphere, Point };

class ParticleSystem final : public Behaviour {
 public:
  ParticleSystem();
  ParticleSystem(const ParticleSystem&) = default;
  ~ParticleSystem() override;

  struct MainModule {
    float duration = 5.0f;          // seconds of one emission cycle
    bool loop = true;
    float startLifetime = 5.0f;     // seconds
    float startSpeed = 5.0f;        // metres per second
    float startSize = 1.0f;         // metres
    Color startColor = Color::white;
    float gravityModifier = 0.0f;   // times 9.81 m/s^2 downwards
    int maxParticles = 1000;
    bool playOnAwake = true;
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
  } main;
  struct EmissionModule {
    // Automatic emission; Emit(n) works either way.
    bool enabled = true;
    float rateOverTime = 10.0f;     // particles per second while playing
  } emission;
  struct ShapeModule {
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    float angle = 25.0f;            // cone half-angle, degrees, around the object's +Y
    float radius = 1.0f;            // start positions within this radius
  } shape;
  struct ColorOverLifetimeModule {
    bool enabled = false;
    Color start = Color::white;     // multiplies startColor at birth ...
    Color end = Color(1, 1, 1, 0);  // ... blending to this at death
  } colorOverLifetime;
  struct SizeOverLifetimeModule {
    bool enabled = false;
    float start = 1.0f;             // multiplies startSize at birth ...
    float end = 1.0f;               // ... blending to this at death
  } sizeOverLifetime;

  // How the particles are drawn ("Particles/AlphaBlended" with a soft dot
  // unless set).
  std::shared_ptr<Material> material;
  // Seed of the system's own random numbers (the game's random numbers are
  // never touched); copies get the same seed.
  std::uint32_t randomSeed = 1;

  struct Particle {
    Vector3 position;   // local or world, per simulationSpace
    Vector3 velocity;
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 1.0f;
    Color color = Color::white;
  };

  // Starts (or resumes) automatic emission and simulation.
  void Play();
  // Stops emitting; living particles play out. With clear, they go too.
  void Stop(bool clear = false);
  void Pause();
  // Removes every living particle.
  void Clear();
  // Emits `count` particles at once (whether playing or not; they simulate
  // unless paused). Never more than maxParticles live.
  void Emit(int count);

  bool isPlaying() const { return playing_; }
  bool isPaused() const { return paused_; }
  bool isEmitting() const { return playing_ && emission.enabled; }
  int particleCount() const { return int(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Seconds into the current emission cycle.
  float time() const { return cycleTime_; }

  // Advances the simulation by `dt` seconds (called every frame by Update).
  void Simulate(float dt);

  // Every particle system on an active object, for the renderer.
  static const std::vector<ParticleSystem*>& All();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  float Random01();
  void EmitOne();
  std::vector<Particle> particles_;
  bool playing_ = false;
  bool paused_ = false;
  float cycleTime_ = 0.0f;
  float emitDebt_ = 0.0f;
  std::uint32_t rng_ = 0;
};

}  // namespace engine
