// Rigidbody: puts an object under physics. The body's colliders are those on
// its object and below it; after each physics step the body writes its pose to
// the Transform, and moving the Transform from game code (a respawn) moves the
// body before the next step, keeping its velocity.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/quaternion.h"
#include "engine/core/vector.h"

namespace engine {

namespace detail {
struct RigidbodyImpl;
struct WorldImpl;
}  // namespace detail

// How AddForce and AddTorque treat their argument.
enum class ForceMode {
  Force,           // N (N m), over the next step, scaled by mass (inertia)
  Acceleration,    // m/s² (rad/s²), over the next step, whatever the mass
  Impulse,         // N s (N m s), at once, scaled by mass (inertia)
  VelocityChange,  // m/s (rad/s), at once, whatever the mass
};

// Motion the solver may not change. Positions freeze along world axes,
// rotations about the body's own axes.
enum class RigidbodyConstraints : std::uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
  FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return RigidbodyConstraints(std::uint32_t(a) | std::uint32_t(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (std::uint32_t(set) & std::uint32_t(flag)) == std::uint32_t(flag);
}

// How a body is drawn between physics steps. Interpolate draws it (and what
// hangs below it) at the blend of its last two step poses by the fraction of
// the step elapsed (see Transform::SetPreviousStepPose), smooth at any frame
// rate and one step behind; None draws it at the latest step's pose, which
// jumps when frames and steps do not line up. Physics, triggers and game code
// see the same poses either way.
enum class RigidbodyInterpolation { None, Interpolate };

class Rigidbody final : public Behaviour {
 public:
  Rigidbody();
  // Copies the settings (not the motion); the physics side is made anew.
  Rigidbody(const Rigidbody& other);
  ~Rigidbody() override;

  // Mass in kg (values below 1e-7 are raised to it). The inertia follows the
  // colliders' extent and scales with the mass.
  float mass() const { return mass_; }
  void SetMass(float kg);
  // Linear drag per second: each step the velocity shrinks by drag × step.
  float drag() const { return drag_; }
  void SetDrag(float drag);
  // Angular drag per second (default 0.05).
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  // Cap on the angular speed in rad/s (default 7); never exceeded after a step.
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void SetMaxAngularVelocity(float radiansPerSecond);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  // A kinematic body is moved only by game code (MovePosition, MoveRotation or
  // its Transform); it pushes dynamic bodies and is not pushed.
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool kinematic);
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints constraints);
  // Drawing between steps (default None). Takes effect from the next step.
  RigidbodyInterpolation interpolation() const { return interpolation_; }
  void SetInterpolation(RigidbodyInterpolation interpolation);

  // Centre of mass in the object's local space, metres (before scale). Unless
  // set, it is the volume-weighted centre of the body's colliders.
  Vector3 centerOfMass() const;
  void SetCenterOfMass(const Vector3& local);
  // Goes back to the centre computed from the colliders.
  void ResetCenterOfMass();
  Vector3 worldCenterOfMass() const;
  // Principal moments of inertia, kg m², about the body's own axes.
  Vector3 inertiaTensor() const;

  // Linear velocity (m/s, world) and angular velocity (rad/s, world).
  Vector3 velocity() const;
  void SetVelocity(const Vector3& v);
  Vector3 angularVelocity() const;
  void SetAngularVelocity(const Vector3& w);
  // |velocity|, m/s.
  float speed() const { return velocity().magnitude(); }
  // Velocity of a world point moving with the body, m/s.
  Vector3 GetPointVelocity(const Vector3& worldPoint) const;

  // The body's pose (the object's world pose as physics has it).
  Vector3 position() const;
  Quaternion rotation() const;

  // Forces and torques in world space; Relative variants take the body's axes.
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                          ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

  // Moves the body to a pose at the next step. A kinematic body travels there
  // during the step (pushing what is in the way, with the matching velocity);
  // a dynamic body is placed there keeping its velocity.
  void MovePosition(const Vector3& position);
  void MoveRotation(const Quaternion& rotation);

  // Sleeping bodies are skipped by the solver until something touches them.
  bool IsSleeping() const;
  void WakeUp();
  void Sleep();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct detail::WorldImpl;
  void SettingsChanged(bool rebuild = false);

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  float maxAngularVelocity_ = 7.0f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  bool customCenterOfMass_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
  Vector3 centerOfMass_;
  // Motion kept while the body is not in a world.
  Vector3 velocity_, angularVelocity_;
  std::unique_ptr<detail::RigidbodyImpl> impl_;
};

}  // namespace engine
