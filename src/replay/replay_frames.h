// The frames the replay and the lap ghost record: one VehicleState per racer
// per physics step, and the motorbike's body lean beside it. Both are plain
// 32-bit floats so that a race's recording stays small (68 and 16 bytes).
#pragma once

#include "engine/core/quaternion.h"
#include "engine/core/vector.h"
#include "src/vehicles/vehicle_controller.h"

namespace engine {
class GameObject;
}

namespace game {

// One vehicle at one physics step: where it was, how it moved, what it was
// told to do. World units; inputs as the controllers take them.
struct VehicleState {
  VehicleState() = default;
  VehicleState(const engine::Vector3& position, const engine::Quaternion& rotation,
               const engine::Vector3& velocity, const engine::Vector3& angularVelocity,
               float throttle, float brake, float handbrake, float steer)
      : Position(position),
        Rotation(rotation),
        Velocity(velocity),
        AngularVelocity(angularVelocity),
        Throttle(throttle),
        Brake(brake),
        Handbrake(handbrake),
        Steer(steer) {}

  engine::Vector3 Position;
  engine::Quaternion Rotation;
  engine::Vector3 Velocity;
  engine::Vector3 AngularVelocity;
  float Throttle = 0.0f;   // 0..1
  float Brake = 0.0f;      // 0..1
  float Handbrake = 0.0f;  // 0..1, always 0 for a motorbike
  float Steer = 0.0f;      // about -1..1
};

// The motorbike chassis's rotation relative to the bike: its lean.
struct MotorbikeChassisState {
  engine::Quaternion chassisRot;
};

static_assert(sizeof(VehicleState) == 68, "a replay frame is 17 floats");
static_assert(sizeof(MotorbikeChassisState) == 16, "a chassis frame is 4 floats");

namespace replayframes {

// The two frames hold the very same bits (the engine's vector comparisons are
// approximate; a recording that repeats must repeat exactly).
bool SameBits(const VehicleState& a, const VehicleState& b);
bool SameBits(const MotorbikeChassisState& a, const MotorbikeChassisState& b);

// The frame of `vehicle` now: pose from its transform, velocities from its
// rigid body (zero without one), inputs from `controller`.
VehicleState Capture(const engine::GameObject& vehicle, const VehicleController& controller);

// Puts `vehicle` where `frame` says. At normal speed the rigid body is moved
// through the physics (and stays dynamic); at any other speed it is made
// kinematic and placed directly, so that frames skipped or played backwards
// never fling it. Velocities are set either way; the frame's inputs go to
// `controller` (its roles drop what the kind has not got).
void Apply(engine::GameObject& vehicle, const VehicleState& frame, bool normalSpeed,
           const VehicleController& controller);

}  // namespace replayframes
}  // namespace game
