// Collider: the shape a game object presents to physics. A collider on an
// object with a Rigidbody, or below one, becomes part of that body (the body
// nearest up the parent chain); without a body it is static geometry.
// Triggers report overlaps and never push.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/vector.h"
#include "engine/physics/physic_material.h"

namespace engine {

class Rigidbody;
class TerrainData;
struct CollisionMesh;

namespace detail {
struct ColliderImpl;
struct WorldImpl;

// Engine-neutral description of a collider's shape, turned into a physics
// shape when the collider joins the world. Sizes are in the collider's local
// units; the world applies the object's scale.
struct ShapeDesc {
  enum class Kind { Box, Sphere, Capsule, ConvexMesh, TriangleMesh, Heightfield };
  Kind kind = Kind::Box;
  Vector3 center;
  Vector3 size = Vector3::one;         // box
  float radius = 0.5f;                 // sphere, capsule
  float height = 2.0f;                 // capsule, end to end
  int direction = 1;                   // capsule axis: 0 x, 1 y, 2 z
  std::shared_ptr<const CollisionMesh> mesh;
  std::shared_ptr<const TerrainData> terrain;
};
}  // namespace detail

class Collider : public Behaviour {
 public:
  ~Collider() override;

  // A trigger reports OnTriggerEnter/Stay/Exit instead of colliding. Changing
  // it takes effect at the next physics step.
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);

  // The material shared with other colliders; null means the default material
  // (friction 0.6, no bounce).
  const std::shared_ptr<PhysicMaterial>& sharedMaterial() const { return sharedMaterial_; }
  void SetSharedMaterial(std::shared_ptr<PhysicMaterial> material);
  // This collider's own material: on first use a copy of the shared one (or of
  // the default) named "<name> (Instance)", which then replaces the shared one
  // for this collider. Owned by the collider.
  PhysicMaterial* material();
  // The material contacts use: the shared one, or null for the default.
  const PhysicMaterial* effectiveMaterial() const { return sharedMaterial_.get(); }

  // The body this collider belongs to, or null for static geometry (valid
  // while the collider is enabled in a live scene).
  Rigidbody* attachedRigidbody() const;

  // Call after changing this collider's shape settings from outside the
  // setters (they call it themselves): the shape is rebuilt before the next step.
  void ShapeChanged();

  // The layer physics currently uses for this collider (the object's layer as
  // of the last physics step).
  int physicsLayer() const;

 protected:
  Collider();
  // Copies carry the settings; the physics side is made anew when the copy goes live.
  Collider(const Collider& other);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct detail::WorldImpl;
  friend class PhysicsWorld;
  virtual detail::ShapeDesc Describe() const = 0;

  bool isTrigger_ = false;
  std::shared_ptr<PhysicMaterial> sharedMaterial_;
  bool ownsMaterial_ = false;   // sharedMaterial_ is this collider's own copy
  std::unique_ptr<detail::ColliderImpl> impl_;
};

}  // namespace engine
