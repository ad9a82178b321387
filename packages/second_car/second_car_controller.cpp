// The second car controller: player controls, boost and the shared drivetrain.
#include "packages/second_car/second_car_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/mathf.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "packages/kit_car/car_builder.h"
#include "packages/second_car/car_light.h"
#include "packages/second_car/drive_controls.h"

namespace secondcar {

using engine::Mathf;

// Turns driving inputs into drivetrain steps. Each frame Update fills the input fields from the
// player's devices, unless aiDriven is up or canDrive is down, then refreshes speed, gear and
// lamps. Each physics step FixedUpdate reads those same fields, settles whether boost applies and
// hands the result to the drivetrain model. Both loops return at once while body_ is null, so Bind
// has to find the Rigidbody before anything happens.
engine::Ref<SecondCarController> SecondCarController::currentPlayer;

int SecondCarController::RoundedSpeed() const { return Mathf::RoundToInt(currentSpeed); }

// Sets the time rather than adding to it, so repeated calls never store more than half a second;
// FixedUpdate counts it down.
void SecondCarController::StartTurbo() { turboTime_ = 0.5f; }

// Wheels already assigned are kept and only empty slots are filled by search. Success depends on
// the Rigidbody alone, so a wheel that stays empty does not make it fail.
bool SecondCarController::Bind() {
  body_ = GetComponent<engine::Rigidbody>();
  if (!frontLeft || !frontRight || !rearLeft || !rearRight) {
    const auto found = kitcar::FindWheels(*gameObject());
    if (!frontLeft) frontLeft = found[0];
    if (!frontRight) frontRight = found[1];
    if (!rearLeft) rearLeft = found[2];
    if (!rearRight) rearRight = found[3];
  }
  return body_ != nullptr;
}

void SecondCarController::ApplySetup() {
  if (!Bind()) return;
  model_.setup = setup;
  // Has to follow the copy above, which overwrites topSpeed. maxSpeed is in the display unit: 210
  // in KMH becomes 210 / 3.6 = 58.3 m/s.
  model_.setup.topSpeed = maxSpeed / SecondCarSettings::UnitFactor();
  model_.Configure(*body_, {frontLeft.get(), frontRight.get(), rearLeft.get(), rearRight.get()});
}

void SecondCarController::Start() {
  if (CompareTag("Player")) currentPlayer = this;
  if (!Bind()) {
    engine::Log::Error("The car controller on '" + name() + "' needs a Rigidbody; it switches itself off");
    SetEnabled(false);
    return;
  }
  ApplySetup();
}

void SecondCarController::OnDestroy() {
  // Only the registered controller clears the slot, so destroying another car leaves the player's
  // entry alone.
  if (currentPlayer.get() == this) currentPlayer = nullptr;
}

void SecondCarController::ReadPlayerControls() {
  using engine::Input;
  using Action = DriveTouchButton::Action;
  const float dt = engine::Time::deltaTime();
  // Keyboard and game pad.
  const PlayerControlNames& names = SecondCarSettings::controls;
  const float vertical = Input::GetAxis(names.verticalAxis);
  // One axis serves both pedals: with vertical at -0.6 and the pad at rest, gas is 0 and brake is
  // 0.6.
  float gas = std::max({vertical, Input::GetAxis(names.padThrottleAxis), 0.0f});
  float brake = std::max({-vertical, Input::GetAxis(names.padBrakeAxis), 0.0f});
  const float keys = Input::GetAxis(names.horizontalAxis);
  const float stick = Input::GetAxis(names.padSteerAxis);
  // The larger deflection wins, so a device at rest cannot cancel the other.
  float steer = std::fabs(keys) >= std::fabs(stick) ? keys : stick;
  float handbrake = std::max(Mathf::Clamp01(Input::GetAxis(names.handbrakeAxis)),
                             Input::GetButton(names.padHandbrakeButton) ? 1.0f : 0.0f);

  // The package's own on-screen controls.
  if (DriveTouchButton::AnyPressed(Action::Gas)) gas = 1.0f;
  if (DriveTouchButton::AnyPressed(Action::Brake)) brake = 1.0f;
  if (DriveTouchButton::AnyPressed(Action::Handbrake)) handbrake = 1.0f;
  float touchSteer = 0.0f;
  switch (SecondCarSettings::mobileControls) {
    case MobileControlKind::TouchScreen: {
      const float target = (DriveTouchButton::AnyPressed(Action::SteerRight) ? 1.0f : 0.0f) -
                           (DriveTouchButton::AnyPressed(Action::SteerLeft) ? 1.0f : 0.0f);
      // Ramps from the last steerInput: at 4 per second and a 0.02 s frame a held button adds
      // 0.08. Both buttons together cancel to 0 and leave touchSteer at 0.
      if (target != 0.0f) touchSteer = Mathf::MoveTowards(steerInput, target, keyboardSteerSpeed * dt);
      break;
    }
    case MobileControlKind::Gyro:
      touchSteer = Mathf::Clamp(Input::acceleration().x * gyroSensitivity, -1.0f, 1.0f);
      break;
    case MobileControlKind::SteeringWheel:
      if (TouchSteeringWheel* wheel = TouchSteeringWheel::active()) touchSteer = wheel->value;
      break;
  }
  if (std::fabs(touchSteer) > std::fabs(steer)) steer = touchSteer;

  gasInput = Mathf::Clamp01(gas);
  brakeInput = Mathf::Clamp01(brake);
  steerInput = Mathf::Clamp(steer, -1.0f, 1.0f);
  handbrakeInput = handbrake;
  nitroHeld_ = DriveTouchButton::AnyPressed(Action::Nitro);
}

void SecondCarController::Update() {
  if (!body_) return;
  if (!aiDriven && canDrive) ReadPlayerControls();
  // ReadPlayerControls no longer runs once the AI drives, so a nitro press held at the hand-over
  // would otherwise stay set.
  if (aiDriven) nitroHeld_ = false;
  currentSpeed = body_->speed() * SecondCarSettings::UnitFactor();
  currentGear = model_.gear();
  UpdateLights();
}

void SecondCarController::FixedUpdate() {
  if (!body_) return;
  const float dt = engine::Time::fixedDeltaTime();
  const float unit = SecondCarSettings::UnitFactor();
  const kitcar::DrivetrainModel::Wheels wheels{frontLeft.get(), frontRight.get(), rearLeft.get(),
                                               rearRight.get()};
  turboTime_ = std::max(0.0f, turboTime_ - dt);
  // The amount is tested before it burns. At 20 per second a full 100 reaches the limit of 5 after
  // about 4.75 s.
  boosting_ = canDrive && boostEnabled && turboTime_ > 0.0f && nitroHeld_ && nitroAmount > 5.0f &&
              gasInput > 0.0f;
  if (boosting_) nitroAmount = std::max(0.0f, nitroAmount - nitroBurnRate * dt);
  // Written on each step, so a changed maxSpeed or speed unit takes effect without another
  // ApplySetup.
  model_.setup.topSpeed = maxSpeed / unit;
  if (canDrive) {
    kitcar::DriveInputs in;
    in.throttle = gasInput;
    in.brake = brakeInput;
    in.steer = steerInput;
    in.handbrake = handbrakeInput;
    // With the default settings in KMH, boosting lifts the cap from 58.3 to (210 + 40) / 3.6 =
    // 69.4 m/s.
    const float cap = (maxSpeed + (boosting_ ? boostAddedSpeed : 0.0f)) / unit;
    model_.Step(in, *body_, wheels, dt, cap, boosting_ ? boostAcceleration : 0.0f);
  } else {
    model_.Park(*body_, wheels, dt);
  }
  currentSpeed = body_->speed() * unit;
  currentGear = model_.gear();
}

void SecondCarController::UpdateLights() {
  // In reverse the brake input drives the car backwards, so it must not light the brake lamps.
  const bool braking = canDrive && brakeInput > 0.05f && !model_.reversing();
  // The child search runs only when the tree version has changed, not on every frame.
  if (lightsVersion_ != engine::GameObject::treeVersion()) {
    lightsVersion_ = engine::GameObject::treeVersion();
    lights_.clear();
    for (CarLight* light : GetComponentsInChildren<CarLight>(true)) lights_.emplace_back(light);
  }
  for (const engine::Ref<CarLight>& ref : lights_) {
    CarLight* light = ref.get();
    if (!light) continue;
    if (light->kind == CarLight::Kind::Brake) light->lit = braking;
    else if (light->kind == CarLight::Kind::Reverse) light->lit = model_.reversing();
  }
}

}  // namespace secondcar
