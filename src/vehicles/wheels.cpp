// Wheels: surface detection under a wheel, its particles, marks and sound.
#include "src/vehicles/wheels.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/mathf.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physic_material.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/terrain.h"
#include "engine/render/particle_system.h"
#include "src/vehicles/motorbike_controller.h"
#include "src/vehicles/skidmark.h"
#include "src/vehicles/surface_manager.h"

namespace game {
namespace {

// Off the road a wheel throws its particles above this speed, m/s.
constexpr float kOffRoadEmitSpeed = 5.0f;
// The intensity of every mark a wheel lays.
constexpr float kMarkIntensity = 0.5f;
// The leading space belongs to the suffix, so "Ice (Instance)" becomes "Ice" with no blank left at
// its end.
constexpr std::string_view kInstanceSuffix = " (Instance)";

std::string WithoutInstanceSuffix(std::string name) {
  // The length is checked first because the subtraction is unsigned: for a shorter name it would
  // wrap round and compare would throw.
  if (name.size() >= kInstanceSuffix.size() &&
      name.compare(name.size() - kInstanceSuffix.size(), kInstanceSuffix.size(), kInstanceSuffix) == 0)
    name.resize(name.size() - kInstanceSuffix.size());
  return name;
}

// Start records copies under this name and ParticleCopy searches for it, so it must match the name
// the engine gives an object made by Instantiate.
std::string CopyName(const engine::GameObject& particleTemplate) { return particleTemplate.name + "(Clone)"; }

}  // namespace

void Wheels::SetupWheelCollider(float mass, float spring, float damper) {
  if (!wheelCollider) wheelCollider = GetComponent<engine::WheelCollider>();
  engine::WheelCollider* wheel = wheelCollider.get();
  if (!wheel) return;
  wheel->suspensionSpring.spring = spring;
  wheel->suspensionSpring.damper = damper;
  wheel->mass = mass;
  wheel->wheelDampingRate = 1.0f;
}

void Wheels::Start() {
  SurfaceManager* manager = engine::FindObjectOfType<SurfaceManager>();
  // Leaving here keeps started_ false, which makes Update return at once.
  if (!manager) return;
  surfaceManager = manager;
  if (!wheelCollider) wheelCollider = GetComponent<engine::WheelCollider>();
  skidmarks = engine::FindObjectOfType<Skidmark>();
  rigid_ = GetComponentInParent<engine::Rigidbody>();
  // Decided once, at start: with a motorbike controller on the object or above it, Update leaves
  // shouldEmit to that controller.
  controllerWritesEmit_ = GetComponentInParent<Motorbike_Controller>() != nullptr;
  if (engine::AudioSource* source = GetComponent<engine::AudioSource>()) {
    skidAudioSource = source;
    source->spatialBlend = 1.0f;
    source->loop = true;
    source->volume = 0.0f;  // silent until the wheel skids
  }
  // One copy of each particle template under the wheel; surfaces sharing a
  // template share the copy.
  auto copyParticles = [this](const SurfaceBehaviour& surface) {
    const engine::GameObject* particleTemplate = surface.skidParticle.get();
    if (!particleTemplate) return;
    const std::string name = CopyName(*particleTemplate);
    // Templates are told apart by name, not by pointer, because ParticleCopy can only find a copy
    // by name. Two templates of the same name therefore share the first one's copy.
    for (const std::string& made : wheelParticleChildren)
      if (made == name) return;
    engine::GameObject* copy =
        engine::Instantiate(particleTemplate, transform()->position(), engine::Quaternion::identity, transform());
    copy->SetActive(true);
    // The system's own emission is off so that particles appear only when Emit asks for one.
    if (auto* particles = copy->GetComponent<engine::ParticleSystem>()) particles->emission.enabled = false;
    wheelParticleChildren.push_back(name);
  };
  for (const TerrainSurface& s : manager->terrainSurfaceTypes) copyParticles(s);
  for (const PhysicMaterialSurface& s : manager->physicMaterialSurface) copyParticles(s);
  if (engine::Terrain* active = engine::Terrain::activeTerrain()) {
    terrain = active;
    terrainData = active->terrainData;
  }
  started_ = true;
}

engine::ParticleSystem* Wheels::ParticleCopy(const engine::GameObject* particleTemplate) const {
  if (!particleTemplate) return nullptr;
  // Surfaces refer to the shared template, so its name is turned into that of the copy under this
  // wheel. The result is null when no such child exists or it has no particle system.
  const engine::Transform* child = transform()->Find(CopyName(*particleTemplate));
  return child ? child->gameObject()->GetComponent<engine::ParticleSystem>() : nullptr;
}

void Wheels::SetVolume(float volume) {
  // Callers may pass values outside 0..1: the fade in Emit can go below 0, and slips of 0.6 and
  // 0.3 add up to 1.4, which becomes 1.
  if (engine::AudioSource* source = skidAudioSource.get()) source->volume = engine::Mathf::Clamp01(volume);
}

float Wheels::skidVolume() const {
  const engine::AudioSource* source = skidAudioSource.get();
  return source ? source->volume : 0.0f;
}

void Wheels::ApplySurface(const SurfaceBehaviour& surface, float offRoadVolume) {
  engine::AudioSource* source = skidAudioSource.get();
  // The clip is changed only when it differs; otherwise Play would restart the sound on every
  // frame spent on the same surface.
  if (source && surface.skidSound && source->clip != surface.skidSound) {
    source->clip = surface.skidSound;
    source->Play();
  }
  particleToEmit = ParticleCopy(surface.skidParticle.get());
  const engine::Rigidbody* body = rigid_.get();
  // This only raises shouldEmit and does not lower it. On a car Update rewrites the flag from the
  // slip each frame; on a motorbike the controller has to.
  if (surface.surfaceType == SurfaceType::OffRoad && source && body && body->speed() > kOffRoadEmitSpeed) {
    shouldEmit = true;
    SetVolume(offRoadVolume);
  }
  // These two flags keep their values until another surface matches, so a wheel in the air or on
  // unlisted ground still reports the last one.
  useSkidmarks = surface.allowSkidmark;
  wheelOnPenaltySurface = surface.isPenaltySurface;
}

void Wheels::Update() {
  const SurfaceManager* manager = surfaceManager.get();
  engine::WheelCollider* wheel = wheelCollider.get();
  if (!started_ || !manager || !wheel) return;
  // The sound is kept running even while nothing skids; the volume alone decides whether it is
  // heard.
  if (engine::AudioSource* source = skidAudioSource.get(); source && source->clip && !source->isPlaying())
    source->Play();
  // A fresh hit drops the last frame's contact, so a wheel in the air does not go on using the old
  // collider and slip.
  wheelHit = engine::WheelHit{};
  const bool grounded = wheel->GetGroundHit(wheelHit);
  if (!controllerWritesEmit_) {
    // The slip state has its own field because ApplySurface can raise shouldEmit for speed off the
    // road. Feeding that back in here would apply the lower release limits to a wheel that never
    // slipped.
    carSkidding_ = grounded && CarWheelSkids(carSkidding_, wheelHit.forwardSlip, wheelHit.sidewaysSlip);
    shouldEmit = carSkidding_;
  }

  const engine::Collider* ground = wheelHit.collider.get();
  if (ground && ground->sharedMaterial()) {
    // Without the suffix, a material instanced at run time matches the surface list under its
    // original name.
    currentPhysicMaterial = WithoutInstanceSuffix(ground->sharedMaterial()->name);
    for (const PhysicMaterialSurface& s : manager->physicMaterialSurface)
      if (s.physicMaterial && s.physicMaterial->name == currentPhysicMaterial) ApplySurface(s, 0.5f);
  }
  if (const engine::Terrain* land = terrain.get()) {
    if (ground) {
      // Cleared on any contact, so moving from the terrain onto another collider forgets the
      // layer. In the air there is no contact and the last texture stays.
      currentTexture.clear();
      if (ground->gameObject() == land->gameObject() && terrainData) {
        const int layer = land->GetDominantLayer(transform()->position());
        // With 4 layers only 0 to 3 are accepted; any other index leaves the texture empty.
        if (layer >= 0 && layer < int(terrainData->terrainLayers.size()))
          currentTexture = terrainData->terrainLayers[std::size_t(layer)].texture;
      }
    }
    // This runs after the material pass, so where both match, the terrain layer's particles, sound
    // and flags replace the material's.
    if (!currentTexture.empty())
      for (const TerrainSurface& s : manager->terrainSurfaceTypes)
        if (s.texture == currentTexture) ApplySurface(s, 1.0f);
  }
  // Comes last because it needs this frame's hit, slip state and surface together.
  Emit();
}

bool Wheels::CarWheelSkids(bool skidding, float forwardSlip, float sidewaysSlip) const {
  // With the default limits a skid starts at 0.5 forward or 0.3 sideways slip and holds down to
  // 0.3 or 0.18. A sideways slip of 0.2 therefore keeps a skid going but does not start one.
  const float share = skidding ? carSlipRelease : 1.0f;
  return std::abs(forwardSlip) >= carForwardSlipLimit * share || std::abs(sidewaysSlip) >= carSidewaysSlipLimit * share;
}

void Wheels::Emit() {
  engine::WheelCollider* wheel = wheelCollider.get();
  if (!shouldEmit || !wheel || !wheel->isGrounded()) {
    // Forgetting the section makes the next skid begin a new strip instead of joining on to the
    // old one across the gap.
    lastSkid = -1;
    // The sound fades by 1 per second, so from 0.5 it is silent after half a second.
    SetVolume(skidVolume() - engine::Time::deltaTime());
    return;
  }
  if (engine::ParticleSystem* particles = particleToEmit.get()) {
    // Particles rise from where the tyre meets the ground, born resting on
    // it: a sprite centred on the contact would be half under the road and
    // cut off by it in a hard straight line.
    const float birthSize =
        particles->main.startSize * (particles->sizeOverLifetime.enabled ? particles->sizeOverLifetime.start : 1.0f);
    particles->transform()->SetPosition(wheelHit.point + wheelHit.normal * (birthSize * 0.5f));
    particles->Emit(1);
  }
  if (Skidmark* marks = skidmarks.get()) {
    if (useSkidmarks) {
      const engine::Rigidbody* body = rigid_.get();
      // The mark is laid where the body will be one physics step later: at 20 m/s and a step of
      // 0.02 s, 0.4 m ahead. Without a body the offset is zero.
      const engine::Vector3 ahead = body ? body->velocity() * engine::Time::fixedDeltaTime() : engine::Vector3();
      // The returned index goes back in on the next frame, which is how successive sections join
      // into one strip.
      lastSkid = marks->AddSkidMark(wheelHit.point + ahead, wheelHit.normal, kMarkIntensity, lastSkid);
    } else {
      lastSkid = -1;
    }
  }
  // Any skid is at least half as loud as the maximum, and a combined slip of 0.5 already reaches
  // full volume.
  SetVolume(std::abs(wheelHit.sidewaysSlip) + std::abs(wheelHit.forwardSlip) + 0.5f);
}

}  // namespace game
