// TouchSettingsPanel: the settings screen of the on-screen controls. It
// keeps whether desktop races use them ("TouchControls"), how cars and the
// motorbike steer by touch ("MobileControlType": the arrow buttons or tilt),
// and says how the steering-wheel cars steer now (their choice is the
// SettingController's beside it).
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class Text;
class Toggle;
}  // namespace engine

namespace game {

class TouchSettingsPanel final : public engine::Behaviour {
 public:
  TouchSettingsPanel() = default;
  TouchSettingsPanel(const TouchSettingsPanel&) = default;

  engine::Ref<engine::Toggle> useOnDesktop;
  // Highlights of the two steering kinds of cars and the motorbike.
  engine::Ref<engine::GameObject> touchGlow;
  engine::Ref<engine::GameObject> tiltGlow;
  // Says how the steering-wheel cars steer now.
  engine::Ref<engine::Text> wheelCarsNow;

  // Keeps "Touch": steering by the left and right buttons.
  void TouchSteering();
  // Keeps "Tilt": steering by tilting the phone.
  void TiltSteering();
  // Shows the kept choices (storing nothing).
  void Refresh();

 protected:
  void Awake() override;
  void OnEnable() override;
  // The steering-wheel cars' line follows the choice made beside it.
  void Update() override;
};

}  // namespace game
