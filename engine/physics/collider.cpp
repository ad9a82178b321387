// Collider registration with the physics world, its materials and the
// material combine rule.
#include "engine/physics/collider.h"

#include "engine/core/game_object.h"
#include "engine/physics/physics_internal.h"

namespace engine {

float PhysicMaterial::Combine(float a, float b, PhysicMaterialCombine ruleA,
                              PhysicMaterialCombine ruleB) {
  // The rule with the larger enumerator value wins, so swapping the two colliders gives the same
  // result. Reordering the enum would change which rule applies.
  const PhysicMaterialCombine rule = ruleA > ruleB ? ruleA : ruleB;
  switch (rule) {
    case PhysicMaterialCombine::Minimum: return a < b ? a : b;
    case PhysicMaterialCombine::Multiply: return a * b;
    case PhysicMaterialCombine::Maximum: return a > b ? a : b;
    case PhysicMaterialCombine::Average: break;
  }
  // Average ends here: 0.6 and 0.2 give 0.4, where Multiply would give 0.12.
  return 0.5f * (a + b);
}

Collider::Collider() = default;

// impl_ and ownsMaterial_ keep their defaults, so the copy starts unregistered and shares the
// material until its own first call to material().
Collider::Collider(const Collider& other)
    : Behaviour(other), isTrigger_(other.isTrigger_), sharedMaterial_(other.sharedMaterial_) {}

Collider::~Collider() {
  // The world may already be gone, or the collider may never have joined it, so both are checked
  // before removal.
  if (impl_ && impl_->registered && detail::WorldImpl::current)
    detail::WorldImpl::current->RemoveCollider(*this);
}

void Collider::OnEnable() {
  if (auto* world = detail::WorldImpl::current) world->AddCollider(*this);
}

void Collider::OnDisable() {
  if (impl_ && impl_->registered && detail::WorldImpl::current)
    detail::WorldImpl::current->RemoveCollider(*this);
}

void Collider::SetIsTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  ShapeChanged();
}

void Collider::SetSharedMaterial(std::shared_ptr<PhysicMaterial> material) {
  sharedMaterial_ = std::move(material);
  // Clearing the flag makes the next material() call clone the new material instead of handing out
  // the shared one for editing.
  ownsMaterial_ = false;
}

// Only the first call clones; later calls return the same object. The pointer is not owning, and a
// later SetSharedMaterial drops the collider's reference to that copy.
PhysicMaterial* Collider::material() {
  if (!ownsMaterial_) {
    PhysicMaterial copy = sharedMaterial_ ? *sharedMaterial_ : PhysicMaterial();
    copy.name += " (Instance)";
    sharedMaterial_ = std::make_shared<PhysicMaterial>(std::move(copy));
    ownsMaterial_ = true;
  }
  return sharedMaterial_.get();
}

Rigidbody* Collider::attachedRigidbody() const {
  if (!impl_ || !impl_->registered || !detail::WorldImpl::current) return nullptr;
  // Flush must precede the read, so that body reflects the world after its pending work.
  detail::WorldImpl::current->Flush();
  return impl_->body;
}

void Collider::ShapeChanged() {
  // Without impl_ there is no physics state to mark as outdated.
  if (!impl_) return;
  impl_->shapeDirty = true;
  if (impl_->registered && detail::WorldImpl::current)
    detail::WorldImpl::current->ColliderChanged(*this);
}

int Collider::physicsLayer() const {
  // An unregistered collider has no layer recorded by physics, so the object's current layer is
  // used.
  return impl_ && impl_->registered ? impl_->layer : gameObject()->layer();
}

}  // namespace engine
