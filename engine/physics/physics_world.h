// PhysicsWorld: the physics system. The app (or a test) creates one and adds it
// to the Runtime; colliders, bodies and wheels in live scenes join it while
// they are enabled. One world at a time.
//
// Each fixed step, in this order: settings and layer changes made since the
// last step are applied; Transforms moved by game code move their bodies and
// static colliders; wheels cast their rays and push their bodies; the solver
// steps; bodies write their poses back to their Transforms; then trigger and
// contact callbacks run (enter, stay, exit, in contact order). Nothing in a
// callback can disturb the step: it has already finished.
//
// Layers: a 32 x 32 symmetric matrix says which layers collide. By default all
// do, except "IgnoreCollision" with "Default" and with itself, so such objects
// still rest on "Track" geometry but pass through vehicles. The matrix applies
// to contacts, triggers and wheel rays (a wheel only sees layers its own layer
// collides with).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/vector.h"
#include "engine/physics/collision.h"

namespace engine {

namespace detail {
struct WorldImpl;
}

class PhysicsWorld final : public System {
 public:
  PhysicsWorld();
  // Bodies and colliders still alive leave the world (they keep their settings).
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world in use, or null.
  static PhysicsWorld* Current();

  // One physics step of `fixedDeltaTime` seconds (called by the Runtime).
  void FixedStep(float fixedDeltaTime) override;
  // A new scene's static geometry is sorted for ray casts while it loads,
  // not at its first ray.
  void SceneLoaded(Scene& scene) override;

  // Gravity in m/s² (default (0, -9.81, 0)).
  Vector3 gravity() const;
  void SetGravity(const Vector3& gravity);

  // Layer matrix. Changes apply from the next step.
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;
  // Bit mask of the layers `layer` collides with.
  std::uint32_t GetLayerCollisionMask(int layer) const;

  // Closest hit along a ray from `origin` in `direction` (any length) up to
  // `maxDistance` metres, against colliders whose layer is in `layerMask`.
  // Triggers are never hit. May be called at any time, also from callbacks.
  bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
               float maxDistance, std::uint32_t layerMask) const;
  // Every hit along the ray, nearest first.
  std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                     float maxDistance, std::uint32_t layerMask) const;

  // Steps run since the world was made.
  int stepCount() const;

  // The engine's own shortcuts (on by default): ray casts meet static
  // triangle meshes and terrain through a grid of their own, and box
  // triggers find the boxes in them with a plain overlap test. Off, Bullet
  // answers both: slower, the same answers.
  void SetShortcuts(bool on);

  // Engine internal: the Bullet side.
  detail::WorldImpl& impl() { return *impl_; }

 private:
  std::unique_ptr<detail::WorldImpl> impl_;
};

}  // namespace engine
