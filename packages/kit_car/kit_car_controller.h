// KitCarController: the racing kit's car controller. The game writes its four
// inputs and the nitro request (player input, AI, replay and ghost playback)
// and reads speed, gear and nitro fill; it drives nothing until `canDrive` is
// raised. Inputs persist until overwritten and act at the next physics step.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "packages/kit_car/drivetrain_model.h"

namespace engine {
class GameObject;
class Rigidbody;
class WheelCollider;
}  // namespace engine

namespace kitcar {

class KitCarController : public engine::Behaviour {
 public:
  // Speed unit of currentSpeed and topSpeed, by its number.
  enum class SpeedUnit { MPH = 0, KPH = 1 };

  // --- Written by the game ---------------------------------------------------
  float motorInput = 0.0f;       // throttle 0..1
  float brakeInput = 0.0f;       // 0..1; held at standstill it reverses
  float steerInput = 0.0f;       // about -1 (left) .. 1 (right)
  float handbrakeInput = 0.0f;   // 0..1
  bool nitroRequested = false;   // burn nitro while the fill lasts
  bool nitroEnabled = true;      // nitro may be used at all
  bool canDrive = false;         // drive permission; inputs are ignored until raised

  // --- Read by the game --------------------------------------------------------
  float currentSpeed = 0.0f;     // in speedUnit, unrounded
  int currentGear = 1;           // -1 reverse, 1.. forward
  float nitroFill = 1.0f;        // 0..1, spent while burning, refilled while not requested
  bool onPenaltySurface = false; // a wheel stands on a material named in penaltySurfaceMaterials

  // --- Settings -------------------------------------------------------------------
  SpeedUnit speedUnit = SpeedUnit::KPH;
  float topSpeed = 230.0f;               // in speedUnit; the limiter
  CarSetup setup;                        // applied at Start (and by ApplySetup)
  float nitroAcceleration = 6.0f;        // m/s² added while burning
  float nitroAddedSpeed = 30.0f;         // in speedUnit, on top of topSpeed while burning
  float nitroDepletionRate = 0.25f;      // fill per second while burning
  float nitroRegenerationRate = 0.1f;    // fill per second while not requested
  // Physics material names (a " (Instance)" suffix ignored) that count as
  // penalty ground. Empty: the flag is left to game code.
  std::vector<std::string> penaltySurfaceMaterials;
  engine::Ref<engine::GameObject> brakeLightGroup;  // shown while braking
  // Wheels, front left, front right, rear left, rear right; found in the
  // children at Start when empty.
  engine::Ref<engine::WheelCollider> frontLeft, frontRight, rearLeft, rearRight;

  // The player's kit car controller (the one on the object tagged "Player"
  // when it started), or empty.
  static engine::Ref<KitCarController> currentPlayer;

  // "MPH" or "KPH".
  const char* SpeedUnitName() const { return speedUnit == SpeedUnit::MPH ? "MPH" : "KPH"; }
  // Metres per second to speedUnit.
  float UnitFactor() const { return speedUnit == SpeedUnit::MPH ? 2.237f : 3.6f; }
  // True while nitro burns (requested, enabled, fill left, on throttle).
  bool nitroActive() const { return nitroActive_; }
  // Applies `setup` to the body and wheels (Start does this once).
  void ApplySetup();
  const DrivetrainModel& model() const { return model_; }

 protected:
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool Bind();
  void UpdatePenaltySurface();

  DrivetrainModel model_;
  engine::Rigidbody* body_ = nullptr;   // found at Start, on this object
  bool nitroActive_ = false;
};

}  // namespace kitcar
