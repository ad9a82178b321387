// The settings panel's choices: each is stored through the registry of
// stored keys and applied at once — the window's fullscreen and vsync, the
// frame-rate cap (through the handler the app installs), the pad's steering
// sensitivity and dead zone (the input table's pad steering axis), and the
// pause on focus loss (read by the race when it loses the focus).
//
// Stored values out of range are reported in the log and read as the
// nearest allowed value (or the default), never applied as they are.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/platform/window.h"

namespace game {

class GameSettings {
 public:
  GameSettings() = delete;

  // Ranges of the pad's steering stick.
  static constexpr float kMinPadSensitivity = 0.5f;
  static constexpr float kMaxPadSensitivity = 2.0f;
  static constexpr float kMaxPadDeadZone = 0.6f;
  // The input table's axis the player's pad steers with.
  static constexpr char kPadSteeringAxis[] = "LeftAnalogHorizontal";
  // The interface scale in percent, and the step the settings take.
  static constexpr int kMinInterfaceScale = 80;
  static constexpr int kMaxInterfaceScale = 150;
  static constexpr int kInterfaceScaleStep = 10;

  // ---- Reading (stored value, checked) -------------------------------------------
  static bool Fullscreen();
  static engine::VSyncMode VSync();
  // Frames a second, 0 for no limit, nothing for the display's rate.
  static std::optional<int> MaxFps();
  static float PadSensitivity();
  static float PadDeadZone();
  static bool PauseOnFocusLoss();
  // The music and sound volume, 0..1 ("SoundsVolume").
  static float SoundsVolume();
  static bool AutoAcceleration();
  static bool PadRumble();
  // 80..150.
  static int InterfaceScalePercent();
  static bool ColourSafeHud();

  // ---- Storing and applying ------------------------------------------------------
  static void SetFullscreen(bool on);
  static void SetVSync(engine::VSyncMode mode);
  // Nothing: the display's refresh rate.
  static void SetMaxFps(std::optional<int> fps);
  static void SetPadSensitivity(float sensitivity);
  static void SetPadDeadZone(float deadZone);
  static void SetPauseOnFocusLoss(bool on);
  static void SetAutoAcceleration(bool on);
  static void SetPadRumble(bool on);
  // Clamped to 80..150 and applied to every canvas at once.
  static void SetInterfaceScalePercent(int percent);
  static void SetColourSafeHud(bool on);

  // Gives the canvases the stored interface scale.
  static void ApplyInterfaceScale();

  // The frame-rate cap lives in the app's loop: it installs a handler that
  // takes the new cap (nothing: the display's rate). Empty removes it.
  static void SetFrameCapHandler(std::function<void(std::optional<int>)> handler);

  // Gives the input table's pad steering axis the stored sensitivity and
  // dead zone (after the table is set up, and whenever they change).
  static void ApplyPadSteering();
  // At start-up, once the stored preferences are open: the stored window
  // choices unless the command line made them (`displayFromCommandLine`,
  // `vsyncFromCommandLine`), the player's keys and pad buttons, the pad's
  // steering and the interface scale.
  static void ApplyStored(bool displayFromCommandLine, bool vsyncFromCommandLine);

  // The frame-rate cap choices the settings panel steps through, in order
  // (nothing: the display's rate).
  static const std::vector<std::optional<int>>& FrameCapChoices();
  // "Display", "No limit" or "60 fps".
  static std::string FrameCapText(std::optional<int> fps);
};

}  // namespace game
