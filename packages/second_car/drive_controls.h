// The second car package's on-screen controls: touch buttons with a pressed
// flag (pedals, steering buttons, handbrake, boost) and a steering wheel.
// They register themselves while enabled; the controller reads them for the
// player. Game UI code sets `pressed` and `value`.
#pragma once

#include <vector>

#include "engine/core/component.h"

namespace secondcar {

class DriveTouchButton : public engine::Behaviour {
 public:
  enum class Action { Gas = 0, Brake = 1, SteerLeft = 2, SteerRight = 3, Handbrake = 4, Nitro = 5 };

  Action action = Action::Gas;
  bool pressed = false;       // held by a finger (or raised by game code)

  // Enabled buttons, in the order they were enabled.
  static const std::vector<DriveTouchButton*>& all();
  // True when an enabled button of this action is pressed.
  static bool AnyPressed(Action action);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

class TouchSteeringWheel : public engine::Behaviour {
 public:
  float value = 0.0f;         // -1 (full left) .. 1 (full right)

  // The first enabled wheel, or null.
  static TouchSteeringWheel* active();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace secondcar
