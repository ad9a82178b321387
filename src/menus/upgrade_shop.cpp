// The upgrade shops' one design: opening and closing, stepping through the
// levels, the price label and purchase widgets, and buying.
#include "src/menus/upgrade_shop.h"

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "src/menus/car_manager.h"
#include "src/menus/garage_menu_controller.h"

namespace game {
namespace {

// Runs a shop on the fields its subclass hands over through levels(), whose references let the
// stepping here move the subclass's own index. Stepping swaps the display model and then calls
// Refresh, which sets the price label and hides the purchase widgets if the shown car's flag is
// set. Buy checks the stored coins, sets that flag and takes the price.
constexpr int kLastLevel = stored::kUpgradeLevelCount - 1;
// Label text is separate from kLevelPrices, which Buy charges; change both together.
constexpr const char* kPriceLabels[stored::kUpgradeLevelCount] = {"2000", "4000", "7000", "10000", "15000"};

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace

stored::YesFlag UpgradeShop::LevelFlag(int carIndex, int level) const {
  // Stored flags count cars from 1, so showroom car 0 uses car 1's flags.
  return stored::UpgradeFlag(carIndex + 1, level, kind_);
}

int UpgradeShop::ShownCar() const {
  CarManager* showroom = CarManager::instance.get();
  // Without a showroom the shop works on the first car.
  return showroom ? showroom->currentCarIndex : 0;
}

void UpgradeShop::Start() {
  HideModels();
  if (panels.size() > 1) SetShown(panels[1], false);
  if (refreshLater_)
    Invoke("Temp", &UpgradeShop::Refresh, 0.5f);
  else
    Refresh();
}

void UpgradeShop::HideModels() {
  for (const auto& model : levels().models) SetShown(model, false);
}

void UpgradeShop::ShowModel(int level) {
  const auto& models = levels().models;
  if (level >= 0 && level < int(models.size())) SetShown(models[size_t(level)], true);
}

void UpgradeShop::Open() {
  if (!panels.empty()) SetShown(panels[0], false);
  if (panels.size() > 1) SetShown(panels[1], true);
  ShowModel(levels().index);
  Refresh();
}

void UpgradeShop::Close() {
  if (!panels.empty()) SetShown(panels[0], true);
  if (panels.size() > 1) SetShown(panels[1], false);
  HideModels();
}

void UpgradeShop::ShowNext() {
  int& index = levels().index;
  if (index > kLastLevel) return;
  HideModels();
  // At the last level the index stays put and the same model is shown again, as ShowPrevious does
  // at level 0.
  if (index < kLastLevel) ++index;
  ShowModel(index);
  Refresh();
}

void UpgradeShop::ShowPrevious() {
  int& index = levels().index;
  if (index < 0) return;
  HideModels();
  if (index > 0) --index;
  ShowModel(index);
  Refresh();
}

void UpgradeShop::Refresh() {
  const Levels l = levels();
  // Guards the kPriceLabels lookup below against an index outside 0 to 4.
  if (l.index < 0 || l.index > kLastLevel) return;
  if (l.price) l.price->text = kPriceLabels[l.index];
  const bool bought = LevelFlag(ShownCar(), l.index).IsSet();
  for (const auto& widget : buyBtn) SetShown(widget, !bought);
}

void UpgradeShop::Buy() {
  const int car = ShownCar();
  const int level = levels().index;
  if (car >= 0 && car < stored::kUpgradeCarCount && level >= 0 && level <= kLastLevel) {
    const int price = kLevelPrices[level];
    const int wallet = stored::UserCoins.Get();
    // With level 0 at 2000, a wallet of 2000 gets the notice, while 2001 buys it and leaves 1.
    if (wallet <= price) {
      SetShown(lessMoney, true);
    } else {
      LevelFlag(car, level).Set();
      stored::UserCoins.Set(wallet - price);
      for (const auto& widget : buyBtn) SetShown(widget, false);
    }
  }
  // Runs after a refused purchase too.
  if (GarageMenuController* garage = GarageMenuController::instance.get()) garage->UpdateCoins();
}

void EngineManager::BuyEngine() {
  Buy();
  // The showroom's bars follow the highest engine level; show a new one at once.
  if (CarManager* showroom = CarManager::instance.get()) showroom->Specfication();
}

}  // namespace game
