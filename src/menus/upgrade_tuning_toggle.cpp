// The upgrade shops' tuning switch.
#include "src/menus/upgrade_tuning_toggle.h"

#include "engine/ui/toggle.h"
#include "src/vehicles/upgrade_tuning.h"

namespace game {

void UpgradeTuningToggle::Awake() {
  if (toggle) toggle->onValueChanged.AddListener([](bool on) { SetUpgradesTuneCar(on); });
}

// Another shop's switch may have changed the setting since this one showed it.
void UpgradeTuningToggle::OnEnable() { Refresh(); }

void UpgradeTuningToggle::Refresh() {
  if (toggle) toggle->SetIsOnWithoutNotify(UpgradesTuneCar());
}

}  // namespace game
