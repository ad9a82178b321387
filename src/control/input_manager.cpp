// The input map's registration.
#include "src/control/input_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "src/control/control_bindings.h"
#include "src/control/second_car_controls.h"

namespace game {

engine::Ref<InputManager> InputManager::instance;

void InputManager::Awake() {
  instance = this;
  // The player's own keys and pad buttons, as the settings keep them.
  ControlBindings::ApplyTo(*this);
  ShareWithSecondCar(*this);
  if (dontDestroyOnLoad) engine::DontDestroyOnLoad(gameObject()->transform()->root()->gameObject());
}

void InputManager::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

}  // namespace game
