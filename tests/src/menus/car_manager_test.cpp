// The showroom: stepping through the cars, the stat bars, buying cars and the
// recorded choice.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "src/menus/stored_keys.h"
#include "tests/src/menus/garage_fixture.h"

namespace garagetest {
namespace {

namespace stored = game::stored;

// Opens the garage on prepared preferences, steps through its three cars or buys one, and compares
// the stat bars, buttons and texts with what is stored afterwards. Preferences carry the state
// between the test and the CarManager, so they must be set before OpenGarage, which picks the car
// from them and records its name. Car indices run from 0 (Comet, Falcon, Viper). This helper
// compares the three bars, whose fill is a fraction.
void ExpectBars(const game::CarManager& cars, float speed, float handling, float brakes) {
  EXPECT_FLOAT_EQ(cars.speed->fillAmount, speed);
  EXPECT_FLOAT_EQ(cars.handling->fillAmount, handling);
  EXPECT_FLOAT_EQ(cars.breaks->fillAmount, brakes);
}

TEST_F(GarageTest, StatBarsFollowTheCarsHighestEngineLevel) {
  struct Case {
    const char* what;
    int car;
    std::vector<int> engineLevels;
    std::vector<int> otherLevels;  // gearbox and nitro levels bought
    float speed, handling, brakes;
  };
  // A bought engine sets the bars whichever car it is in: speed reads 0.49 with the second engine,
  // 0.59 with the third and 0.79 with the fifth. Without one the car's own stock values show, and
  // gearbox or nitro levels change nothing.
  const Case cases[] = {
      {"stock first car", 0, {}, {}, 0.19f, 0.22f, 0.17f},
      {"stock second car", 1, {}, {}, 0.2f, 0.22f, 0.217f},
      {"stock third car", 2, {}, {4}, 0.23f, 0.2f, 0.27f},
      {"first and third engine", 0, {0, 2}, {}, 0.59f, 0.52f, 0.57f},
      {"fifth engine", 2, {4}, {}, 0.79f, 0.72f, 0.77f},
      {"second engine, top gearbox and nitro", 1, {1}, {4}, 0.49f, 0.42f, 0.47f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Prefs::DeleteAll();
    // Engine levels count from 0 but car numbers in the flags from 1, hence the + 1. The
    // neighbour's number further down, (car + 1) % 3 + 1, gives 2, 3 and 1 for the indices 0, 1
    // and 2.
    for (int level : c.engineLevels) stored::UpgradeFlag(c.car + 1, level, stored::UpgradeKind::Engine).Set();
    for (int level : c.otherLevels) {
      stored::UpgradeFlag(c.car + 1, level, stored::UpgradeKind::Gear).Set();
      stored::UpgradeFlag(c.car + 1, level, stored::UpgradeKind::Nitro).Set();
    }
    // Another car's engine must not move these bars.
    stored::UpgradeFlag((c.car + 1) % 3 + 1, 4, stored::UpgradeKind::Engine).Set();
    stored::CurrentCarIndex.Set(c.car);
    OpenGarage();
    ExpectBars(*cars, c.speed, c.handling, c.brakes);
  }
}

TEST_F(GarageTest, SteppingPastEitherEndKeepsTheCarButStoresItAgain) {
  OpenGarage();
  cars->ShowPerviousCar();
  EXPECT_EQ(cars->currentCarIndex, 0);
  cars->ShowNextCar();
  cars->ShowNextCar();
  // Two steps have reached the last car. Clearing both entries proves that the third step, which
  // cannot move on, still writes them: without a new write they could not read 2 and "Viper".
  stored::CurrentCarIndex.Delete();
  stored::CurrentCarName.Delete();
  cars->ShowNextCar();
  EXPECT_EQ(cars->currentCarIndex, 2);
  EXPECT_EQ(stored::CurrentCarIndex.Get(), 2);
  EXPECT_EQ(stored::CurrentCarName.Get(), "Viper");
  EXPECT_TRUE(Shown(cars->cars[2]));
  EXPECT_FALSE(Shown(cars->cars[1]));
  EXPECT_FALSE(Shown(cars->cars[0]));
}

TEST_F(GarageTest, ALockedCarIsShownAndRecordedButCannotBeDriven) {
  OpenGarage();
  EXPECT_TRUE(cars->startBtn->interactable);
  EXPECT_FALSE(Shown(cars->buyBtn[1]));
  cars->ShowNextCar();
  EXPECT_EQ(stored::CurrentCarName.Get(), "Falcon");
  EXPECT_FALSE(cars->startBtn->interactable);
  // The indices of buyBtn are not car indices: entries 1 and 2 appear together for a locked car,
  // whichever it is, while entry 0 stays hidden on the Falcon.
  EXPECT_FALSE(Shown(cars->buyBtn[0]));
  EXPECT_TRUE(Shown(cars->buyBtn[1]));
  EXPECT_TRUE(Shown(cars->buyBtn[2]));
  EXPECT_EQ(cars->carsPrice->text, "5000");
  cars->ShowNextCar();
  EXPECT_EQ(cars->carsPrice->text, "8000");
}

TEST_F(GarageTest, BuyingACarNeedsAtLeastItsPrice) {
  struct Case {
    int car;
    int wallet;
    bool bought;
  };
  // Each price is tried one coin short and exactly met, so the comparison has to be "at least".
  // The last row checks that change is kept: 12000 - 8000 leaves 4000.
  const Case cases[] = {{1, 4999, false}, {1, 5000, true}, {2, 7999, false}, {2, 8000, true}, {2, 12000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.car) + " with " + std::to_string(c.wallet));
    engine::Prefs::DeleteAll();
    stored::UserCoins.Set(c.wallet);
    // BuyCar takes no argument and buys the car on show, so the stored index is what selects it.
    stored::CurrentCarIndex.Set(c.car);
    OpenGarage();
    cars->BuyCar();
    const int price = c.car == 1 ? 5000 : 8000;
    const stored::YesFlag& owned = c.car == 1 ? stored::Car2Bought : stored::Car3Bought;
    EXPECT_EQ(owned.IsSet(), c.bought);
    EXPECT_EQ(stored::UserCoins.Get(), c.bought ? c.wallet - price : c.wallet);
    // A refused purchase shows the `lessCoins` notice and leaves the wallet, the lock and the buy
    // buttons as they were.
    EXPECT_EQ(Shown(lessCoins), !c.bought);
    EXPECT_EQ(cars->startBtn->interactable, c.bought);
    EXPECT_EQ(Shown(cars->buyBtn[1]), !c.bought);
    EXPECT_EQ(Shown(cars->buyBtn[2]), !c.bought);
    EXPECT_EQ(coins->text, std::to_string(stored::UserCoins.Get()));
  }
}

TEST_F(GarageTest, AnOwnedCarShowsNoPurchaseAndTheFirstCarCannotBeBought) {
  stored::Car3Bought.Set();
  engine::Prefs::SetString("car2", "Yes");  // not the stored form of a purchase
  stored::UserCoins.Set(20000);
  OpenGarage();
  cars->BuyCar();  // the first car is free: nothing to buy
  EXPECT_EQ(stored::UserCoins.Get(), 20000);
  cars->ShowNextCar();
  // The second car is still for sale: the "Yes" written by hand above does not count as a
  // purchase.
  EXPECT_TRUE(Shown(cars->buyBtn[2]));
  cars->ShowNextCar();
  EXPECT_FALSE(Shown(cars->buyBtn[1]));
  EXPECT_FALSE(Shown(cars->buyBtn[2]));
  EXPECT_TRUE(cars->startBtn->interactable);
}

// Index 7 lies outside the valid 0 to 2. The fallback also records the name "Comet", so the stored
// name does not stay empty or out of date.
TEST_F(GarageTest, AStoredCarOutsideTheShowroomFallsBackToTheFirstWithAMessage) {
  stored::CurrentCarIndex.Set(7);
  engine::LogCapture log;
  OpenGarage();
  EXPECT_TRUE(log.Contains("not in the showroom"));
  EXPECT_EQ(cars->currentCarIndex, 0);
  EXPECT_TRUE(Shown(cars->cars[0]));
  EXPECT_EQ(stored::CurrentCarName.Get(), "Comet");
  EXPECT_TRUE(cars->startBtn->interactable);
}

// The third car has not been bought here, so the garage reopens on a car even while it is locked.
TEST_F(GarageTest, TheGarageOpensOnTheLastCarShown) {
  stored::CurrentCarIndex.Set(2);
  OpenGarage();
  EXPECT_TRUE(Shown(cars->cars[2]));
  EXPECT_FALSE(Shown(cars->cars[0]));
  EXPECT_EQ(stored::CurrentCarName.Get(), "Viper");
}

}  // namespace
}  // namespace garagetest
