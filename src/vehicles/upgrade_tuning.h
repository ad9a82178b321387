// Upgrades that tune the car. The garage's shops sell five engine, gearbox and
// nitro levels per showroom car; by default they only change what the garage
// shows. With the player's setting "UpgradesTuneCar" on, every level bought
// for the car the player races tunes that car when the race creates it:
//
//   engine   each level +3 % engine torque              (x 1 + 0.03 n)
//   gearbox  each level takes 10 % off the shift time   (x 1 - 0.1 n, 0.5 at five)
//   nitro    each level +10 % nitro: a full tank burns  (burn rate / (1 + 0.1 n))
//            that much longer; its push stays the same
//
// Levels are independent (any can be bought without the others), so every
// bought level counts, not the highest. Only the player's vehicle is tuned:
// the opponents and the templates are untouched, and the ghost and replays
// play back what was driven. A vehicle without a field keeps it: the motorbike has no
// shift time (its gears only follow its speed), and it is not sold in the
// showroom, so nothing is ever bought for it.
#pragma once

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

// Levels bought for one showroom car, 0..5 each.
struct BoughtUpgrades {
  int engine = 0;
  int gear = 0;
  int nitro = 0;
};

// Counts the set upgrade flags of showroom car `carNumber` (its index + 1,
// 1..19); any other number has none.
BoughtUpgrades CountBoughtUpgrades(int carNumber);

// What bought levels do to a car, as factors on its stock values.
struct UpgradeTuning {
  static constexpr float kTorquePerLevel = 0.03f;
  static constexpr float kShiftTimeCutPerLevel = 0.1f;
  static constexpr float kNitroPerLevel = 0.1f;

  float engineTorque = 1.0f;  // on the engine's torque at full throttle
  float shiftTime = 1.0f;     // on the time without drive while shifting, always above 0
  float nitro = 1.0f;         // on the nitro a full tank holds (the burn rate is divided by it)

  // The factors of `levels` (counts outside 0..5 are held to it).
  static UpgradeTuning For(const BoughtUpgrades& levels);
  bool IsStock() const { return engineTorque == 1.0f && shiftTime == 1.0f && nitro == 1.0f; }
};

// Tunes the drive controller `vehicle` carries (kit car, second car or
// motorbike). Call before the vehicle starts: the car controllers hand their
// setup to the drivetrain when they start.
void ApplyUpgradeTuning(engine::GameObject& vehicle, const UpgradeTuning& tuning);

// The player's setting: true lets bought levels tune the car. Absent: off. A
// stored value other than the int 0 or 1 is reported in the log and read as off.
bool UpgradesTuneCar();
void SetUpgradesTuneCar(bool on);

// The showroom number (index + 1) of the vehicle named `vehicleName` (a
// spawned copy's "(Clone)" mark ignored) among `showroomCars`, or 0.
int ShowroomCarNumber(const std::vector<std::string>& showroomCars, const std::string& vehicleName);

// Makes the race tune the player's vehicle from its bought levels while the
// setting is on; `showroomCars` are the showroom's resource names in order.
void InstallUpgradeTuning(std::vector<std::string> showroomCars);

}  // namespace game
