// SurfaceManager: the race scene's ground surfaces, each with the particles
// and sound a skidding wheel raises on it, whether it takes skid marks and
// whether it counts as leaving the track. Terrain surfaces are known by the
// terrain layer's texture, the others by their collider's physics material.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class AudioClip;
class GameObject;
struct PhysicMaterial;
}  // namespace engine

namespace game {

enum class SurfaceType { OnRoad = 0, OffRoad = 1 };

// What a surface does to a wheel on it.
struct SurfaceBehaviour {
  std::string surfaceName;                // for the scene's author
  // OffRoad: wheels raise their particles whenever the vehicle moves faster
  // than 5 metres per second, slipping or not.
  SurfaceType surfaceType = SurfaceType::OnRoad;
  // Copied once under each wheel and emitted while it skids.
  engine::Ref<engine::GameObject> skidParticle;
  std::shared_ptr<engine::AudioClip> skidSound;
  bool allowSkidmark = true;
  bool isPenaltySurface = false;
};

// A terrain texture layer with a surface behaviour.
struct TerrainSurface : SurfaceBehaviour {
  std::string texture;  // the layer's texture name
};

// A physics material with a surface behaviour (matched by name).
struct PhysicMaterialSurface : SurfaceBehaviour {
  std::shared_ptr<engine::PhysicMaterial> physicMaterial;
};

class SurfaceManager : public engine::Behaviour {
 public:
  SurfaceManager() = default;
  SurfaceManager(const SurfaceManager&) = default;

  std::vector<TerrainSurface> terrainSurfaceTypes;
  std::vector<PhysicMaterialSurface> physicMaterialSurface;
};

}  // namespace game
