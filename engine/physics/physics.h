// Physics: static entry points for game code (ray casts, gravity, the layer
// matrix), acting on the current PhysicsWorld. Without a world, ray casts hit
// nothing and settings log an error.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/layer_mask.h"
#include "engine/core/vector.h"
#include "engine/physics/collision.h"

namespace engine {

class Physics {
 public:
  // Every layer except "Ignore Raycast" (2).
  static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << 2);
  static constexpr float kInfinity = 1e30f;

  // Closest non-trigger hit within `maxDistance` metres on the given layers.
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance = kInfinity,
                      std::uint32_t layerMask = kDefaultRaycastLayers);
  // Whether anything is hit (no details).
  static bool Raycast(const Vector3& origin, const Vector3& direction,
                      float maxDistance = kInfinity,
                      std::uint32_t layerMask = kDefaultRaycastLayers);
  // All hits, nearest first.
  static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance = kInfinity,
                                            std::uint32_t layerMask = kDefaultRaycastLayers);

  static Vector3 gravity();
  static void SetGravity(const Vector3& gravity);
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);
};

}  // namespace engine
