// SettingController: the settings screen's choice of on-screen steering for
// the second car package's cars: a steering wheel, left/right buttons, or
// tilt. The wheel and the buttons are kept ("GameControls") and highlighted;
// tilt holds only until the game closes, and the next start of the screen
// (or of the game) goes back to the kept choice.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace game {

class SettingController : public engine::Behaviour {
 public:
  SettingController() = default;
  SettingController(const SettingController&) = default;

  // Highlights of the steering-wheel and the buttons option.
  engine::Ref<engine::GameObject> streeingGlow;
  engine::Ref<engine::GameObject> buttonsGlow;

  // Keeps "Steering", highlights the wheel, and the package steers by it.
  void StreeingControls();
  // Keeps "Buttons", highlights the buttons, and the package steers by them.
  void ButtonControls();
  // The package steers by tilting for this run; nothing kept, no highlight.
  void TiltControls();

  // The kept choice given to the package without storing anything: the wheel
  // for "Steering", else the buttons. The game does it once at start-up, so
  // a race entered without opening the settings steers as they would show.
  static void ApplyStoredChoice();

 protected:
  // Applies the kept choice ("Steering", else buttons, which an unset choice
  // becomes).
  void Start() override;
};

}  // namespace game
