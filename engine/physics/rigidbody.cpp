// Rigidbody: settings, motion and forces, read from and written to the Bullet
// body while the body is in a world.
#include "engine/physics/rigidbody.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/physics_internal.h"

namespace engine {

using detail::FromBt;
using detail::ToBt;
using detail::WorldImpl;

namespace {

// The Bullet body of a registered body, built if it is due; null otherwise.
btRigidBody* BulletBody(const Rigidbody& rb, const std::unique_ptr<detail::RigidbodyImpl>& impl) {
  // A null result sends callers to the stored fields or the Transform, or makes them do nothing.
  if (!impl || !impl->registered || !WorldImpl::current) return nullptr;
  // Const getters such as velocity() come through here too, so a mere read can build the body;
  // hence the cast.
  return WorldImpl::current->BodyOf(const_cast<Rigidbody&>(rb));
}

}  // namespace

Rigidbody::Rigidbody() = default;

// velocity_, angularVelocity_ and impl_ are left out, so a copy starts at rest and unregistered. A
// setting added to the class must be added to this list, or copies get its default.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Behaviour(other),
      mass_(other.mass_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      maxAngularVelocity_(other.maxAngularVelocity_),
      useGravity_(other.useGravity_),
      isKinematic_(other.isKinematic_),
      customCenterOfMass_(other.customCenterOfMass_),
      constraints_(other.constraints_),
      interpolation_(other.interpolation_),
      centerOfMass_(other.centerOfMass_) {}

void Rigidbody::SetInterpolation(RigidbodyInterpolation interpolation) {
  interpolation_ = interpolation;
  // Drawn at the latest pose again at once; the next step starts anew.
  if (interpolation == RigidbodyInterpolation::None && gameObject()) transform()->ClearStepPoses();
}

Rigidbody::~Rigidbody() {
  // Covers a body destroyed while still registered.
  if (impl_ && impl_->registered && WorldImpl::current) WorldImpl::current->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
  if (auto* world = WorldImpl::current) world->AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (impl_ && impl_->registered && WorldImpl::current) WorldImpl::current->RemoveBody(*this);
}

// An unregistered body needs no notice, as the new value is already in its field. Only the centre
// of mass setters ask for a rebuild.
void Rigidbody::SettingsChanged(bool rebuild) {
  if (impl_ && impl_->registered && WorldImpl::current)
    WorldImpl::current->BodySettingsChanged(*this, rebuild);
}

void Rigidbody::SetMass(float kg) {
  // Bullet treats zero mass as a static body, so the floor keeps a dynamic body dynamic.
  mass_ = std::max(kg, 1e-7f);
  SettingsChanged();
}
// Only the field changes, without SettingsChanged; WorldImpl is a friend and can read it. A
// negative drag, which would speed the body up, is stored as 0.
void Rigidbody::SetDrag(float drag) { drag_ = std::max(drag, 0.0f); }
void Rigidbody::SetAngularDrag(float drag) { angularDrag_ = std::max(drag, 0.0f); }
void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond) {
  // A spin already above the new cap is not cut here; SetAngularVelocity applies the cap to the
  // values it is given.
  maxAngularVelocity_ = std::max(radiansPerSecond, 0.0f);
}
void Rigidbody::SetUseGravity(bool use) {
  useGravity_ = use;
  SettingsChanged();
}
void Rigidbody::SetIsKinematic(bool kinematic) {
  if (kinematic == isKinematic_) return;
  isKinematic_ = kinematic;
  SettingsChanged();
}
void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  constraints_ = constraints;
  SettingsChanged();
}

void Rigidbody::SetCenterOfMass(const Vector3& local) {
  customCenterOfMass_ = true;
  centerOfMass_ = local;
  // A Bullet body's origin is its centre of mass, so a new centre shifts the shapes relative to
  // the body; changing a property is not enough.
  SettingsChanged(true);
}
void Rigidbody::ResetCenterOfMass() {
  // centerOfMass_ keeps its old value, but it is not read while the flag is false.
  customCenterOfMass_ = false;
  SettingsChanged(true);
}

Vector3 Rigidbody::worldCenterOfMass() const {
  if (btRigidBody* b = BulletBody(*this, impl_)) return FromBt(b->getCenterOfMassPosition());
  // Without a Bullet body there is no centre computed from colliders, so the object's origin
  // stands in for it.
  return transform()->TransformPoint(customCenterOfMass_ ? centerOfMass_ : Vector3::zero);
}

Vector3 Rigidbody::centerOfMass() const {
  if (customCenterOfMass_) return centerOfMass_;
  if (BulletBody(*this, impl_)) return transform()->InverseTransformPoint(worldCenterOfMass());
  return Vector3::zero;
}

Vector3 Rigidbody::inertiaTensor() const {
  // impl_ can be used unchecked here because BulletBody returns null when it is null.
  if (BulletBody(*this, impl_)) return FromBt(impl_->localInertia);
  return Vector3::zero;
}

Vector3 Rigidbody::velocity() const {
  if (btRigidBody* b = BulletBody(*this, impl_)) return FromBt(b->getLinearVelocity());
  return velocity_;
}

void Rigidbody::SetVelocity(const Vector3& v) {
  if (btRigidBody* b = BulletBody(*this, impl_)) {
    b->setLinearVelocity(ToBt(v));
    // Setting a velocity does not wake a Bullet body, and a sleeping one would not move. A zero
    // velocity leaves it asleep.
    if (v.sqrMagnitude() > 0) b->activate(true);
    return;
  }
  velocity_ = v;
}

Vector3 Rigidbody::angularVelocity() const {
  if (btRigidBody* b = BulletBody(*this, impl_)) return FromBt(b->getAngularVelocity());
  return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
  // Capped before the branch, so the stored value obeys the limit too: at the default 7, (0, 10,
  // 0) becomes (0, 7, 0).
  Vector3 capped = Vector3::ClampMagnitude(w, maxAngularVelocity_);
  if (btRigidBody* b = BulletBody(*this, impl_)) {
    b->setAngularVelocity(ToBt(capped));
    if (capped.sqrMagnitude() > 0) b->activate(true);
    return;
  }
  angularVelocity_ = capped;
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
  // Bullet wants the offset from the centre of mass in world axes and returns v + w × r. With v
  // zero, w (0, 2, 0) and r (1, 0, 0), the point moves at (0, 0, -2).
  if (btRigidBody* b = BulletBody(*this, impl_))
    return FromBt(b->getVelocityInLocalPoint(ToBt(worldPoint) - b->getCenterOfMassPosition()));
  return velocity_;
}

Vector3 Rigidbody::position() const {
  // Bullet's transform sits at the centre of mass; undoing comOffset gives the object's origin.
  // For an unrotated body at y 2 with an offset of 0.5 up, that is y 1.5.
  if (btRigidBody* b = BulletBody(*this, impl_))
    return FromBt((b->getWorldTransform() * impl_->comOffset.inverse()).getOrigin());
  return transform()->position();
}

Quaternion Rigidbody::rotation() const {
  // Read without comOffset, which holds only while that offset carries no rotation.
  if (btRigidBody* b = BulletBody(*this, impl_)) return FromBt(b->getWorldTransform().getRotation());
  return transform()->rotation();
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  btRigidBody* b = BulletBody(*this, impl_);
  // A force on a kinematic body, or on one outside a world, is dropped, not kept for later.
  if (!b || isKinematic_) return;
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force: b->applyCentralForce(f); break;
    // Bullet divides by mass again when it steps: 2 m/s² on 1000 kg goes in as 2000 N.
    case ForceMode::Acceleration: b->applyCentralForce(f * mass_); break;
    case ForceMode::Impulse: b->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange:
      // setLinearVelocity ignores the linear factor, so it is applied by hand; an axis with factor
      // 0 gains no speed.
      b->setLinearVelocity(b->getLinearVelocity() + f * b->getLinearFactor());
      break;
  }
  if (!f.fuzzyZero()) b->activate(true);
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
  AddForce(rotation() * force, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                                   ForceMode mode) {
  btRigidBody* b = BulletBody(*this, impl_);
  if (!b || isKinematic_) return;
  const btVector3 f = ToBt(force);
  // Bullet takes the lever arm from the centre of mass, not the world point itself.
  const btVector3 rel = ToBt(worldPoint) - b->getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force: b->applyForce(f, rel); break;
    case ForceMode::Acceleration: b->applyForce(f * mass_, rel); break;
    case ForceMode::Impulse: b->applyImpulse(f, rel); break;
    // Unlike in AddForce this goes in as an impulse, because an off-centre push must also change
    // the spin.
    case ForceMode::VelocityChange: b->applyImpulse(f * mass_, rel); break;
  }
  if (!f.fuzzyZero()) b->activate(true);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  btRigidBody* b = BulletBody(*this, impl_);
  if (!b || isKinematic_) return;
  const btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force: b->applyTorque(t); break;
    // Summed in world axes rather than handed to Bullet, so several calls add up.
    case ForceMode::Acceleration: impl_->pendingAngularAcceleration += torque; break;
    case ForceMode::Impulse: b->applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange:
      // As with linear velocity, the setter skips the factor, so it is applied here.
      b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor());
      break;
  }
  if (!t.fuzzyZero()) b->activate(true);
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) {
  AddTorque(rotation() * torque, mode);
}

void Rigidbody::MovePosition(const Vector3& p) {
  if (!BulletBody(*this, impl_)) {
    transform()->SetPosition(p);
    return;
  }
  // Only noted here, so position() still gives the old pose; a second call before the step
  // replaces the first. Rotation has its own flag, so either can be moved alone.
  impl_->hasMovePosition = true;
  impl_->movePosition = p;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
  if (!BulletBody(*this, impl_)) {
    transform()->SetRotation(q);
    return;
  }
  impl_->hasMoveRotation = true;
  impl_->moveRotation = q;
}

bool Rigidbody::IsSleeping() const {
  btRigidBody* b = BulletBody(*this, impl_);
  return b && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
  if (btRigidBody* b = BulletBody(*this, impl_)) b->activate(true);
}

void Rigidbody::Sleep() {
  btRigidBody* b = BulletBody(*this, impl_);
  // Bullet ignores a sleep request in this state, so leaving first avoids stopping a body that
  // would stay awake.
  if (!b || b->getActivationState() == DISABLE_DEACTIVATION) return;
  // Cleared so that the body does not resume its old motion when woken.
  b->setLinearVelocity(btVector3(0, 0, 0));
  b->setAngularVelocity(btVector3(0, 0, 0));
  b->setActivationState(ISLAND_SLEEPING);
}

}  // namespace engine
