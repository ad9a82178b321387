// The tilt panel's turning phone.
#include "src/control/tilt_gauge.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "packages/second_car/second_car_settings.h"

namespace game {

// Each frame matches the optional object's visibility to the package's current control kind, then
// turns the phone by the current sideways tilt.
void TiltGauge::Update() {
  if (engine::GameObject* shown = onlyWhileGyro.get()) {
    const bool gyro = secondcar::SecondCarSettings::mobileControls == secondcar::MobileControlKind::Gyro;
    if (shown->activeSelf() != gyro) shown->SetActive(gyro);
  }
  if (engine::RectTransform* p = phone.get()) {
    engine::Vector3 angles = p->transform()->localEulerAngles();
    // Only z changes, and a positive x tilt turns it negative: 0.5 g at 60 degrees per g gives
    // -30, while 2 g stops at -90.
    angles.z = -std::clamp(engine::Input::acceleration().x * degreesPerG, -90.0f, 90.0f);
    p->transform()->SetLocalEulerAngles(angles);
  }
}

}  // namespace game
