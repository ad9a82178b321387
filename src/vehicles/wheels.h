// Wheels: the ground effects of one wheel collider. Each frame it finds what
// the wheel stands on (a terrain texture layer or a physics material), takes
// that surface's skid particles and skid sound, and while the wheel skids (or
// runs fast off the road) emits particles, lays skid marks and turns the skid
// sound up by the slip. Without a SurfaceManager in the scene it does nothing.
//
// `shouldEmit` is the drive controller's to write: the motorbike writes it from
// its own slip limits. The car packages know nothing of the game's wheels, so
// on a car the wheel applies the car's slip limits itself before it looks at
// the ground.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/wheel_collider.h"

namespace engine {
class AudioSource;
class ParticleSystem;
class Rigidbody;
class Terrain;
class TerrainData;
struct PhysicMaterial;
}  // namespace engine

namespace game {

class Skidmark;
class SurfaceManager;
struct SurfaceBehaviour;

class Wheels : public engine::Behaviour {
 public:
  Wheels() = default;
  Wheels(const Wheels&) = default;

  engine::Ref<SurfaceManager> surfaceManager;
  // Terrain layer texture under the wheel; empty on other ground.
  std::string currentTexture;
  // Name of the physics material under the wheel, " (Instance)" taken off.
  std::string currentPhysicMaterial;
  engine::Ref<engine::WheelCollider> wheelCollider;
  engine::WheelHit wheelHit;
  engine::Ref<Skidmark> skidmarks;
  // Last skid mark section this wheel laid; -1 for none.
  int lastSkid = -1;
  engine::Ref<engine::Terrain> terrain;
  std::shared_ptr<engine::TerrainData> terrainData;
  engine::Ref<engine::AudioSource> skidAudioSource;
  // The wheel is skidding (written by the drive controller every frame).
  bool shouldEmit = false;
  // The last matched surface counts as leaving the track.
  bool wheelOnPenaltySurface = false;
  engine::Ref<engine::ParticleSystem> particleToEmit;
  // The last matched surface takes skid marks.
  bool useSkidmarks = false;
  // Names of the particle copies made under this wheel.
  std::vector<std::string> wheelParticleChildren;

  // Slip at which a car's wheel skids (a motorbike uses its own limits).
  float carForwardSlipLimit = 0.5f;
  float carSidewaysSlipLimit = 0.3f;
  // A skidding car wheel goes on skidding until its slip falls below this
  // share of the limits: a slide's slip wavers round the limit, and every dip
  // would otherwise end the mark's strip and start a new one.
  float carSlipRelease = 0.6f;

  // Whether a car's wheel skids at this slip, given whether it skidded in
  // the frame before.
  bool CarWheelSkids(bool skidding, float forwardSlip, float sidewaysSlip) const;

  // Prepares the wheel's suspension: spring and damper (target kept), the
  // wheel's mass and a damping rate of 1.
  void SetupWheelCollider(float mass, float spring, float damper);
  // The skid step: particles, marks and the skid volume (run every frame).
  void Emit();
  // Skid volume the wheel's sound is set to (0 without a sound source).
  float skidVolume() const;

 protected:
  void Start() override;
  void Update() override;

 private:
  void ApplySurface(const SurfaceBehaviour& surface, float offRoadVolume);
  void SetVolume(float volume);
  engine::ParticleSystem* ParticleCopy(const engine::GameObject* particleTemplate) const;

  engine::Ref<engine::Rigidbody> rigid_;
  // A motorbike writes `shouldEmit`; on a car the wheel does.
  bool controllerWritesEmit_ = false;
  // The car's wheel skidded by its slip in the frame before.
  bool carSkidding_ = false;
  bool started_ = false;
};

}  // namespace game
