// WheelCollider's component side: registration and the readings of the last
// step. The simulation itself runs in the world's step (physics_wheels.cpp).
#include "engine/physics/wheel_collider.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/mathf.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/rigidbody.h"

namespace engine {

using detail::WorldImpl;

// The public fields hold settings and inputs, while spin, contact and compression live in a
// separately allocated state that the getters convert for callers. Enabling hands the wheel to the
// current world; disabling or destroying takes it out again if it is still registered and a world
// exists. Both constructors allocate the state, so nothing here checks it for null.
WheelCollider::WheelCollider() : state_(std::make_unique<detail::WheelState>()) {}

// Settings are copied by name, so a new one must be added to this list or copies will silently get
// its default.
WheelCollider::WheelCollider(const WheelCollider& other)
    : Behaviour(other),
      mass(other.mass),
      radius(other.radius),
      wheelDampingRate(other.wheelDampingRate),
      suspensionDistance(other.suspensionDistance),
      forceAppPointDistance(other.forceAppPointDistance),
      center(other.center),
      suspensionSpring(other.suspensionSpring),
      forwardFriction(other.forwardFriction),
      sidewaysFriction(other.sidewaysFriction),
      motorTorque(other.motorTorque),
      brakeTorque(other.brakeTorque),
      steerAngle(other.steerAngle),
      state_(std::make_unique<detail::WheelState>()) {}

WheelCollider::~WheelCollider() {
  if (state_->registered && WorldImpl::current) WorldImpl::current->RemoveWheel(*this);
}

void WheelCollider::OnEnable() {
  if (auto* world = WorldImpl::current) world->AddWheel(*this);
}

void WheelCollider::OnDisable() {
  if (state_->registered && WorldImpl::current) WorldImpl::current->RemoveWheel(*this);
}

// Radians per second to turns per minute: 10 rad/s reads as about 95.5.
float WheelCollider::rpm() const { return state_->angularVelocity * 60.0f / (2.0f * Mathf::PI); }

bool WheelCollider::isGrounded() const { return state_->grounded; }

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  if (!state_->grounded) {
    hit = WheelHit();
    return false;
  }
  hit = state_->hit;
  return true;
}

float WheelCollider::compression() const {
  return suspensionDistance > 0 ? std::clamp(state_->compression / suspensionDistance, 0.0f, 1.0f)
                                : 0.0f;
}

Rigidbody* WheelCollider::attachedRigidbody() const {
  if (!state_->registered || !WorldImpl::current) return nullptr;
  WorldImpl::current->Flush();
  return state_->body;
}

float WheelCollider::sprungMass() const {
  Rigidbody* body = attachedRigidbody();
  if (!body) return 0.0f;
  const auto wheels = body->GetComponentsInChildren<WheelCollider>();
  // A 1200 kg body with four wheels gives 300 each, whatever their load; the floor of 1 avoids
  // dividing by zero when the search finds none.
  return body->mass() / float(std::max<size_t>(wheels.size(), 1));
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
  const Transform* t = transform();
  const Vector3 up = t->up();
  // With 0.3 m of travel and 0.1 m compressed, the wheel's centre sits 0.2 m below the suspension
  // top.
  position = t->TransformPoint(center) - up * (suspensionDistance - state_->compression);
  // The rightmost turn applies first: spin about the axle, then steering, then the object's
  // rotation. Swapping the first two would make the steering axis roll with the wheel.
  rotation = t->rotation() * Quaternion::AngleAxis(steerAngle, Vector3::up) *
             Quaternion::AngleAxis(state_->spinAngle, Vector3::right);
}

}  // namespace engine
