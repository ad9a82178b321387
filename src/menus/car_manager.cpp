// The showroom: stepping through the cars, their stat bars, buying and the
// recorded choice.
#include "src/menus/car_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "src/menus/garage_menu_controller.h"
#include "src/menus/stored_keys.h"

namespace game {
namespace {

// Bars of a car without engine upgrades, by car index; an engine level
// replaces them with the same values for every car.
constexpr CarManager::Stats kStockStats[CarManager::kCarCount] = {
    {0.19f, 0.22f, 0.17f}, {0.2f, 0.22f, 0.217f}, {0.23f, 0.2f, 0.27f}};
// Indexed by the highest engine level bought; each level adds 0.10 to every bar.
constexpr CarManager::Stats kEngineStats[stored::kUpgradeLevelCount] = {
    {0.39f, 0.32f, 0.37f}, {0.49f, 0.42f, 0.47f}, {0.59f, 0.52f, 0.57f},
    {0.69f, 0.62f, 0.67f}, {0.79f, 0.72f, 0.77f}};

// Gives null for the free car and for an index outside the showroom, so a caller must check the
// result or, like BuyCar, have settled on car 1 or 2 first.
const stored::YesFlag* OwnershipFlag(int index) {
  if (index == 1) return &stored::Car2Bought;
  if (index == 2) return &stored::Car3Bought;
  return nullptr;
}

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace

engine::Ref<CarManager> CarManager::instance;

void CarManager::Start() {
  currentCarIndex = stored::CurrentCarIndex.Get();
  if (currentCarIndex < 0 || currentCarIndex >= kCarCount) {
    // A damaged or foreign value would show no car and record no name.
    engine::Log::Warning("The stored car " + std::to_string(currentCarIndex) +
                         " is not in the showroom; showing the first car.");
    currentCarIndex = 0;
    // The corrected index has to be stored too, because TurnOnLastCar reads it from storage and
    // not from currentCarIndex.
    stored::CurrentCarIndex.Set(0);
  }
  instance = this;
  TurnOnLastCar();
  Specfication();
  CheckLockedcars();
  // Records the name beside the index, so the two are stored together even if the player never
  // steps to another car.
  NextBtn();
}

void CarManager::OnDestroy() {
  // A showroom that started later may have taken the place; it must not be cleared by this one.
  if (instance.get() == this) instance = nullptr;
}

// An index outside the showroom counts as not owned.
bool CarManager::IsOwned(int index) {
  if (index == 0) return true;
  const stored::YesFlag* flag = OwnershipFlag(index);
  return flag && flag->IsSet();
}

int CarManager::HighestEngineLevel(int index) {
  // Searches from the top level down, so the first flag found is the highest and gaps below it do
  // not matter. The flags number the cars from 1, hence index + 1.
  for (int level = stored::kUpgradeLevelCount - 1; level >= 0; --level)
    if (stored::UpgradeFlag(index + 1, level, stored::UpgradeKind::Engine).IsSet()) return level;
  return -1;
}

// A valid engine level decides the bars whatever the car is. Without one the car's stock row is
// used, and an unknown index falls back to the first car's row.
CarManager::Stats CarManager::StatsFor(int index, int highestEngineLevel) {
  if (highestEngineLevel >= 0 && highestEngineLevel < stored::kUpgradeLevelCount)
    return kEngineStats[highestEngineLevel];
  if (index >= 0 && index < kCarCount) return kStockStats[index];
  return kStockStats[0];
}

// Hides every model before showing one, so two are never shown together. An index outside the
// lists shows no car and leaves the name label as it was.
void CarManager::ShowOnly(int index) {
  TurnOffAllCars();
  if (index >= 0 && index < int(cars.size())) SetShown(cars[size_t(index)], true);
  if (carNameText && index >= 0 && index < int(carsName.size())) carNameText->text = carsName[size_t(index)];
}

void CarManager::ShowNextCar() {
  // Steps from 0 to 1 and from 1 to 2, then stays at the last car; the limit is written for three
  // cars and does not follow kCarCount.
  if (currentCarIndex <= 1) {
    ++currentCarIndex;
    ShowOnly(currentCarIndex);
    Specfication();
  }
  NextBtn();
  CheckLockedcars();
}

void CarManager::ShowPerviousCar() {
  if (currentCarIndex > 0) {
    --currentCarIndex;
    ShowOnly(currentCarIndex);
    Specfication();
  }
  NextBtn();
  CheckLockedcars();
}

// Makes no check of ownership, so a locked car is recorded while it is shown; it is the continue
// button that CheckLockedcars holds back. The name is stored only when carsName has an entry for
// the car.
void CarManager::NextBtn() {
  stored::CurrentCarIndex.Set(currentCarIndex);
  if (currentCarIndex >= 0 && currentCarIndex < int(carsName.size()))
    stored::CurrentCarName.Set(carsName[size_t(currentCarIndex)]);
}

void CarManager::LastSelectedCar() { stored::CurrentCarIndex.Set(currentCarIndex); }

// The model comes from the stored index but the bars from currentCarIndex, so the two must agree
// when this is called.
void CarManager::TurnOnLastCar() {
  ShowOnly(stored::CurrentCarIndex.Get());
  Specfication();
}

void CarManager::TurnOffAllCars() {
  for (const auto& car : cars) SetShown(car, false);
}

void CarManager::Specfication() {
  const Stats s = StatsFor(currentCarIndex, HighestEngineLevel(currentCarIndex));
  if (speed) speed->fillAmount = s.speed;
  if (handling) handling->fillAmount = s.handling;
  if (breaks) breaks->fillAmount = s.breaks;
}

void CarManager::CheckLockedcars() {
  auto widget = [this](size_t i, bool shown) {
    if (i < buyBtn.size()) SetShown(buyBtn[i], shown);
  };
  if (currentCarIndex == 0) {
    for (size_t i = 0; i < 3; ++i) widget(i, false);
    if (startBtn) startBtn->interactable = true;
    return;
  }
  // Keeps an index outside the showroom away from the price table below.
  if (currentCarIndex != 1 && currentCarIndex != 2) return;
  if (carsPrice) carsPrice->text = std::to_string(kCarPrices[currentCarIndex]);
  widget(0, false);
  const bool owned = IsOwned(currentCarIndex);
  widget(1, !owned);
  widget(2, !owned);
  if (startBtn) startBtn->interactable = owned;
}

void CarManager::BuyCar() {
  if (currentCarIndex == 1 || currentCarIndex == 2) {
    const int price = kCarPrices[currentCarIndex];
    const int wallet = stored::UserCoins.Get();
    // A wallet that holds exactly the price is enough: 5000 coins buy car 1 and leave 0.
    if (wallet < price) {
      SetShown(lessCoinsPanel, true);
    } else {
      OwnershipFlag(currentCarIndex)->Set();
      for (size_t i = 0; i < buyBtn.size() && i < 3; ++i) SetShown(buyBtn[i], false);
      stored::UserCoins.Set(wallet - price);
    }
  }
  // Reads the ownership flag again, so a car just bought enables the continue button at once.
  CheckLockedcars();
  if (GarageMenuController* garage = GarageMenuController::instance.get()) garage->UpdateCoins();
}

}  // namespace game
