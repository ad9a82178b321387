// The settings screen's widgets and what each stores.
#include "src/menus/settings_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/platform/window.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "src/menus/game_settings.h"

namespace game {
namespace {

// Ties the settings widgets to GameSettings in both directions. Awake attaches listeners that pass
// a user's change to its setter, OnEnable runs Refresh to copy the choices back onto the widgets,
// and ShowValues writes the value labels. The panel keeps no settings of its own, so Refresh is
// what brings in changes made elsewhere.
std::string Number(float value, const char* format) {
  char text[32];
  std::snprintf(text, sizeof text, format, double(value));
  return text;
}

}  // namespace

// Listeners are attached here and not in OnEnable, which runs at each opening and would add
// another copy of them.
void SettingsPanel::Awake() {
  if (autoAcceleration)
    autoAcceleration->onValueChanged.AddListener(
        [](bool on) { GameSettings::SetAutoAcceleration(on); });
  if (fullscreen)
    fullscreen->onValueChanged.AddListener([](bool on) { GameSettings::SetFullscreen(on); });
  if (vsync)
    vsync->onValueChanged.AddListener([](bool on) {
      GameSettings::SetVSync(on ? engine::VSyncMode::On : engine::VSyncMode::Off);
    });
  if (pauseOnFocusLoss)
    pauseOnFocusLoss->onValueChanged.AddListener(
        [](bool on) { GameSettings::SetPauseOnFocusLoss(on); });
  if (frameCap) frameCap->onClick.AddListener([this] { NextFrameCap(); });
  if (padSensitivity)
    padSensitivity->onValueChanged.AddListener([this](float v) {
      GameSettings::SetPadSensitivity(v);
      ShowValues();
    });
  if (padDeadZone)
    padDeadZone->onValueChanged.AddListener([this](float v) {
      GameSettings::SetPadDeadZone(v);
      ShowValues();
    });
  if (padRumble) padRumble->onValueChanged.AddListener([](bool on) { GameSettings::SetPadRumble(on); });
  if (interfaceScale)
    interfaceScale->onValueChanged.AddListener([this](float steps) {
      // The slider counts steps: position 12 with a step of 10 stores 120 percent. Rounding comes
      // before the multiplication, so the result is a whole number of steps.
      GameSettings::SetInterfaceScalePercent(int(std::lround(steps)) * GameSettings::kInterfaceScaleStep);
      ShowValues();
    });
  if (colourSafeHud)
    colourSafeHud->onValueChanged.AddListener([](bool on) { GameSettings::SetColourSafeHud(on); });
}

void SettingsPanel::OnEnable() { Refresh(); }

// Uses the WithoutNotify setters because a notifying one could run the Awake listeners and store
// what was only being shown.
void SettingsPanel::Refresh() {
  if (autoAcceleration) autoAcceleration->SetIsOnWithoutNotify(GameSettings::AutoAcceleration());
  // Alt+Enter switches the window without storing anything: the box shows the
  // window as it is.
  const engine::Window* window = engine::Window::Current();
  if (fullscreen)
    fullscreen->SetIsOnWithoutNotify(window ? window->fullscreen() : GameSettings::Fullscreen());
  // Any mode but Off ticks the box, while its listener stores just On or Off. An adaptive choice
  // therefore survives being shown, but not a user's untick and tick.
  if (vsync) vsync->SetIsOnWithoutNotify(GameSettings::VSync() != engine::VSyncMode::Off);
  if (pauseOnFocusLoss) pauseOnFocusLoss->SetIsOnWithoutNotify(GameSettings::PauseOnFocusLoss());
  if (padSensitivity) {
    padSensitivity->minValue = GameSettings::kMinPadSensitivity;
    padSensitivity->maxValue = GameSettings::kMaxPadSensitivity;
    padSensitivity->SetValueWithoutNotify(GameSettings::PadSensitivity());
  }
  if (padDeadZone) {
    padDeadZone->minValue = 0.0f;
    padDeadZone->maxValue = GameSettings::kMaxPadDeadZone;
    padDeadZone->SetValueWithoutNotify(GameSettings::PadDeadZone());
  }
  if (padRumble) padRumble->SetIsOnWithoutNotify(GameSettings::PadRumble());
  if (interfaceScale) {
    constexpr int step = GameSettings::kInterfaceScaleStep;
    interfaceScale->wholeNumbers = true;
    interfaceScale->minValue = float(GameSettings::kMinInterfaceScale / step);
    interfaceScale->maxValue = float(GameSettings::kMaxInterfaceScale / step);
    // Divided as floats: 85 percent with a step of 10 gives 8.5, where integer division would give
    // 8.
    interfaceScale->SetValueWithoutNotify(float(GameSettings::InterfaceScalePercent()) / float(step));
  }
  if (colourSafeHud) colourSafeHud->SetIsOnWithoutNotify(GameSettings::ColourSafeHud());
  // Comes last because two of the labels read their slider's value, which must be set by then.
  ShowValues();
}

void SettingsPanel::ShowValues() {
  if (frameCapText) frameCapText->text = GameSettings::FrameCapText(GameSettings::MaxFps());
  if (padSensitivityText && padSensitivity)
    padSensitivityText->text = Number(padSensitivity->value(), "%.2fx");
  // Rounded because 0.19 times 100 may land just under 19 in floats, and cutting it would show
  // 18%.
  if (padDeadZoneText && padDeadZone)
    padDeadZoneText->text = std::to_string(int(std::lround(padDeadZone->value() * 100.0f))) + "%";
  // The stored scale (a value between two steps shows as it is).
  if (interfaceScaleText) interfaceScaleText->text = std::to_string(GameSettings::InterfaceScalePercent()) + "%";
}

void SettingsPanel::NextFrameCap() {
  const auto& choices = GameSettings::FrameCapChoices();
  const auto now = GameSettings::MaxFps();
  // With choices 30, 60 and 120, a current 60 moves to 120, and 120 wraps to 30. The test for the
  // end must come before at + 1, which is not valid on the end iterator. The list must hold at
  // least one choice.
  auto at = std::find(choices.begin(), choices.end(), now);
  // A stored cap that is none of the choices goes on to the first one.
  const auto next = (at == choices.end() || at + 1 == choices.end()) ? choices.begin() : at + 1;
  GameSettings::SetMaxFps(*next);
  ShowValues();
}

}  // namespace game
