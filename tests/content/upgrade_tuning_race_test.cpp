// Bought upgrades in the race scenes: with the player's setting off the car
// races exactly as it comes; on, only the player's car is tuned, in every race
// type and on both car packages, and it is measurably quicker for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"
#include "engine/prefs/prefs.h"
#include "packages/kit_car/kit_car_controller.h"
#include "packages/second_car/second_car_controller.h"
#include "src/core/race_enums.h"
#include "src/menus/stored_keys.h"
#include "src/control/opponent_control.h"
#include "src/race/race_hooks.h"
#include "src/race/race_manager.h"
#include "src/race/race_scene.h"
#include "src/race/statistics.h"
#include "src/vehicles/motorbike_controller.h"
#include "tests/content/race_scene_fixture.h"

namespace {

namespace stored = game::stored;
using engine::GameObject;

// What the drivetrain of a car (or the motorbike) actually races with.
struct Drive {
  float torque = 0.0f;
  float shiftTime = 0.0f;  // 0 for the motorbike, which has none
  float nitroUse = 0.0f;   // fill or amount spent per second of nitro
};

Drive DriveOf(const GameObject& vehicle) {
  if (auto* kit = vehicle.GetComponent<kitcar::KitCarController>())
    return {kit->model().setup.maxEngineTorque, kit->model().setup.shiftTime, kit->nitroDepletionRate};
  if (auto* second = vehicle.GetComponent<secondcar::SecondCarController>())
    return {second->model().setup.maxEngineTorque, second->model().setup.shiftTime, second->nitroBurnRate};
  if (auto* bike = vehicle.GetComponent<game::Motorbike_Controller>())
    return {bike->engineTorque, 0.0f, bike->nitroDepletionRate};
  return {};
}

// The same, as the vehicle's template holds it (before any race starts it).
Drive TemplateDrive(const std::string& name) {
  const GameObject* t = engine::Resources::Load(std::string("PlayerVehicles/") + name);
  if (!t) return {};
  if (auto* kit = t->GetComponent<kitcar::KitCarController>())
    return {kit->setup.maxEngineTorque, kit->setup.shiftTime, kit->nitroDepletionRate};
  if (auto* second = t->GetComponent<secondcar::SecondCarController>())
    return {second->setup.maxEngineTorque, second->setup.shiftTime, second->nitroBurnRate};
  if (auto* bike = t->GetComponent<game::Motorbike_Controller>())
    return {bike->engineTorque, 0.0f, bike->nitroDepletionRate};
  return {};
}

void ExpectDrive(const Drive& actual, const Drive& stock, float torque, float shift, float nitro) {
  EXPECT_FLOAT_EQ(actual.torque, stock.torque * torque);
  EXPECT_FLOAT_EQ(actual.shiftTime, stock.shiftTime * shift);
  EXPECT_FLOAT_EQ(actual.nitroUse, stock.nitroUse / nitro);
}

class UpgradeTuningRaceTest : public testsupport::RaceSceneFixture {
 protected:
  static constexpr int kFullGrid = 5;
  // Loads `track` with the player on `vehicle` and runs until the racers exist
  // and have started.
  void Race(const std::string& track, const std::string& vehicle, game::RaceType type, int opponents) {
    engine::Prefs::SetString("PlayerVehicle", vehicle);
    engine::Prefs::SetString("RaceType", game::RaceTypeName(type));
    engine::Prefs::SetInt("Opponents", opponents);
    engine::Random::InitState(7);
    ASSERT_TRUE(runtime.LoadSceneNow(track));
    game::RaceManager* race = game::RaceManager::instance.get();
    ASSERT_NE(race, nullptr);
    RunFrames(2);
    ASSERT_NE(game::PlayerRacer(), nullptr);
  }
  static void BuyAll(int carNumber, stored::UpgradeKind kind, const std::vector<int>& levels) {
    for (int level : levels) stored::UpgradeFlag(carNumber, level, kind).Set();
  }
  static void BuyEverything() {
    for (int car = 1; car <= 3; ++car)
      for (auto kind : {stored::UpgradeKind::Engine, stored::UpgradeKind::Gear, stored::UpgradeKind::Nitro})
        BuyAll(car, kind, {0, 1, 2, 3, 4});
  }
  // Every opponent as its template holds it. A full grid has them all, the
  // Falcon's twin the Hornet and the Viper's the Brute among them.
  static void ExpectOpponentsStock(bool alone = false) {
    EXPECT_EQ(game::AllRacers().size(), std::size_t(alone ? 1 : kFullGrid + 1));
    for (game::Statistics* racer : game::AllRacers()) {
      const GameObject& vehicle = *racer->gameObject();
      if (vehicle.CompareTag("Player")) continue;
      SCOPED_TRACE("opponent " + vehicle.name);
      ExpectDrive(DriveOf(vehicle), TemplateDrive(vehicle.name), 1.0f, 1.0f, 1.0f);
    }
  }
};

TEST_F(UpgradeTuningRaceTest, WithTheSettingOffEveryLevelBoughtLeavesThePlayersCarAsItComes) {
  BuyEverything();
  struct Case {
    const char* setting;
    void (*store)();
  };
  const Case cases[] = {{"never chosen", [] {}},
                        {"off", [] { engine::Prefs::SetInt("UpgradesTuneCar", 0); }},
                        {"damaged", [] { engine::Prefs::SetString("UpgradesTuneCar", "on"); }}};
  const char* vehicles[] = {"Comet", "Falcon", "Viper"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(std::string(cases[i].setting) + " on the " + vehicles[i]);
    engine::Prefs::DeleteKey("UpgradesTuneCar");
    cases[i].store();
    Race("HarbourOval", vehicles[i], game::RaceType::Circuit, kFullGrid);
    ExpectDrive(DriveOf(*game::PlayerRacer()->gameObject()), TemplateDrive(vehicles[i]), 1.0f, 1.0f, 1.0f);
    ExpectOpponentsStock();
  }
}

TEST_F(UpgradeTuningRaceTest, WithTheSettingOnOnlyThePlayersCarIsTunedInEveryRaceType) {
  engine::Prefs::SetInt("UpgradesTuneCar", 1);
  // Comet (car 1): two engine levels. Falcon (car 2): engine levels 1 and 4,
  // every gearbox level, one nitro level. Viper (car 3): the fifth of each.
  BuyAll(1, stored::UpgradeKind::Engine, {1, 2});
  BuyAll(2, stored::UpgradeKind::Engine, {0, 3});
  BuyAll(2, stored::UpgradeKind::Gear, {0, 1, 2, 3, 4});
  BuyAll(2, stored::UpgradeKind::Nitro, {1});
  BuyAll(3, stored::UpgradeKind::Engine, {4});
  BuyAll(3, stored::UpgradeKind::Gear, {4});
  BuyAll(3, stored::UpgradeKind::Nitro, {4});
  struct Car {
    const char* name;
    float torque, shift, nitro;
  };
  const Car comet{"Comet", 1.06f, 1.0f, 1.0f}, falcon{"Falcon", 1.06f, 0.5f, 1.1f}, viper{"Viper", 1.03f, 0.9f, 1.1f};
  struct Case {
    game::RaceType type;
    Car car;
    bool alone;  // the race type races the player alone
  };
  const Case cases[] = {{game::RaceType::Circuit, comet, false},     {game::RaceType::LapKnockout, falcon, false},
                        {game::RaceType::TimeTrial, viper, true},    {game::RaceType::SpeedTrap, falcon, false},
                        {game::RaceType::Checkpoints, comet, false}, {game::RaceType::Elimination, viper, false},
                        {game::RaceType::Drift, falcon, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(game::RaceTypeName(c.type)) + " on the " + c.car.name);
    Race("HarbourOval", c.car.name, c.type, kFullGrid);
    ExpectDrive(DriveOf(*game::PlayerRacer()->gameObject()), TemplateDrive(c.car.name), c.car.torque, c.car.shift,
                c.car.nitro);
    ExpectOpponentsStock(c.alone);
  }
}

TEST_F(UpgradeTuningRaceTest, TheMotorbikeIsNotSoldInTheShowroomAndStaysStock) {
  engine::Prefs::SetInt("UpgradesTuneCar", 1);
  BuyEverything();
  stored::CurrentCarIndex.Set(0);
  Race("HarbourOval", "Arrow", game::RaceType::Circuit, 2);
  ExpectDrive(DriveOf(*game::PlayerRacer()->gameObject()), TemplateDrive("Arrow"), 1.0f, 1.0f, 1.0f);
}

// The same lap twice on a fixed seed, the computer driving the player's car
// alone on the track: the fully upgraded car finishes sooner on the race's
// own clock.
TEST_F(UpgradeTuningRaceTest, AFullyTunedCarDrivesAQuickerLap) {
  const auto lapSeconds = [this] {
    Race("HarbourOval", "Falcon", game::RaceType::Circuit, 0);
    game::Statistics* player = game::PlayerRacer();
    if (auto* input = game::AsBehaviour(game::FindHookOn<game::PlayerDriver>(player->gameObject())))
      input->SetEnabled(false);
    player->AIMode();
    if (auto* driver = player->GetComponent<game::OpponentControl>()) driver->SetDifficulty(game::AiDifficulty::Hard);
    for (int i = 0; i < 120 * 50 && !player->finishedRace; ++i) RunFrames(1);
    EXPECT_TRUE(player->finishedRace);
    return player->raceClock();
  };
  BuyEverything();
  const float stock = lapSeconds();
  engine::Prefs::SetInt("UpgradesTuneCar", 1);
  const float tuned = lapSeconds();
  // About half a second on a 50 s lap: the torque pulls harder out of every
  // bend (the top speed is the car's limiter either way).
  EXPECT_LT(tuned, stock - 0.2f) << "stock " << stock << " s, tuned " << tuned << " s";
}

}  // namespace
