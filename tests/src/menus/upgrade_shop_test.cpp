// The upgrade shops: prices, flags, stepping through the levels, opening and
// closing.
#include <gtest/gtest.h>

#include <string>

#include "src/menus/stored_keys.h"
#include "tests/src/menus/garage_fixture.h"

namespace garagetest {
namespace {

namespace stored = game::stored;

// Keys whose value differs between two maps.
std::vector<std::string> Changed(const engine::PrefMap& before, const engine::PrefMap& after) {
  std::vector<std::string> keys;
  // Walks only the later map: added and altered keys are reported, a key that was removed is not.
  for (const auto& [key, value] : after) {
    const auto old = before.find(key);
    // The end check must come first, as it keeps the lookup result from being dereferenced when
    // the key is new.
    if (old == before.end() || old->second != value) keys.push_back(key);
  }
  return keys;
}

// A wallet equal to the price is refused, so a purchase leaves at least one coin. Level 0 costs
// 2000: 2000 coins buy nothing, 2001 buy it and leave 1.
TEST_F(GarageTest, AnUpgradeNeedsStrictlyMoreCoinsThanItsPrice) {
  struct Case {
    int level;
    int wallet;
    bool bought;
  };
  const Case cases[] = {{0, 2000, false}, {0, 2001, true}, {2, 7000, false}, {4, 15000, false}, {4, 15001, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + " with " + std::to_string(c.wallet));
    engine::Prefs::DeleteAll();
    stored::UserCoins.Set(c.wallet);
    OpenGarage();
    engineShop->UpGradeEngineBtn();
    // The reopened garage starts its shop at level 0, so as many steps as the level number reach
    // the wanted one.
    for (int i = 0; i < c.level; ++i) engineShop->ShowNextEngine();
    engineShop->BuyEngine();
    EXPECT_EQ(stored::UpgradeFlag(1, c.level, stored::UpgradeKind::Engine).IsSet(), c.bought);
    // The rows that succeed hold exactly one coin more than the price, hence the 1.
    EXPECT_EQ(stored::UserCoins.Get(), c.bought ? 1 : c.wallet);
    EXPECT_EQ(Shown(lessCoins), !c.bought);
    EXPECT_EQ(Shown(engineShop->buyBtn[0]), !c.bought);
    EXPECT_EQ(Shown(engineShop->buyBtn[1]), !c.bought);
    EXPECT_EQ(coins->text, std::to_string(stored::UserCoins.Get()));
  }
}

TEST_F(GarageTest, ABoughtLevelIsStoredForTheShownCarAloneAndNothingElse) {
  stored::UserCoins.Set(50000);
  // The stored index counts from zero while keys count from one, so index 2 is the car whose keys
  // begin with car3.
  stored::CurrentCarIndex.Set(2);
  OpenGarage();
  // Waits out the delayed refresh of the gear and nitro shops, so that the snapshot is taken once
  // opening has settled and the difference shows the purchase alone.
  RunSeconds(0.6f);
  const engine::PrefMap before = engine::Prefs::Entries();
  gearShop->GearBoxBtn();
  gearShop->ShowNextGearBox();
  gearShop->ShowNextGearBox();
  gearShop->BuyGearBox();
  EXPECT_EQ(Changed(before, engine::Prefs::Entries()), (std::vector<std::string>{"UserCoins", "car3ThirdGearPurchased"}));
  // The third gear level costs 7000, and 50000 less 7000 leaves 43000.
  EXPECT_EQ(stored::UserCoins.Get(), 43000);
  EXPECT_EQ(engine::Prefs::GetString("car3ThirdGearPurchased"), "yes");

  // The same level for another car is still for sale.
  gearShop->BackToMainMenu();
  // Steps from car 3 to car 2, whose flag for the same level must still be unset.
  cars->ShowPerviousCar();
  gearShop->GearBoxBtn();
  EXPECT_TRUE(Shown(gearShop->buyBtn[1]));
  EXPECT_FALSE(stored::UpgradeFlag(2, 2, stored::UpgradeKind::Gear).IsSet());
}

TEST_F(GarageTest, StepsStopAtTheFirstAndLastLevelAndStillRefresh) {
  OpenGarage();
  RunSeconds(0.6f);
  nitroShop->NitroBtn();
  auto shownModels = [this] {
    std::string shown;
    // One digit for each model in order, so "10000" means that only the first is shown.
    for (const auto& m : nitroShop->nitroModel) shown += Shown(m) ? '1' : '0';
    return shown;
  };
  EXPECT_EQ(shownModels(), "10000");
  // Blanking the price makes a refresh visible: the index cannot move below 0, so only a redraw
  // can bring "2000" back.
  nitroShop->gearPrice->text = "";
  nitroShop->ShowPerviousNitro();
  EXPECT_EQ(nitroShop->nitroIndex, 0);
  EXPECT_EQ(shownModels(), "10000");
  EXPECT_EQ(nitroShop->gearPrice->text, "2000");
  // Six steps are two more than it takes to get from level 0 to level 4, so the index has to stop
  // at the end.
  for (int i = 0; i < 6; ++i) nitroShop->ShowNextNitro();
  EXPECT_EQ(nitroShop->nitroIndex, 4);
  EXPECT_EQ(shownModels(), "00001");
  nitroShop->gearPrice->text = "";
  nitroShop->ShowNextNitro();
  EXPECT_EQ(nitroShop->gearPrice->text, "15000");
  EXPECT_EQ(shownModels(), "00001");
}

TEST_F(GarageTest, AShopOpensOverTheHomePanelAndKeepsItsLevelWhenReopened) {
  OpenGarage();
  EXPECT_FALSE(Shown(engineShop->panels[1]));
  engineShop->UpGradeEngineBtn();
  EXPECT_FALSE(Shown(home));
  EXPECT_TRUE(Shown(engineShop->panels[1]));
  engineShop->ShowNextEngine();
  // Closes the shop without buying: the home panel returns and the engine models are hidden, but
  // the index stays at 1 for the next opening.
  engineShop->AddEngineToCar();
  EXPECT_TRUE(Shown(home));
  EXPECT_FALSE(Shown(engineShop->panels[1]));
  for (const auto& m : engineShop->carEngines) EXPECT_FALSE(Shown(m));
  engineShop->UpGradeEngineBtn();
  EXPECT_EQ(engineShop->engineIndex, 1);
  EXPECT_TRUE(Shown(engineShop->carEngines[1]));
  EXPECT_EQ(engineShop->enginePrice->text, "4000");
}

TEST_F(GarageTest, TheEngineShopRefreshesAtOnceTheOthersHalfASecondLater) {
  // The flag is set before the garage opens, so the gear shop's buy button is stale until its
  // delayed refresh hides it.
  stored::UpgradeFlag(1, 0, stored::UpgradeKind::Gear).Set();
  OpenGarage();
  EXPECT_EQ(engineShop->enginePrice->text, "2000");
  EXPECT_EQ(gearShop->gearPrice->text, "");
  EXPECT_TRUE(Shown(gearShop->buyBtn[0]));
  // Just past the half second, leaving a small margin for frame steps.
  RunSeconds(0.52f);
  EXPECT_EQ(gearShop->gearPrice->text, "2000");
  EXPECT_EQ(nitroShop->gearPrice->text, "2000");
  EXPECT_FALSE(Shown(gearShop->buyBtn[0]));  // bought: no purchase widgets
  EXPECT_TRUE(Shown(nitroShop->buyBtn[0]));
}

TEST_F(GarageTest, ABoughtEngineMovesTheShowroomsBarsAtOnce) {
  stored::UserCoins.Set(9000);
  OpenGarage();
  engineShop->UpGradeEngineBtn();
  engineShop->ShowNextEngine();
  engineShop->BuyEngine();
  // No frame is run after the purchase, so the bars must have been moved by the purchase itself.
  EXPECT_FLOAT_EQ(cars->speed->fillAmount, 0.49f);
  EXPECT_FLOAT_EQ(cars->breaks->fillAmount, 0.47f);
}

}  // namespace
}  // namespace garagetest
