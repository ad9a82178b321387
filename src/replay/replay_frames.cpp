// Taking a vehicle's frame and putting a vehicle back into one, shared by the
// replay and the lap ghost.
#include "src/replay/replay_frames.h"

#include <cstring>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"

namespace game::replayframes {

bool SameBits(const VehicleState& a, const VehicleState& b) {
  // The header's size asserts leave no room for padding, so only the floats' bits count: 0.0 and
  // -0.0 differ, while a NaN matches its own copy.
  return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameBits(const MotorbikeChassisState& a, const MotorbikeChassisState& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Both recorders skip a vehicle without a controller before calling, so `controller` is not tested
// here.
VehicleState Capture(const engine::GameObject& vehicle, const VehicleController& controller) {
  const engine::Transform* t = vehicle.transform();
  const auto* body = vehicle.GetComponent<engine::Rigidbody>();
  const DriveInputs in = controller.inputs();
  return VehicleState(t->position(), t->rotation(), body ? body->velocity() : engine::Vector3::zero,
                      body ? body->angularVelocity() : engine::Vector3::zero, in.throttle, in.brake,
                      controller.kind() == ControllerKind::Motorbike ? 0.0f : in.handbrake,
                      in.steer);
}

void Apply(engine::GameObject& vehicle, const VehicleState& frame, bool normalSpeed,
           const VehicleController& controller) {
  auto* body = vehicle.GetComponent<engine::Rigidbody>();
  if (body && normalSpeed) {
    // Set on every call, since the step before may have run at another speed and left the body
    // kinematic.
    body->SetIsKinematic(false);
    body->MovePosition(frame.Position);
    body->MoveRotation(frame.Rotation);
  } else {
    // Also reached at normal speed when there is no body to move.
    if (body) body->SetIsKinematic(true);
    vehicle.transform()->SetPositionAndRotation(frame.Position, frame.Rotation);
  }
  if (body) {
    body->SetVelocity(frame.Velocity);
    body->SetAngularVelocity(frame.AngularVelocity);
  }
  // Steer comes before handbrake here but after it in VehicleState's constructor; all are floats,
  // so a swap would still compile.
  controller.SetInputs(frame.Throttle, frame.Brake, frame.Steer, frame.Handbrake);
}

}  // namespace game::replayframes
