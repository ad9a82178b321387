// The drivetrain and handling model.
#include "packages/kit_car/drivetrain_model.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/mathf.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace kitcar {

using engine::Mathf;
using engine::Vector3;

namespace {
// Brake share applied while nobody drives and the car still rolls.
constexpr float kParkingBrake = 0.3f;

// Relies on the wheel order: indices 0 and 1 are the front axle, 2 and 3 the rear.
bool Driven(DriveType drive, int wheel) {
  switch (drive) {
    case DriveType::FrontWheel: return wheel < 2;
    case DriveType::RearWheel: return wheel >= 2;
    case DriveType::AllWheel: return true;
  }
  return false;
}
}  // namespace

void DrivetrainModel::Configure(engine::Rigidbody& body, const Wheels& wheels) const {
  body.SetMass(setup.mass);
  body.SetCenterOfMass(setup.centerOfMass);
  body.SetMaxAngularVelocity(7.0f);
  for (engine::WheelCollider* w : wheels) {
    if (!w) continue;
    w->radius = setup.wheelRadius;
    w->mass = setup.wheelMass;
    w->suspensionDistance = setup.suspensionDistance;
    w->suspensionSpring = setup.spring;
    w->forceAppPointDistance = setup.forceAppPointDistance;
    w->forwardFriction = setup.forwardFriction;
    w->sidewaysFriction = setup.sidewaysFriction;
    w->wheelDampingRate = 0.25f;
  }
}

float DrivetrainModel::EngineTorque(float rpm) const {
  const CarSetup& s = setup;
  if (rpm > s.maxRpm * 1.02f) return 0.0f;  // rev limiter
  if (rpm <= s.peakTorqueRpm) {
    const float t = Mathf::InverseLerp(s.idleRpm, s.peakTorqueRpm, rpm);
    return s.maxEngineTorque * (0.65f + 0.35f * t);
  }
  const float t = Mathf::InverseLerp(s.peakTorqueRpm, s.maxRpm, rpm);
  return s.maxEngineTorque * (1.0f - 0.25f * t);
}

void DrivetrainModel::Park(engine::Rigidbody& body, const Wheels& wheels, float dt) {
  // No driver: the brakes bring the car to rest gently and hold it there.
  DriveInputs none;
  // Reads the forward speed stored by the previous Step, because the coming one has not measured
  // it yet.
  none.brake = std::fabs(forwardSpeed_) < 2.0f ? 1.0f : kParkingBrake;
  reversing_ = false;
  // Without this flag, Step would take the brake at standstill for a request to reverse. It is
  // lowered again so that the next driven step can reverse.
  parking_ = true;
  Step(none, body, wheels, dt, setup.topSpeed);
  parking_ = false;
}

void DrivetrainModel::Step(const DriveInputs& in, engine::Rigidbody& body, const Wheels& wheels,
                           float dt, float topSpeed, float extraAcceleration) {
  const CarSetup& s = setup;
  const float throttle = Mathf::Clamp01(in.throttle);
  const float brake = Mathf::Clamp01(in.brake);
  const float handbrake = Mathf::Clamp01(in.handbrake);
  const float steer = Mathf::Clamp(in.steer, -1.0f, 1.0f);
  engine::Transform* t = body.transform();
  const Vector3 forward = t->forward();
  const Vector3 velocity = body.velocity();
  const float speed = velocity.magnitude();
  forwardSpeed_ = Vector3::Dot(velocity, forward);

  grounded_ = false;
  for (engine::WheelCollider* w : wheels) grounded_ = grounded_ || (w && w->isGrounded());

  // Brake at standstill turns into reverse; throttle or letting go ends it.
  if (!parking_ && !reversing_ && brake > 0.1f && throttle < 0.05f && forwardSpeed_ < 0.5f)
    reversing_ = true;
  // Reverse starts above 0.1 brake but ends only below 0.05, so an input hovering around one
  // threshold does not flicker between the two states.
  if (reversing_ && (throttle > 0.05f || brake < 0.05f)) reversing_ = false;

  // Engine speed follows the driven wheels through the gearbox.
  const float finalDrive = s.FinalDrive();
  const int gears = int(s.gearRatios.size());
  // The setup may have been replaced by one with fewer gears, so the stored gear is brought back
  // into range before it serves as an index.
  gear_ = std::clamp(gear_, 1, std::max(gears, 1));
  const float ratio = reversing_ ? s.reverseRatio : (gears ? s.gearRatios[size_t(gear_ - 1)] : 1.0f);
  float wheelRpm = 0.0f;
  int driven = 0;
  for (int i = 0; i < 4; ++i)
    if (wheels[size_t(i)] && Driven(s.drive, i)) {
      wheelRpm += std::fabs(wheels[size_t(i)]->rpm());
      ++driven;
    }
  wheelRpm = driven ? wheelRpm / float(driven) : 0.0f;
  // For example, 300 wheel rpm in a 3.3 first gear with a final drive of 4.57 is about 4520 engine
  // rpm. With slow wheels or none driven, the engine stays at idle.
  engineRpm_ = std::max(s.idleRpm, wheelRpm * ratio * finalDrive);

  // Automatic gears.
  shiftTimer_ = std::max(0.0f, shiftTimer_ - dt);
  if (!reversing_ && shiftTimer_ <= 0.0f) {
    if (engineRpm_ > s.shiftUpRpm && gear_ < gears && forwardSpeed_ > 1.0f) {
      ++gear_;
      shiftTimer_ = s.shiftTime;
    } else if (gear_ > 1) {
      const float lowerRpm = wheelRpm * s.gearRatios[size_t(gear_ - 2)] * finalDrive;
      // Shifting down must leave the engine well below the upshift point, or the gears would hunt.
      // With the defaults, 2900 rpm in second becomes 2900 * 3.3 / 2.2 = 4350 in first, under the
      // 5850 limit, so the shift happens.
      if (engineRpm_ < s.shiftDownRpm && lowerRpm < s.shiftUpRpm * 0.9f) {
        --gear_;
        shiftTimer_ = s.shiftTime * 0.5f;
      }
    }
  }
  if (reversing_) gear_ = 1;

  // Drive torque at the wheels, eased off near the speed cap.
  float demand = reversing_ ? brake : throttle;
  const float cap = reversing_ ? s.reverseTopSpeed : std::max(topSpeed, 1.0f);
  // Fades the drive over a narrow band below the cap: at 63.9 m/s the band is about 1.8 m/s wide,
  // so 63 m/s leaves half the demand. Above the cap the drive is zero, but nothing brakes the car.
  demand *= Mathf::Clamp01((cap - speed) / (0.02f * cap + 0.5f));
  if (shiftTimer_ > 0.0f && !reversing_) demand *= 0.2f;
  const float wheelTorque = EngineTorque(engineRpm_) * ratio * finalDrive * s.drivetrainEfficiency *
                            demand * (reversing_ ? -1.0f : 1.0f);

  // Steering lock shrinks with speed.
  const float lock = Mathf::Lerp(s.maxSteerAngle, s.highSpeedSteerAngle, speed / std::max(s.topSpeed, 1.0f));
  // Limits the turn per step, so an input that jumps is ramped in: 160 deg/s with a dt of 0.02
  // allows 3.2 degrees. The lock uses the setup's top speed, not the `topSpeed` argument, so a
  // raised cap leaves steering unchanged.
  steerAngle_ = Mathf::MoveTowards(steerAngle_, steer * lock, s.steerSpeed * dt);

  for (int i = 0; i < 4; ++i) {
    engine::WheelCollider* w = wheels[size_t(i)];
    if (!w) continue;
    const bool front = i < 2;
    engine::WheelHit hit;
    const bool onGround = w->GetGroundHit(hit);
    // What the tyre can pass to the road right now (N m at the wheel).
    const float peak = onGround ? s.forwardFriction.extremumValue * s.forwardFriction.stiffness * hit.force *
                                      setup.wheelRadius
                                : 0.0f;
    // Drive, with traction control: no more than the tyre can take, and
    // easing off a wheel that spins anyway.
    float motor = 0.0f;
    if (Driven(s.drive, i) && driven > 0) {
      motor = wheelTorque / float(driven);
      if (onGround && s.tractionSlip > 0) {
        motor = Mathf::Clamp(motor, -1.05f * peak, 1.05f * peak);
        // With a tractionSlip of 0.3, a slip of 0.45 halves the torque, and from 0.54 on a fifth
        // remains.
        if (std::fabs(hit.forwardSlip) > s.tractionSlip)
          motor *= Mathf::Clamp(1.0f - (std::fabs(hit.forwardSlip) - s.tractionSlip) / s.tractionSlip, 0.2f, 1.0f);
      }
    }
    w->motorTorque = motor;
    // Brakes, with ABS: no more than the tyre can take, easing off a wheel
    // that locks anyway.
    const float share = front ? s.frontBrakeShare : 1.0f - s.frontBrakeShare;
    // While reversing, the brake input acts as the throttle, so the brakes must be free. Otherwise
    // the share splits twice the torque: full brake with the defaults gives 2040 N m on each front
    // wheel and 1360 on each rear one.
    float brakeTorque = reversing_ ? 0.0f : brake * s.brakeTorque * 2.0f * share;
    // Skipped at 2 m/s and below so the brakes can hold the car at rest, and in the air, where a
    // peak of zero would cancel them.
    if (onGround && speed > 2.0f && s.absSlip > 0) {
      brakeTorque = std::min(brakeTorque, peak);
      if (std::fabs(hit.forwardSlip) > s.absSlip) brakeTorque *= 0.5f;
    }
    // Added after the ABS limit, so the handbrake can still lock the rear wheels.
    if (!front) brakeTorque += handbrake * s.handbrakeTorque;
    w->brakeTorque = brakeTorque;
    // The handbrake frees the rear end.
    if (!front) {
      // Starts from the setup's curve on each step; scaling the wheel's current stiffness would
      // compound from step to step.
      w->sidewaysFriction = s.sidewaysFriction;
      w->sidewaysFriction.stiffness *= Mathf::Lerp(1.0f, s.handbrakeRearGrip, handbrake);
    }
    if (front) w->steerAngle = steerAngle_;
  }

  ApplyAntiRoll(body, wheels);
  ApplyAero(body, dt, grounded_ ? extraAcceleration : 0.0f);
}

void DrivetrainModel::ApplyAntiRoll(engine::Rigidbody& body, const Wheels& wheels) const {
  if (setup.antiRoll <= 0) return;
  for (int axle = 0; axle < 2; ++axle) {
    engine::WheelCollider* left = wheels[size_t(axle * 2)];
    engine::WheelCollider* right = wheels[size_t(axle * 2 + 1)];
    if (!left || !right) continue;
    const bool l = left->isGrounded(), r = right->isGrounded();
    // A compression difference of 0.2 with the default bar gives 1800 N, up on the left and down
    // on the right. A wheel in the air gets no force, though its partner still does.
    const float force = (left->compression() - right->compression()) * setup.antiRoll;
    // The bar lifts the body over the loaded wheel and pulls it down over the other.
    if (l) body.AddForceAtPosition(left->transform()->up() * force, left->transform()->position());
    if (r) body.AddForceAtPosition(right->transform()->up() * -force, right->transform()->position());
  }
}

void DrivetrainModel::ApplyAero(engine::Rigidbody& body, float, float extraAcceleration) const {
  const Vector3 v = body.velocity();
  const float speed = v.magnitude();
  engine::Transform* t = body.transform();
  if (speed > 0.01f) {
    body.AddForce(-v * (setup.dragCoefficient * speed));
    if (grounded_) {
      body.AddForce(-t->up() * (setup.downforce * speed * speed));
      // Clamping the speed to 0..1 fades rolling resistance out below 1 m/s, so the force does not
      // flip at full strength around standstill. The default car feels about 153 N above that.
      const float rolling = setup.rollingResistance * setup.mass * 9.81f * Mathf::Clamp01(speed);
      body.AddForce(-v / speed * rolling);
    }
  }
  // Acceleration mode makes the push independent of the car's mass.
  if (extraAcceleration != 0.0f) body.AddForce(t->forward() * extraAcceleration, engine::ForceMode::Acceleration);
}

}  // namespace kitcar
