// UpgradeTuningToggle: the switch beside each upgrade shop's levels that lets
// the levels bought for a car tune it in races ("UpgradesTuneCar",
// src/vehicles/upgrade_tuning.h). The three shops each show one; all show the
// stored setting whenever their shop opens, and a flip stores it at once.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Toggle;
}

namespace game {

class UpgradeTuningToggle final : public engine::Behaviour {
 public:
  UpgradeTuningToggle() = default;
  UpgradeTuningToggle(const UpgradeTuningToggle&) = default;

  // The switch; set by the scene. Left empty, the component does nothing.
  engine::Ref<engine::Toggle> toggle;

  // The line shown beside the switch.
  static constexpr char kExplanation[] = "Bought levels tune this car in races";

  // Shows the stored setting on the switch without storing anything.
  void Refresh();

 protected:
  void Awake() override;
  void OnEnable() override;
};

}  // namespace game
