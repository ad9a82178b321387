// DriftPointController: the drift event's scorer on the player's car. Points
// grow while the car slides fast enough, a long slide raises a multiplier, a
// slide is banked once the car has run straight for a moment, and a hard knock
// during a slide throws its points away.
//
// The `drifting` flag is written by the wheel and skid-mark side (the skid
// marks in a car, the rear wheel's slip on a motorbike); the scorer relies on
// nothing else from the wheels.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "src/race/race_hooks.h"
#include "src/race/statistics.h"
#include "src/vehicles/vehicle_controller.h"

namespace engine {
class Rigidbody;
}

namespace game {

class DriftPointController : public engine::Behaviour, public DriftScore {
 public:
  DriftPointController() = default;
  DriftPointController(const DriftPointController&) = default;

  // The scene's drift scorer, set when it first starts.
  static engine::Ref<DriftPointController> instance;

  // The car is sliding sideways.
  bool drifting = false;
  // Minimum speed for a drift to score, miles per hour.
  float minDriftSpeed = 40.0f;
  // Seconds without drifting after which a drift is banked.
  float driftSuccessTime = 1.0f;
  // Seconds of drift per multiplier step.
  float multiplyRate = 5.0f;
  // Highest multiplier.
  int maxMultiply = 3;
  // Multiplier of the current drift.
  int driftMultiplier = 1;
  // Banked points of the event.
  float totalDriftPoints = 0.0f;
  // Points of the current drift, before the multiplier.
  float currentDriftPoints = 0.0f;
  // Length of the current drift, seconds.
  float currentDriftTime = 0.0f;
  // Highest banked drift score (points times multiplier).
  float bestDrift = 0.0f;
  // Longest banked drift, seconds.
  float longestDrift = 0.0f;

  // Sets `instance` to this component again.
  void Temp();

  // One frame of scoring while the race runs: `speed` is the car's speed in
  // metres per second. Update feeds it from the race and the rigid body.
  struct Frame {
    float deltaTime = 0.0f;
    float speed = 0.0f;
    bool wrongWay = false;
    bool penaltySurface = false;
    bool finished = false;
  };
  void Score(const Frame& frame);
  // A contact at game time `now` with relative speed `relativeSpeed`.
  void CrashCheck(float now, float relativeSpeed);

  // DriftScore
  float TotalDriftPoints() const override { return totalDriftPoints; }
  float CurrentDriftPoints() const override { return currentDriftPoints; }
  int DriftMultiplier() const override { return driftMultiplier; }
  float BestDrift() const override { return bestDrift; }
  float LongestDrift() const override { return longestDrift; }

  // The drift status text of a banked drift: "+ 6,000".
  static std::string BankedText(float score);

 protected:
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnDestroy() override;

 private:
  void SuccessfulDrift();
  void FailedDrift();
  void CountDriftMultiplier();
  void ResetDrift();

  engine::Ref<Statistics> stats;
  VehicleController controller;
  engine::Ref<engine::Rigidbody> rigid;
  float lastMultiply = 5.0f;
  float driftSuccessCounter = 0.0f;
  float lastcrash = 0.0f;
  bool countedLastDrift = true;
  bool countedFinalDrift = false;
  // The event's final points went to the record book.
  bool recordedFinalPoints_ = false;
};

// Lets the race add a DriftPointController to the player's car in a drift event.
void InstallDriftPointController();

}  // namespace game
