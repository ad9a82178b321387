// CarManager: the garage's showroom. It shows one of the three showroom cars
// at a time, steps through them, shows the shown car's stat bars, sells the
// two locked cars for coins and records the shown car as the player's car
// ("CurrentCarIndex", "CurrentCarName"), which the race launcher copies into
// the race's "PlayerVehicle".
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class CarManager : public engine::Behaviour {
 public:
  // The cars on sale: index 0 is free, 1 and 2 cost kCarPrices coins.
  static constexpr int kCarCount = 3;
  static constexpr int kCarPrices[kCarCount] = {0, 5000, 8000};

  // The showroom of the garage scene, set when it starts.
  static engine::Ref<CarManager> instance;

  // The showroom models, index = car index 0 to 2.
  std::vector<engine::Ref<engine::GameObject>> cars;
  // Resource name of each car (what "CurrentCarName" stores), same index.
  std::vector<std::string> carsName;
  engine::Ref<engine::GameObject> lessCoinsPanel;
  int currentCarIndex = 0;
  // Purchase widgets of a locked car: 1 and 2 show while the shown car is
  // locked; 0 is always hidden.
  std::vector<engine::Ref<engine::GameObject>> buyBtn;
  engine::Ref<engine::Text> carsPrice;
  // Stat bars, fill 0..1.
  engine::Ref<engine::Image> speed, handling, breaks;
  // Continue to the mode screen: clickable only for an owned car.
  engine::Ref<engine::Button> startBtn;
  // The shown car's name (may be left empty).
  engine::Ref<engine::Text> carNameText;

  void ShowNextCar();
  void ShowPerviousCar();
  // Stores the shown car's index and name.
  void NextBtn();
  // Stores the shown car's index (the garage's loading sequence calls it).
  void LastSelectedCar();
  // Shows the car at the stored "CurrentCarIndex" and refreshes the bars.
  void TurnOnLastCar();
  void TurnOffAllCars();
  // Refreshes the stat bars for the shown car and its highest engine level.
  void Specfication();
  // Refreshes the price label, the purchase widgets and the continue button.
  void CheckLockedcars();
  // Buys the shown car when the wallet holds its price.
  void BuyCar();

  // True when car `index` may be driven (car 0 always; 1 and 2 once bought).
  static bool IsOwned(int index);
  // The stat bars' fills (speed, handling, brakes) of car `index` with its
  // highest engine level bought (-1 for none).
  struct Stats {
    float speed, handling, breaks;
  };
  static Stats StatsFor(int index, int highestEngineLevel);
  // The highest engine level (0 to 4) bought for car `index`, -1 for none.
  static int HighestEngineLevel(int index);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void ShowOnly(int index);
};

}  // namespace game
