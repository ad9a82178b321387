// The in-race switch between steering wheel and buttons.
#include "src/control/swith_controlbtn.h"

#include "engine/core/game_object.h"
#include "packages/second_car/second_car_settings.h"
#include "src/core/scene_objects.h"
#include "src/menus/stored_keys.h"

namespace game {
namespace {

using secondcar::MobileControlKind;
using secondcar::SecondCarSettings;

}  // namespace

// Shows btns while the wheel is the kept choice and steering otherwise. It only reads that choice
// and leaves the package's setting alone.
void SwithControlbtn::Start() {
  const bool wheel = stored::GameControls.Get() == stored::kGameControlsSteering;
  SetActive(btns, wheel);
  SetActive(steering, !wheel);
}

void SwithControlbtn::SwithControl(int i) {
  // 0 picks the wheel, 1 the buttons; any other value returns before anything is stored or shown.
  if (i != 0 && i != 1) return;
  const bool wheel = i == 0;
  stored::GameControls.Set(wheel ? stored::kGameControlsSteering : stored::kGameControlsButtons);
  SetActive(btns, wheel);
  SetActive(steering, !wheel);
  // These two run opposite to the pair above: for 0, btns and steeringsMain are on, steering and
  // leftRightBtns off.
  SetActive(leftRightBtns, !wheel);
  SetActive(steeringsMain, wheel);
  SecondCarSettings::mobileControls = wheel ? MobileControlKind::SteeringWheel : MobileControlKind::TouchScreen;
}

}  // namespace game
