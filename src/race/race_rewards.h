// What finishing in one position pays: coins into the reward account and,
// optionally, a vehicle and a track unlocked by their stored keys.
#pragma once

#include <string>

namespace game {

struct RaceRewards {
  // Coins added through PlayerData (0 or less: none).
  int currency = 0;
  // Stored key of a vehicle to unlock; empty for none.
  std::string vehicleUnlock;
  // Stored key of a track to unlock; empty for none.
  std::string trackUnlock;
};

}  // namespace game
