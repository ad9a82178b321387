// The drivetrain and handling model both car controllers drive: engine torque
// curve, automatic gears with reverse at standstill, brakes with ABS, a rear
// handbrake, traction control, speed-sensitive steering, anti-roll bars,
// downforce and drag, acting on a Rigidbody through four WheelColliders.
#pragma once

#include <array>

#include "engine/core/object.h"
#include "packages/kit_car/car_setup.h"

namespace engine {
class Rigidbody;
class WheelCollider;
}  // namespace engine

namespace kitcar {

// The driver's demands for one physics step.
struct DriveInputs {
  float throttle = 0.0f;    // 0..1
  float brake = 0.0f;       // 0..1; at standstill it drives backwards
  float steer = 0.0f;       // -1 (left) .. 1 (right)
  float handbrake = 0.0f;   // 0..1
};

class DrivetrainModel {
 public:
  // Wheels in the order front left, front right, rear left, rear right.
  using Wheels = std::array<engine::WheelCollider*, 4>;

  CarSetup setup;

  // Applies `setup` to the body (mass, centre of mass) and the wheels
  // (radius, mass, suspension, friction). Call after changing the setup.
  void Configure(engine::Rigidbody& body, const Wheels& wheels) const;

  // One physics step of `dt` seconds. `topSpeed` (m/s) caps the drive (a
  // nitro raises it); `extraAcceleration` (m/s², along the car) is added
  // while the car is on the ground.
  void Step(const DriveInputs& inputs, engine::Rigidbody& body, const Wheels& wheels, float dt,
            float topSpeed, float extraAcceleration = 0.0f);

  // Releases the drive and holds the car with its brakes (no driver).
  void Park(engine::Rigidbody& body, const Wheels& wheels, float dt);

  // Gear: -1 reverse, 1.. forward.
  int gear() const { return reversing_ ? -1 : gear_; }
  float engineRpm() const { return engineRpm_; }
  bool reversing() const { return reversing_; }
  // Speed along the car's forward axis, m/s (negative backwards).
  float forwardSpeed() const { return forwardSpeed_; }
  // The steering angle of the front wheels, degrees.
  float steerAngle() const { return steerAngle_; }
  // True when at least one wheel touches the ground.
  bool grounded() const { return grounded_; }

 private:
  float EngineTorque(float rpm) const;
  void ApplyAero(engine::Rigidbody& body, float dt, float extraAcceleration) const;
  void ApplyAntiRoll(engine::Rigidbody& body, const Wheels& wheels) const;

  int gear_ = 1;
  bool reversing_ = false;
  bool parking_ = false;
  float shiftTimer_ = 0.0f;
  float engineRpm_ = 1000.0f;
  float forwardSpeed_ = 0.0f;
  float steerAngle_ = 0.0f;
  bool grounded_ = false;
};

}  // namespace kitcar
