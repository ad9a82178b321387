// SettingsPanel: the main menu's settings screen. Each widget shows its
// stored choice whenever the panel opens and stores and applies a change at
// once (GameSettings); the music volume slider belongs to the main menu.
// Each screen of settings carries one with the widgets it shows (references
// left empty are skipped).
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class Slider;
class Text;
class Toggle;
}  // namespace engine

namespace game {

class SettingsPanel final : public engine::Behaviour {
 public:
  SettingsPanel() = default;
  SettingsPanel(const SettingsPanel&) = default;

  engine::Ref<engine::Toggle> autoAcceleration;
  engine::Ref<engine::Toggle> fullscreen;
  engine::Ref<engine::Toggle> vsync;
  engine::Ref<engine::Toggle> pauseOnFocusLoss;
  // Steps through the frame-cap choices; its label shows the one in use.
  engine::Ref<engine::Button> frameCap;
  engine::Ref<engine::Text> frameCapText;
  engine::Ref<engine::Slider> padSensitivity;
  engine::Ref<engine::Text> padSensitivityText;
  engine::Ref<engine::Slider> padDeadZone;
  engine::Ref<engine::Text> padDeadZoneText;
  engine::Ref<engine::Toggle> padRumble;
  // The interface scale in steps of ten percent (8 is 80 %, 15 is 150 %).
  engine::Ref<engine::Slider> interfaceScale;
  engine::Ref<engine::Text> interfaceScaleText;
  engine::Ref<engine::Toggle> colourSafeHud;

  // The next frame-cap choice (after the last: the first).
  void NextFrameCap();
  // Shows every stored choice on its widget (without storing anything).
  void Refresh();

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  void ShowValues();
};

}  // namespace game
