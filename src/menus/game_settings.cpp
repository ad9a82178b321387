// Storing and applying the settings panel's choices.
#include "src/menus/game_settings.h"

#include <algorithm>
#include <cmath>
#include <variant>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/input_settings.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/canvas.h"
#include "src/control/control_bindings.h"
#include "src/menus/stored_keys.h"

namespace game {
namespace {

// Keeps the settings choices in stored keys and passes those with an immediate effect to the
// window, input table, canvases or frame loop. Getters map bad stored data to an allowed value.
// For the pad and the interface scale, setters store first and an Apply method then reads the keys
// back, so start-up and a live change take the same path. Besides the stored keys, the state kept
// here is the frame-cap handler, a function-local static created on first use.
std::function<void(std::optional<int>)>& FrameCapHandler() {
  static std::function<void(std::optional<int>)> handler;
  return handler;
}

// A stored float kept within [lo, hi]; anything else is reported and read as
// the nearest allowed value (a value that is no number: the default).
float Checked(const stored::FloatKey& key, float lo, float hi) {
  const float value = key.Get();
  // Has to precede the range test, because NaN compares false with both bounds and would pass as
  // in range. Infinity also ends here and reads as the default, while a stored volume of 1.5 goes
  // on to be read as 1.
  if (!std::isfinite(value)) {
    engine::Log::Warning("The stored \"" + key.name() + "\" is no number: using " +
                         std::to_string(key.readDefault()));
    return key.readDefault();
  }
  if (value < lo || value > hi) {
    const float kept = std::clamp(value, lo, hi);
    engine::Log::Warning("The stored \"" + key.name() + "\" is out of range: using " +
                         std::to_string(kept));
    return kept;
  }
  return value;
}

// A stored int that must be one of the values `allowed` accepts; absent reads
// the default quietly, anything else (another type, out of range) is reported
// and read as the default.
template <class Allowed>
int CheckedInt(const stored::IntKey& key, Allowed allowed, const char* what) {
  // Reads the raw preference instead of key.Get(), so that an absent key can be told from one of
  // the wrong type: the first is normal and stays quiet, the second is logged.
  const std::optional<engine::PrefValue> value = engine::Prefs::Get(key.name());
  if (!value) return key.readDefault();
  if (!std::holds_alternative<int>(*value)) {
    engine::Log::Warning("The stored \"" + key.name() + "\" is no whole number: using " +
                         std::to_string(key.readDefault()));
    return key.readDefault();
  }
  const int stored = std::get<int>(*value);
  if (!allowed(stored)) {
    engine::Log::Warning("The stored \"" + key.name() + "\" is not " + what + ": using " +
                         std::to_string(key.readDefault()));
    return key.readDefault();
  }
  return stored;
}

int CheckedFlag(const stored::IntKey& key) {
  return CheckedInt(key, [](int v) { return v == 0 || v == 1; }, "0 or 1");
}

void ApplyFullscreen(bool on) {
  // With no current window, nothing is applied and the choice just stays stored.
  if (engine::Window* window = engine::Window::Current()) window->SetFullscreen(on);
}

void ApplyVSync(engine::VSyncMode mode) {
  if (engine::Window* window = engine::Window::Current()) window->SetVSync(mode);
}

}  // namespace

bool GameSettings::Fullscreen() { return stored::DisplayFullscreen.Get() == 1; }

engine::VSyncMode GameSettings::VSync() {
  const std::string name = stored::DisplayVSync.Get();
  if (auto mode = engine::ParseVSyncMode(name)) return *mode;
  engine::Log::Warning("The stored \"" + stored::DisplayVSync.name() +
                       "\" is no vsync mode: using on");
  return engine::VSyncMode::On;
}

std::optional<int> GameSettings::MaxFps() {
  // An absent key is itself a choice, the display's rate, and 0 is another, no limit. A value
  // outside 0..kMaxFpsLimit is treated like an absent one.
  if (!stored::MaxFps.Has()) return std::nullopt;
  const int fps = stored::MaxFps.Get();
  if (fps < 0 || fps > stored::kMaxFpsLimit) return std::nullopt;  // the app reports it
  return fps;
}

float GameSettings::PadSensitivity() {
  return Checked(stored::PadSteerSensitivity, kMinPadSensitivity, kMaxPadSensitivity);
}

float GameSettings::PadDeadZone() { return Checked(stored::PadDeadZone, 0.0f, kMaxPadDeadZone); }

float GameSettings::SoundsVolume() { return Checked(stored::SoundsVolume, 0.0f, 1.0f); }

bool GameSettings::PauseOnFocusLoss() { return stored::PauseOnFocusLoss.Get() != 0; }

bool GameSettings::AutoAcceleration() {
  return stored::AutoAcceleration.Get() == stored::kAutoAccelerationOn;
}

bool GameSettings::PadRumble() { return CheckedFlag(stored::PadRumble) == 1; }

int GameSettings::InterfaceScalePercent() {
  return CheckedInt(
      stored::InterfaceScale,
      [](int v) { return v >= kMinInterfaceScale && v <= kMaxInterfaceScale; }, "within 80..150");
}

bool GameSettings::ColourSafeHud() { return CheckedFlag(stored::ColourSafeHud) == 1; }

void GameSettings::SetFullscreen(bool on) {
  stored::DisplayFullscreen.Set(on ? 1 : 0);
  ApplyFullscreen(on);
}

void GameSettings::SetVSync(engine::VSyncMode mode) {
  stored::DisplayVSync.Set(engine::VSyncModeName(mode));
  ApplyVSync(mode);
}

void GameSettings::SetMaxFps(std::optional<int> fps) {
  if (fps)
    stored::MaxFps.Set(std::clamp(*fps, 0, stored::kMaxFpsLimit));
  else
    stored::MaxFps.Delete();
  // Hands over the value read back through MaxFps(), so the handler gets the clamped number that
  // was stored. Without an installed handler the choice is only stored.
  if (FrameCapHandler()) FrameCapHandler()(MaxFps());
}

void GameSettings::SetPadSensitivity(float sensitivity) {
  stored::PadSteerSensitivity.Set(std::clamp(sensitivity, kMinPadSensitivity, kMaxPadSensitivity));
  // Must follow the Set above, because ApplyPadSteering takes both numbers from the stored keys.
  ApplyPadSteering();
}

void GameSettings::SetPadDeadZone(float deadZone) {
  stored::PadDeadZone.Set(std::clamp(deadZone, 0.0f, kMaxPadDeadZone));
  ApplyPadSteering();
}

void GameSettings::SetPauseOnFocusLoss(bool on) { stored::PauseOnFocusLoss.Set(on ? 1 : 0); }

void GameSettings::SetAutoAcceleration(bool on) {
  stored::AutoAcceleration.Set(on ? stored::kAutoAccelerationOn : stored::kAutoAccelerationOff);
}

void GameSettings::SetPadRumble(bool on) {
  stored::PadRumble.Set(on ? 1 : 0);
  // Ends a rumble already running, instead of only preventing later ones.
  if (!on) engine::Input::StopPadRumble();
}

void GameSettings::SetInterfaceScalePercent(int percent) {
  stored::InterfaceScale.Set(std::clamp(percent, kMinInterfaceScale, kMaxInterfaceScale));
  ApplyInterfaceScale();
}

void GameSettings::SetColourSafeHud(bool on) { stored::ColourSafeHud.Set(on ? 1 : 0); }

void GameSettings::ApplyInterfaceScale() {
  // Percent becomes a factor: 120 gives 1.2. A stored value outside 80..150 reads as the key's
  // default, not as the nearest bound.
  engine::Canvas::SetInterfaceScale(float(InterfaceScalePercent()) / 100.0f);
}

void GameSettings::SetFrameCapHandler(std::function<void(std::optional<int>)> handler) {
  FrameCapHandler() = std::move(handler);
}

void GameSettings::ApplyPadSteering() {
  engine::InputSettings table = engine::Input::settings();
  const float sensitivity = PadSensitivity();
  const float deadZone = PadDeadZone();
  bool changed = false;
  for (engine::AxisDefinition& axis : table.axes) {
    if (axis.name != kPadSteeringAxis || axis.kind != engine::AxisKind::Pad) continue;
    // Compared before the two assignments, which would otherwise hide the difference. The flag
    // accumulates, so one differing axis is enough to hand the edited copy back; with none, the
    // input system is left alone.
    changed = changed || axis.sensitivity != sensitivity || axis.deadZone != deadZone;
    axis.sensitivity = sensitivity;
    axis.deadZone = deadZone;
  }
  if (changed) engine::Input::SetSettings(std::move(table));
}

void GameSettings::ApplyStored(bool displayFromCommandLine, bool vsyncFromCommandLine) {
  if (!displayFromCommandLine && stored::DisplayFullscreen.Has()) ApplyFullscreen(Fullscreen());
  if (!vsyncFromCommandLine && stored::DisplayVSync.Has()) ApplyVSync(VSync());
  ControlBindings::ApplyToInputTable();
  ApplyPadSteering();
  ApplyInterfaceScale();
}

const std::vector<std::optional<int>>& GameSettings::FrameCapChoices() {
  // The empty entry and 0 are separate choices: the first follows the display, the second removes
  // the cap. FrameCapText tests for the empty one first, since it must not be dereferenced.
  static const std::vector<std::optional<int>> choices = {std::nullopt, 30, 60, 120, 144, 0};
  return choices;
}

std::string GameSettings::FrameCapText(std::optional<int> fps) {
  if (!fps) return "Display";
  if (*fps == 0) return "No limit";
  return std::to_string(*fps) + " fps";
}

}  // namespace game
