// GhostVehicle: on the player's vehicle it records every physics step of the
// lap being driven and keeps the best lap so far; on a ghost (a see-through
// copy of the player's vehicle that passes through everything) it plays
// those frames back and then removes the copy.
//
// Beyond one race, the best lap of each track and vehicle is kept by the
// GhostStore: when one exists it drives from the start line beside the
// player during the first lap, and a lap faster than it replaces it.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "src/race/race_hooks.h"
#include "src/replay/replay_frames.h"
#include "src/vehicles/vehicle_controller.h"

namespace engine {
class GameObject;
}

namespace game {

class GhostVehicle : public engine::Behaviour, public LapGhost {
 public:
  using VehicleState = game::VehicleState;
  using MotorbikeChassisState = game::MotorbikeChassisState;

  GhostVehicle() = default;
  GhostVehicle(const GhostVehicle&) = default;

  // The lap being recorded (player) or played (ghost).
  std::vector<VehicleState> vehicleState;
  // The best lap so far.
  std::vector<VehicleState> vehicleStateCache;
  // Lean frames, one per frame of `vehicleState` on a motorbike with a chassis.
  std::vector<MotorbikeChassisState> motorbikeChassisState;
  // Append a frame every physics step (set when the timed lap begins).
  bool record = false;
  // Play a frame every physics step (set on a ghost).
  bool play = false;

  // The lap bookkeeping at each lap end. The lean frames follow the vehicle
  // frames through all three, so frame n and lean frame n stay one moment.
  void CacheValues() override;
  void UseCachedValues() override;
  void ClearValues() override;
  // Sets `record`.
  void StartRecording() override { record = true; }
  // On a fresh copy of the player's vehicle: makes it a silent, dark ghost
  // that is no racer and plays its frames.
  void StartGhost() override;

  // The frame last played (ghost).
  int currentFrame() const { return CurrentFrame; }
  // The lap time of the stored ghost for this track and vehicle, 0 when none
  // (known from the first recorded step on).
  float storedLapSeconds() const { return storedLapSeconds_; }

 protected:
  void Start() override;
  void FixedUpdate() override;

 private:
  void Record();
  void Playback();
  void FindControllers();
  // At the first recorded step: the stored ghost, if any, starts beside the player.
  void LaunchStoredGhost();
  // A lap just cached that beats the stored one replaces it.
  void StoreIfFaster();

  VehicleController carController;
  VehicleController motorbikeController;
  engine::Ref<engine::GameObject> motorbikeChassis;
  VehicleController secondCarController;
  int CurrentFrame = 0;

  std::vector<MotorbikeChassisState> chassisCache_;
  bool storedGhostChecked_ = false;
  float storedLapSeconds_ = 0.0f;
};

// Lets the race manager add a GhostVehicle to the player's vehicle.
void InstallGhostVehicle();

}  // namespace game
