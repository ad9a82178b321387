// The three upgrade shops (engine, gearbox, nitro) share one design: five
// levels per car, each sold for coins and recorded as a stored flag of the car
// the showroom shows. UpgradeShop is that design; EngineManager,
// GearBoxManager and NitroManager give it their own field and button names.
// Bought upgrades change what the shop (and, for engines, the showroom's stat
// bars) shows; in a race they tune the player's car only while the player's
// setting beside the shops is on (src/vehicles/upgrade_tuning.h).
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "src/menus/stored_keys.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class UpgradeShop : public engine::Behaviour {
 public:
  // Prices by level; a purchase needs strictly more coins than the price.
  static constexpr int kLevelPrices[stored::kUpgradeLevelCount] = {2000, 4000, 7000, 10000, 15000};

  // Not used by the shop's operations; kept for the scene's own bookkeeping.
  std::vector<engine::Ref<engine::GameObject>> homeScreenObjects;
  // [0] the garage's home panel, [1] this shop's panel.
  std::vector<engine::Ref<engine::GameObject>> panels;
  engine::Ref<engine::GameObject> currentCar;
  // The two purchase widgets of the shown level; shown while it is not bought.
  std::vector<engine::Ref<engine::GameObject>> buyBtn;
  // Not-enough-coins notice.
  engine::Ref<engine::GameObject> lessMoney;

  // The flag of `level` for showroom car `carIndex` in this shop.
  stored::YesFlag LevelFlag(int carIndex, int level) const;
  stored::UpgradeKind kind() const { return kind_; }

 protected:
  explicit UpgradeShop(stored::UpgradeKind kind) : kind_(kind) {}
  UpgradeShop(const UpgradeShop&) = default;

  // The fields each shop names in its own way.
  struct Levels {
    std::vector<engine::Ref<engine::GameObject>>& models;  // display model per level
    int& index;                                             // level shown
    engine::Ref<engine::Text>& price;                       // price label
  };
  virtual Levels levels() = 0;

  void Start() override;
  // Gearbox and nitro refresh half a second after creation.
  bool refreshLater_ = false;

  void Open();
  void ShowNext();
  void ShowPrevious();
  void Buy();
  void Refresh();
  void Close();

 private:
  void HideModels();
  void ShowModel(int level);
  int ShownCar() const;
  stored::UpgradeKind kind_;
};

// The engine shop; its highest level bought also moves the showroom's stat bars.
class EngineManager final : public UpgradeShop {
 public:
  EngineManager() : UpgradeShop(stored::UpgradeKind::Engine) {}
  EngineManager(const EngineManager&) = default;

  std::vector<engine::Ref<engine::GameObject>> carEngines;
  int engineIndex = 0;
  engine::Ref<engine::Text> enginePrice;

  void UpGradeEngineBtn() { Open(); }
  void ShowNextEngine() { ShowNext(); }
  void ShowPerviousEngine() { ShowPrevious(); }
  void BuyEngine();
  void CheckLockedEngine() { Refresh(); }
  void AddEngineToCar() { Close(); }
  void BackToMainMenu() { Close(); }

 protected:
  Levels levels() override { return {carEngines, engineIndex, enginePrice}; }
};

class GearBoxManager final : public UpgradeShop {
 public:
  GearBoxManager() : UpgradeShop(stored::UpgradeKind::Gear) { refreshLater_ = true; }
  GearBoxManager(const GearBoxManager&) = default;

  std::vector<engine::Ref<engine::GameObject>> gearBoxed;
  int gearIndex = 0;
  engine::Ref<engine::Text> gearPrice;

  void GearBoxBtn() { Open(); }
  void ShowNextGearBox() { ShowNext(); }
  void ShowPerviousGearBox() { ShowPrevious(); }
  void BuyGearBox() { Buy(); }
  void CheckLockedGearBox() { Refresh(); }
  void AddGearBoxToCar() { Close(); }
  void BackToMainMenu() { Close(); }
  void Temp() { Refresh(); }

 protected:
  Levels levels() override { return {gearBoxed, gearIndex, gearPrice}; }
};

class NitroManager final : public UpgradeShop {
 public:
  NitroManager() : UpgradeShop(stored::UpgradeKind::Nitro) { refreshLater_ = true; }
  NitroManager(const NitroManager&) = default;

  std::vector<engine::Ref<engine::GameObject>> nitroModel;
  int nitroIndex = 0;
  engine::Ref<engine::Text> gearPrice;

  void NitroBtn() { Open(); }
  void ShowNextNitro() { ShowNext(); }
  void ShowPerviousNitro() { ShowPrevious(); }
  void BuyNitro() { Buy(); }
  void CheckLockedNitro() { Refresh(); }
  void AddNitroToCar() { Close(); }
  void BackToMainMenu() { Close(); }
  void Temp() { Refresh(); }

 protected:
  Levels levels() override { return {nitroModel, nitroIndex, gearPrice}; }
};

}  // namespace game
