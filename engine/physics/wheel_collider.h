// WheelCollider: a ray-cast wheel with suspension, tyre friction and its own
// spin, on a child object of a car's Rigidbody. Each physics step it casts a
// ray down the object's local -y from `center`, pushes the body up with the
// suspension, and passes the tyre's grip to the body at the contact.
//
// Slip, as reported in WheelHit and used by the friction curves:
//   forward slip  = (wheel surface speed - ground speed along the wheel) / |ground speed|
//                   (positive while the wheel spins faster, e.g. under wheel spin;
//                   -1 for a locked wheel),
//   sideways slip = sideways ground speed / |ground speed along the wheel|
//                   (the tangent of the slip angle; positive sliding to the right).
// The ground speed in the denominators is taken as at least 1 m/s. A wheel
// whose |forward slip| passes ~0.4 or |sideways slip| ~0.2-0.35 is sliding.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/quaternion.h"
#include "engine/core/vector.h"
#include "engine/physics/collider.h"

namespace engine {

class Collider;
class Rigidbody;

namespace detail {
struct WorldImpl;
struct WheelState;
}  // namespace detail

// The suspension spring: the force that holds the car at `targetPosition`.
struct JointSpring {
  float spring = 35000.0f;        // N/m
  float damper = 4500.0f;         // N s/m
  float targetPosition = 0.5f;    // rest point: 0 fully extended .. 1 fully compressed
};

// Tyre grip against slip: rises to (extremumSlip, extremumValue), falls to
// (asymptoteSlip, asymptoteValue) and stays there. Values are friction
// coefficients (force per unit of load), times `stiffness`.
struct WheelFrictionCurve {
  float extremumSlip = 0.4f;
  float extremumValue = 1.0f;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.5f;
  float stiffness = 1.0f;

  // Grip coefficient at a slip (sign ignored), stiffness included.
  float Evaluate(float slip) const {
    const float s = slip < 0 ? -slip : slip;
    float value;
    if (extremumSlip <= 0.0f) {
      value = asymptoteValue;
    } else if (s <= extremumSlip) {
      // Rises steeply and flattens into the peak.
      const float t = s / extremumSlip;
      value = extremumValue * (1.5f * t - 0.5f * t * t * t);
    } else if (s < asymptoteSlip) {
      const float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
      value = extremumValue + (asymptoteValue - extremumValue) * (t * t * (3.0f - 2.0f * t));
    } else {
      value = asymptoteValue;
    }
    return value * stiffness;
  }
};

// The wheel's contact with the ground in the last physics step.
struct WheelHit {
  Vector3 point;                 // contact point, world
  Vector3 normal;                // ground normal; zero when not grounded
  Vector3 forwardDir;            // rolling direction along the ground
  Vector3 sidewaysDir;           // to the wheel's right along the ground
  float force = 0.0f;            // suspension force, N
  float forwardSlip = 0.0f;      // see the file comment
  float sidewaysSlip = 0.0f;
  Ref<Collider> collider;        // what the wheel stands on
};

class WheelCollider final : public Behaviour {
 public:
  WheelCollider();
  // Copies the settings; the spin and contact start afresh.
  WheelCollider(const WheelCollider& other);
  ~WheelCollider() override;

  // Settings, read every physics step.
  float mass = 20.0f;                    // kg, for the wheel's spin inertia (½ m r²)
  float radius = 0.5f;                   // m
  float wheelDampingRate = 0.25f;        // N m s: torque against the spin per rad/s
  float suspensionDistance = 0.3f;       // m of travel below `center`
  float forceAppPointDistance = 0.0f;    // m above the contact where forces act
  Vector3 center;                        // suspension top in local space
  JointSpring suspensionSpring;
  WheelFrictionCurve forwardFriction;
  WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
  // Inputs, kept until changed.
  float motorTorque = 0.0f;              // N m, positive drives forward
  float brakeTorque = 0.0f;              // N m, at least 0
  float steerAngle = 0.0f;               // degrees about the local up, positive to the right

  // Spin in revolutions per minute (positive rolling forward).
  float rpm() const;
  // The wheel touched the ground in the last step.
  bool isGrounded() const;
  // The last step's contact; false (and a hit with zero normal) when airborne.
  bool GetGroundHit(WheelHit& hit) const;
  // Where a wheel model goes: the wheel's centre on its suspension, turned by
  // the steer angle and the accumulated spin.
  void GetWorldPose(Vector3& position, Quaternion& rotation) const;
  // Suspension compression 0 (fully extended or airborne) .. 1 (bottomed out).
  float compression() const;
  // Share of the body's mass this wheel carries (body mass / wheel count), kg.
  float sprungMass() const;
  // The body the wheel acts on, or null.
  Rigidbody* attachedRigidbody() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct detail::WorldImpl;
  std::unique_ptr<detail::WheelState> state_;
};

}  // namespace engine
