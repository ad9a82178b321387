// Bought upgrade levels tuning a car: which flags count, what they do to each
// controller, and the player's setting that allows it.
#include "src/vehicles/upgrade_tuning.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_store.h"
#include "packages/kit_car/kit_car_controller.h"
#include "packages/second_car/second_car_controller.h"
#include "src/menus/stored_keys.h"
#include "src/vehicles/motorbike_controller.h"
#include "tests/support/engine_fixture.h"

namespace game {
namespace {

namespace stored = game::stored;
using engine::GameObject;

// Buys upgrade levels as stored flags, counts them back for a car number, turns the counts into
// factors, and compares a tuned controller with an untouched one of the same type. The flags in
// the preference store are the state shared by buying and counting, so tests that loop over cases
// wipe the store before each one. Counting, making factors and applying them are separate steps,
// so a wrong result can be traced to one of them. Two further tests cover the stored setting that
// allows tuning and the step from a vehicle's name to its car number.
class UpgradeTuningTest : public testsupport::EngineTest {
 protected:
  // A new in-memory store for each test starts without keys, so levels bought in one test can't be
  // counted in another.
  void SetUp() override { engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>()); }
  // Levels are zero-based, 0 to 4. An empty list writes no flag at all, which is how a case leaves
  // a kind unbought.
  static void Buy(int carNumber, stored::UpgradeKind kind, const std::vector<int>& levels) {
    for (int level : levels) stored::UpgradeFlag(carNumber, level, kind).Set();
  }
  // Expected values are taken from a fresh controller instead of being written as numbers, so
  // changing a controller's defaults does not break the tests.
  template <class Controller>
  static Controller* Stock() {
    return GameObject::Create("Stock")->AddComponent<Controller>();
  }
  // The controller has to be on the vehicle before the tuning is applied, because the call gets
  // the vehicle alone and no hint of the controller's type.
  template <class Controller>
  static Controller* Tuned(const char* name, const UpgradeTuning& tuning) {
    GameObject* vehicle = GameObject::Create(name);
    auto* controller = vehicle->AddComponent<Controller>();
    ApplyUpgradeTuning(*vehicle, tuning);
    return controller;
  }
};

TEST_F(UpgradeTuningTest, EveryBoughtLevelOfTheCarTunesEachKindOfController) {
  struct Case {
    const char* what;
    std::vector<int> engine, gear, nitro;  // levels 0..4 bought for car 2
    float torque, shift, moreNitro;        // expected factors
  };
  // Factors follow the number of levels, not which ones, and add up instead of compounding. Each
  // engine level adds 0.03, each gear level takes off 0.1 and each nitro level adds 0.1: levels 0
  // and 3 give 1.06, 0.8 and 1.2, and all five give 1.15, not 1.03 to the fifth power.
  const Case cases[] = {
      {"none", {}, {}, {}, 1.0f, 1.0f, 1.0f},
      {"one of each", {2}, {0}, {4}, 1.03f, 0.9f, 1.1f},
      {"levels 1 and 4 only", {0, 3}, {0, 3}, {0, 3}, 1.06f, 0.8f, 1.2f},
      {"all five", {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, 1.15f, 0.5f, 1.5f},
      {"mixed", {4}, {1, 2, 3}, {}, 1.03f, 0.7f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, car 2 would keep the levels of the case before and the counts would come out
    // too high.
    engine::Prefs::DeleteAll();
    Buy(2, stored::UpgradeKind::Engine, c.engine);
    Buy(2, stored::UpgradeKind::Gear, c.gear);
    Buy(2, stored::UpgradeKind::Nitro, c.nitro);
    // Another car's levels and a flag in the wrong form count for nothing.
    Buy(1, stored::UpgradeKind::Engine, {0, 1, 2, 3, 4});
    Buy(3, stored::UpgradeKind::Nitro, {0, 1, 2, 3, 4});
    // Written when no engine level is bought, so that accepting the text would raise the count
    // from 0 to 1 and the torque factor from 1.0 to 1.03.
    if (c.engine.empty()) engine::Prefs::SetString(stored::UpgradeFlag(2, 1, stored::UpgradeKind::Engine).name(), "Yes");

    const BoughtUpgrades bought = CountBoughtUpgrades(2);
    EXPECT_EQ(bought.engine, int(c.engine.size()));
    EXPECT_EQ(bought.gear, int(c.gear.size()));
    EXPECT_EQ(bought.nitro, int(c.nitro.size()));
    const UpgradeTuning tuning = UpgradeTuning::For(bought);

    // Each controller next to an untouched one of the same kind.
    auto* car = Tuned<kitcar::KitCarController>("Falcon", tuning);
    auto& stockCar = *Stock<kitcar::KitCarController>();
    EXPECT_FLOAT_EQ(car->setup.maxEngineTorque, stockCar.setup.maxEngineTorque * c.torque);
    EXPECT_FLOAT_EQ(car->setup.shiftTime, stockCar.setup.shiftTime * c.shift);
    // More nitro is expressed as slower use, so the rate is divided: with all five levels it is
    // the stock rate / 1.5, and the same fill lasts 1.5 times as long.
    EXPECT_FLOAT_EQ(car->nitroDepletionRate, stockCar.nitroDepletionRate / c.moreNitro);
    EXPECT_GT(car->setup.shiftTime, 0.0f);
    // The push and the refill stay as they were: a level holds more nitro.
    EXPECT_EQ(car->nitroAcceleration, stockCar.nitroAcceleration);
    EXPECT_EQ(car->nitroRegenerationRate, stockCar.nitroRegenerationRate);
    EXPECT_EQ(car->topSpeed, stockCar.topSpeed);

    auto* second = Tuned<secondcar::SecondCarController>("Viper", tuning);
    auto& stockSecond = *Stock<secondcar::SecondCarController>();
    EXPECT_FLOAT_EQ(second->setup.maxEngineTorque, stockSecond.setup.maxEngineTorque * c.torque);
    EXPECT_FLOAT_EQ(second->setup.shiftTime, stockSecond.setup.shiftTime * c.shift);
    EXPECT_FLOAT_EQ(second->nitroBurnRate, stockSecond.nitroBurnRate / c.moreNitro);
    EXPECT_EQ(second->boostAcceleration, stockSecond.boostAcceleration);

    // The motorbike has no shift time to shorten.
    auto* bike = Tuned<Motorbike_Controller>("Arrow", tuning);
    auto& stockBike = *Stock<Motorbike_Controller>();
    EXPECT_FLOAT_EQ(bike->engineTorque, stockBike.engineTorque * c.torque);
    EXPECT_FLOAT_EQ(bike->nitroDepletionRate, stockBike.nitroDepletionRate / c.moreNitro);
    EXPECT_EQ(bike->nitroStrength, stockBike.nitroStrength);
    EXPECT_EQ(bike->topSpeed, stockBike.topSpeed);
  }
}

TEST_F(UpgradeTuningTest, CarNumbersOutsideTheShopsHaveNoLevels) {
  // Both ends of the valid range are filled, so a number wrongly pulled to the nearest valid one
  // would report five levels instead of none.
  for (int number : {1, 19}) Buy(number, stored::UpgradeKind::Gear, {0, 1, 2, 3, 4});
  EXPECT_EQ(CountBoughtUpgrades(19).gear, 5);
  for (int number : {0, -1, 20}) {
    const BoughtUpgrades none = CountBoughtUpgrades(number);
    EXPECT_EQ(none.engine + none.gear + none.nitro, 0) << number;
  }
  // Counts beyond the five levels are held to them: a shift never reaches zero.
  EXPECT_FLOAT_EQ(UpgradeTuning::For({99, 99, 99}).shiftTime, 0.5f);
  // Negative counts are held to zero. Unheld, -3 would give 1 - 0.09 = 0.91 and weaken the engine.
  EXPECT_FLOAT_EQ(UpgradeTuning::For({-3, -3, -3}).engineTorque, 1.0f);
}

TEST_F(UpgradeTuningTest, TheSettingIsOnOnlyForAStoredOneAndADamagedValueIsReportedAsOff) {
  struct Case {
    const char* what;
    // A plain function pointer is enough, as the lambdas below capture nothing.
    void (*store)();
    bool on;
    bool reported;
  };
  // An absent key and a stored 0 are ordinary ways of being off and log nothing. Other integers
  // and other types are off too, but are logged, even where the text or float looks like 1.
  const Case cases[] = {
      {"absent", [] {}, false, false},
      {"0", [] { engine::Prefs::SetInt("UpgradesTuneCar", 0); }, false, false},
      {"1", [] { engine::Prefs::SetInt("UpgradesTuneCar", 1); }, true, false},
      {"7", [] { engine::Prefs::SetInt("UpgradesTuneCar", 7); }, false, true},
      {"-1", [] { engine::Prefs::SetInt("UpgradesTuneCar", -1); }, false, true},
      {"the text 1", [] { engine::Prefs::SetString("UpgradesTuneCar", "1"); }, false, true},
      {"a float", [] { engine::Prefs::SetFloat("UpgradesTuneCar", 1.0f); }, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Prefs::DeleteAll();
    c.store();
    // Capturing starts after the value is stored and before it is read, so a message found here
    // comes from the read.
    engine::LogCapture log;
    EXPECT_EQ(UpgradesTuneCar(), c.on);
    EXPECT_EQ(log.Contains("UpgradesTuneCar"), c.reported);
  }
  SetUpgradesTuneCar(true);
  // The fallback -5 differs from both valid values, so a setter that stored nothing would fail
  // here.
  EXPECT_EQ(engine::Prefs::GetInt("UpgradesTuneCar", -5), 1);
  SetUpgradesTuneCar(false);
  EXPECT_EQ(engine::Prefs::GetInt("UpgradesTuneCar", -5), 0);
}

TEST_F(UpgradeTuningTest, AVehicleIsKnownByItsShowroomPlaceWithOrWithoutItsCloneMark) {
  // A car's number is its index here plus one: "Falcon" at index 1 is car 2. Zero means not in the
  // showroom, and also covers a name that is empty once the clone mark is gone.
  const std::vector<std::string> showroom = {"Comet", "Falcon", "Viper"};
  struct Case {
    const char* name;
    int number;
  };
  for (const Case& c : {Case{"Comet", 1}, Case{"Falcon(Clone)", 2}, Case{"Viper", 3}, Case{"Arrow", 0},
                        Case{"Hornet(Clone)", 0}, Case{"", 0}, Case{"(Clone)", 0}})
    EXPECT_EQ(ShowroomCarNumber(showroom, c.name), c.number) << c.name;
}

}  // namespace
}  // namespace game
