// The settings screen's steering choice for the second car package.
#include "src/control/setting_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "packages/second_car/second_car_settings.h"
#include "src/core/scene_objects.h"
#include "src/menus/stored_keys.h"

namespace game {
namespace {

using secondcar::MobileControlKind;
using secondcar::SecondCarSettings;

}  // namespace

// Goes through the full choice methods, so the highlights and the package's setting both follow
// the kept value. Anything other than the steering value is stored again as buttons.
void SettingController::Start() {
  if (stored::GameControls.Get() == stored::kGameControlsSteering)
    StreeingControls();
  else
    ButtonControls();
}

void SettingController::StreeingControls() {
  stored::GameControls.Set(stored::kGameControlsSteering);
  // Both highlights are set on each choice, so the one lit before goes out.
  SetActive(streeingGlow, true);
  SetActive(buttonsGlow, false);
  engine::Log::Info("Controls are set to streeing");
  SecondCarSettings::mobileControls = MobileControlKind::SteeringWheel;
}

void SettingController::ButtonControls() {
  stored::GameControls.Set(stored::kGameControlsButtons);
  SetActive(streeingGlow, false);
  SetActive(buttonsGlow, true);
  SecondCarSettings::mobileControls = MobileControlKind::TouchScreen;
}

// The highlights are left alone, so the wheel or buttons option lit before stays lit while tilt
// steers.
void SettingController::TiltControls() {
  engine::Log::Info("Controls are set to tilt");
  SecondCarSettings::mobileControls = MobileControlKind::Gyro;
}

// Static and free of scene objects, so it works without a settings screen; it only reads the
// stored value.
void SettingController::ApplyStoredChoice() {
  SecondCarSettings::mobileControls = stored::GameControls.Get() == stored::kGameControlsSteering
                                          ? MobileControlKind::SteeringWheel
                                          : MobileControlKind::TouchScreen;
}

}  // namespace game
