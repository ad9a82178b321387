// The input map's names handed to the second car package.
#include "src/control/second_car_controls.h"

#include "packages/second_car/second_car_settings.h"
#include "src/control/input_manager.h"

namespace game {

// Points the second car package's shared control names at those of the race's input map. The
// keyboard gives one vertical axis, the pad separate axes for throttle and brake. Nitro, camera,
// pause and respawn names are not passed on.
void ShareWithSecondCar(const InputManager& map) {
  secondcar::PlayerControlNames& names = secondcar::SecondCarSettings::controls;
  const InputManager::KeyboardInput& k = map.keyboardInput;
  const InputManager::XboxControllerInput& x = map.xboxControllerInput;
  names.verticalAxis = k.verticalAxis;
  names.horizontalAxis = k.horizontalAxis;
  names.handbrakeAxis = k.handbrakeAxis;
  names.padThrottleAxis = x.verticalAxis;
  names.padBrakeAxis = x.negativeVerticalAxis;
  names.padSteerAxis = x.horizontalAxis;
  names.padHandbrakeButton = x.handbrakeButton;
}

}  // namespace game
