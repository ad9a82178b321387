// The on-screen controls' settings.
#include "src/menus/touch_settings_panel.h"

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "packages/second_car/second_car_settings.h"
#include "src/core/scene_objects.h"
#include "src/menus/stored_keys.h"

namespace game {
namespace {

// Stores the player's touch choices and shows them again from storage. A steering button writes
// its key and then calls Refresh, which reads the keys back, so the glows follow what was kept and
// not the click. The steering-wheel cars' line comes from a static setting instead and is
// rewritten every frame.
const char* WheelCarsLine() {
  switch (secondcar::SecondCarSettings::mobileControls) {
    case secondcar::MobileControlKind::SteeringWheel: return "Steering now: the wheel";
    case secondcar::MobileControlKind::Gyro: return "Steering now: tilt (until the game closes)";
    case secondcar::MobileControlKind::TouchScreen: break;
  }
  return "Steering now: the buttons";
}

}  // namespace

void TouchSettingsPanel::Awake() {
  if (useOnDesktop)
    useOnDesktop->onValueChanged.AddListener([](bool on) { stored::TouchControls.Set(on ? 1 : 0); });
}

void TouchSettingsPanel::OnEnable() { Refresh(); }

void TouchSettingsPanel::Refresh() {
  // Setting it without notifying keeps the Awake listener from writing the key back. Only a stored
  // 1 shows as on.
  if (useOnDesktop) useOnDesktop->SetIsOnWithoutNotify(stored::TouchControls.Get() == 1);
  // Any stored value but tilt counts as touch, so the two glows are never lit together.
  const bool tilt = stored::MobileControlType.Get() == stored::kMobileControlTilt;
  SetActive(touchGlow, !tilt);
  SetActive(tiltGlow, tilt);
  Update();
}

void TouchSettingsPanel::TouchSteering() {
  stored::MobileControlType.Set(stored::kMobileControlTouch);
  Refresh();
}

void TouchSettingsPanel::TiltSteering() {
  stored::MobileControlType.Set(stored::kMobileControlTilt);
  Refresh();
}

void TouchSettingsPanel::Update() {
  if (engine::Text* t = wheelCarsNow.get()) t->text = WheelCarsLine();
}

}  // namespace game
