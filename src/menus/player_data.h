// PlayerData: the race-reward account ("Currency"), kept apart from the coin
// wallet ("UserCoins"). Race position rewards are added to it; nothing in the game
// shows or spends it. Static members only; use from the main thread.
#pragma once

#include <string_view>

namespace game {

class PlayerData {
 public:
  PlayerData() = delete;

  // The account in memory; equal to startingCurrency until loaded or changed.
  static int currency;

  // Writes `currency` to the stored "Currency".
  static void SaveCurrency();
  // Sets `currency` to the stored "Currency" (the current `currency` when absent),
  // adds `amount` and saves.
  static void AddCurrency(int amount);
  // Subtracts `amount` only while `currency` is above 0 (so a large amount can
  // leave it negative, and later calls then change nothing), then saves in every case.
  static void DeductCurrency(int amount);
  // Reads the stored "Currency" into `currency`; when absent, ClearData stores the
  // starting amount instead (the garage's first visit).
  static void LoadCurrency();
  // Stores the int 1 under the key `name` (a race reward's vehicle or track
  // unlock). An empty name unlocks nothing.
  static void Unlock(std::string_view name);
  // Resets the reward account to startingCurrency and marks privacy accepted;
  // writes back the player name, volume and car purchases as they are, leaves
  // every other key alone, and logs "Player data has been reset.".
  static void ClearData();

  // Tests only: puts `currency` back to startingCurrency, as at program start.
  static void ResetForTests();

 private:
  static constexpr int startingCurrency = 100000;
};

}  // namespace game
