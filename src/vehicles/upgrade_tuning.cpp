// Tuning the player's car from the levels bought in the upgrade shops.
#include "src/vehicles/upgrade_tuning.h"

#include <algorithm>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "packages/kit_car/kit_car_controller.h"
#include "packages/second_car/second_car_controller.h"
#include "src/menus/stored_keys.h"
#include "src/race/race_hooks.h"
#include "src/vehicles/motorbike_controller.h"

namespace game {
namespace {

// Turns stored purchase flags into factors and multiplies them into a vehicle's drive controller.
// The installed hook runs the whole chain: it checks the setting, finds the showroom number from
// the vehicle's name, counts the flags, builds the factors and applies them. A setting that is
// off, an unlisted name or no bought levels leaves the vehicle as it was.
int CountSet(int carNumber, stored::UpgradeKind kind) {
  int bought = 0;
  for (int level = 0; level < stored::kUpgradeLevelCount; ++level)
    bought += stored::UpgradeFlag(carNumber, level, kind).IsSet() ? 1 : 0;
  return bought;
}

int Held(int levels) { return std::clamp(levels, 0, stored::kUpgradeLevelCount); }

}  // namespace

BoughtUpgrades CountBoughtUpgrades(int carNumber) {
  if (carNumber < 1 || carNumber > stored::kUpgradeCarCount) return {};
  // The counts fill the struct by position, so their order must match its fields: engine, gear,
  // nitro.
  return {CountSet(carNumber, stored::UpgradeKind::Engine), CountSet(carNumber, stored::UpgradeKind::Gear),
          CountSet(carNumber, stored::UpgradeKind::Nitro)};
}

UpgradeTuning UpgradeTuning::For(const BoughtUpgrades& levels) {
  UpgradeTuning t;
  t.engineTorque = 1.0f + kTorquePerLevel * float(Held(levels.engine));
  // Five levels at most: the shift keeps at least half its time.
  t.shiftTime = 1.0f - kShiftTimeCutPerLevel * float(Held(levels.gear));
  // Three levels give 1.3: a burn rate of 0.25 per second drops to about 0.19, so a full tank of
  // 1.0 lasts 5.2 seconds instead of 4.
  t.nitro = 1.0f + kNitroPerLevel * float(Held(levels.nitro));
  return t;
}

// Scales the fields in place, so call it once per vehicle: a second call with 1.15 torque would
// compound to about 1.32.
void ApplyUpgradeTuning(engine::GameObject& vehicle, const UpgradeTuning& tuning) {
  if (tuning.IsStock()) return;
  if (auto* car = vehicle.GetComponent<kitcar::KitCarController>()) {
    car->setup.maxEngineTorque *= tuning.engineTorque;
    car->setup.shiftTime *= tuning.shiftTime;
    car->nitroDepletionRate /= tuning.nitro;
  } else if (auto* bike = vehicle.GetComponent<Motorbike_Controller>()) {
    bike->engineTorque *= tuning.engineTorque;
    bike->nitroDepletionRate /= tuning.nitro;
  } else if (auto* second = vehicle.GetComponent<secondcar::SecondCarController>()) {
    second->setup.maxEngineTorque *= tuning.engineTorque;
    second->setup.shiftTime *= tuning.shiftTime;
    second->nitroBurnRate /= tuning.nitro;
  }
}

bool UpgradesTuneCar() {
  if (!stored::UpgradesTuneCar.Has()) return false;
  // The fallback -1 is neither 0 nor 1, so it ends in the warning below and reads as off.
  const int value = stored::UpgradesTuneCar.GetOr(-1);
  if (value == 0 || value == 1) return value == 1;
  engine::Log::Warning("The stored \"" + stored::UpgradesTuneCar.name() +
                       "\" is neither 0 nor 1: bought upgrades do not tune the car");
  return false;
}

void SetUpgradesTuneCar(bool on) { stored::UpgradesTuneCar.Set(on ? 1 : 0); }

int ShowroomCarNumber(const std::vector<std::string>& showroomCars, const std::string& vehicleName) {
  std::string name = vehicleName;
  constexpr std::string_view kCloneMark = "(Clone)";
  // The size test comes first because the unsigned subtraction would wrap on a name shorter than
  // the mark.
  if (name.size() >= kCloneMark.size() && name.compare(name.size() - kCloneMark.size(), kCloneMark.size(), kCloneMark) == 0)
    name.erase(name.size() - kCloneMark.size());
  const auto found = std::find(showroomCars.begin(), showroomCars.end(), name);
  // Adding 1 keeps 0 free for "not found"; the first entry gives 1.
  return found == showroomCars.end() ? 0 : int(found - showroomCars.begin()) + 1;
}

// The hook owns the list, and it reads the setting and flags anew on each call.
void InstallUpgradeTuning(std::vector<std::string> showroomCars) {
  RaceAdditions::playerVehicle = [cars = std::move(showroomCars)](engine::GameObject& vehicle) {
    if (!UpgradesTuneCar()) return;
    const int number = ShowroomCarNumber(cars, vehicle.name);
    if (number == 0) return;  // not sold in the showroom: nothing can be bought for it
    ApplyUpgradeTuning(vehicle, UpgradeTuning::For(CountBoughtUpgrades(number)));
  };
}

}  // namespace game
