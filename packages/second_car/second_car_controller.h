// SecondCarController: the second car package's controller. With `aiDriven`
// raised it drives from the inputs the game writes (AI, playback); without it
// it reads the player's own controls every frame (keyboard, game pad and the
// package's on-screen controls) into those same inputs. Nothing moves until
// `canDrive` is raised. Boost: while both boost flags are up and the player
// holds a nitro control, `nitroAmount` (0..100) burns down and pushes the car.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "packages/kit_car/drivetrain_model.h"
#include "packages/second_car/car_light.h"
#include "packages/second_car/second_car_settings.h"

namespace engine {
class Rigidbody;
class WheelCollider;
}  // namespace engine

namespace secondcar {

class SecondCarController : public engine::Behaviour {
 public:
  // --- Inputs: written by AI and playback, or read from the player's controls ---
  float gasInput = 0.0f;         // 0..1
  float brakeInput = 0.0f;       // 0..1; held at standstill it reverses
  float steerInput = 0.0f;       // -1 .. 1
  float handbrakeInput = 0.0f;   // 0..1

  // --- Flags and boost, written by the game -------------------------------------
  bool canDrive = false;         // drive permission
  bool aiDriven = false;         // inputs come from the game, not the player's controls
  float nitroAmount = 100.0f;    // 0..100; boosting needs more than 5
  bool boostEnabled = false;     // boost may push the car
  bool boostEffectsEnabled = false;  // flames and sound shown
  // Spools the turbo up for the next half second (called every frame while
  // boosting); a burst is only felt while the flags are up and nitro is held.
  void StartTurbo();

  // --- Read by the game ------------------------------------------------------------
  float currentSpeed = 0.0f;     // in SecondCarSettings' unit, unrounded
  int currentGear = 1;           // -1 reverse, 1.. forward
  // The speed as HUD texts and the speed trap show it: rounded to the nearest
  // whole number, halves to even.
  int RoundedSpeed() const;
  // True while the boost pushes the car.
  bool boosting() const { return boosting_; }

  // --- Settings ----------------------------------------------------------------------
  float maxSpeed = 210.0f;              // in SecondCarSettings' unit; the limiter
  kitcar::CarSetup setup = kitcar::CarSetup::Muscle();
  float boostAcceleration = 7.0f;       // m/s²
  float boostAddedSpeed = 40.0f;        // in the unit, on top of maxSpeed while boosting
  float nitroBurnRate = 20.0f;          // amount per second while boosting
  float gyroSensitivity = 2.0f;         // steer per g of sideways tilt
  float keyboardSteerSpeed = 4.0f;      // steer change per second from keys and buttons
  engine::Ref<engine::WheelCollider> frontLeft, frontRight, rearLeft, rearRight;

  // The player's controller (the one on the object tagged "Player" when it
  // started), or empty.
  static engine::Ref<SecondCarController> currentPlayer;

  static const char* SpeedUnitName() { return SecondCarSettings::SpeedUnitName(); }
  void ApplySetup();
  const kitcar::DrivetrainModel& model() const { return model_; }

 protected:
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  bool Bind();
  void ReadPlayerControls();
  void UpdateLights();

  kitcar::DrivetrainModel model_;
  engine::Rigidbody* body_ = nullptr;
  std::vector<engine::Ref<CarLight>> lights_;  // below the car, found again when trees change
  std::uint64_t lightsVersion_ = ~std::uint64_t(0);
  float turboTime_ = 0.0f;       // s of spooled turbo left
  bool nitroHeld_ = false;       // the player holds a nitro control
  bool boosting_ = false;
};

}  // namespace secondcar
