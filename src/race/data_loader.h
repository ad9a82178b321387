// DataLoader: copies the player's stored race choices (vehicle, name, laps,
// opponents, difficulty, race type) into the scene's race manager.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace game {

class DataLoader : public engine::Behaviour {
 public:
  // Resource path prefix of the vehicle templates.
  std::string ResourceFolder = "PlayerVehicles/";

  // Copies every stored race key that is present into RaceManager::instance
  // (nothing without a race manager). A stored vehicle that names no resource
  // leaves the race manager without a player vehicle.
  void LoadRacePreferences();
};

}  // namespace game
