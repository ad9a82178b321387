// The player's choice of keys and pad buttons for the driving actions. Each
// action has a default (the keys and buttons the race has always had) and
// may be bound to another key and another pad button; the choices are kept
// in the stored preferences ("KeyBinding" / "PadBinding" + action) and
// applied to the engine's input table (the throttle, steering and handbrake
// axes) and to a race's input map when the race starts.
//
// Rules:
// - Binding a key (or pad button) that another action uses swaps the two, so
//   no key ever does two things and no action is left without a key.
// - The default throttle, brake and steering keys also have their WASD
//   alternatives; an alternative key is dropped while an action is bound to it.
// - On the pad, throttle and brake stay on the triggers and steering on the
//   left stick; a button bound to one of them works besides.
// - A stored choice that names no key or button is reported once and the
//   action's default is used.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/key_code.h"

namespace game {

class InputManager;

enum class DriveAction { Accelerate, Brake, Left, Right, Handbrake, Nitro, Respawn, Pause, Camera };
inline constexpr int kDriveActionCount = 9;
inline constexpr std::array<DriveAction, kDriveActionCount> kDriveActions = {
    DriveAction::Accelerate, DriveAction::Brake,     DriveAction::Left,
    DriveAction::Right,      DriveAction::Handbrake, DriveAction::Nitro,
    DriveAction::Respawn,    DriveAction::Pause,     DriveAction::Camera};

class ControlBindings {
 public:
  ControlBindings() = delete;

  // "Accelerate", ... (the stored keys' suffix).
  static std::string_view ActionName(DriveAction action);
  // What the settings show: "Accelerate", "Steer left", "Switch view", ...
  static std::string_view ActionLabel(DriveAction action);

  static engine::KeyCode DefaultKey(DriveAction action);
  // Nothing for the actions that live on a trigger or the stick.
  static std::optional<int> DefaultPadButton(DriveAction action);

  // The key and pad button in use (stored, else the default). A pad button
  // of nothing: the trigger or stick alone (or, for a button action whose
  // button was given away, no button at all).
  static engine::KeyCode Key(DriveAction action);
  static std::optional<int> PadButton(DriveAction action);

  // Store a new choice (swapping with the action that had it) and apply it
  // to the input table. Keys are keyboard keys only; pad buttons 0..19.
  static void BindKey(DriveAction action, engine::KeyCode key);
  static void BindPadButton(DriveAction action, int button);
  // Forgets every choice and applies the defaults.
  static void ResetToDefaults();

  // "Up", "Left Shift", "Return", "V", "3".
  static std::string KeyText(engine::KeyCode key);
  // "A", "Start", "RT", "Stick left", "None".
  static std::string PadText(DriveAction action);
  // True for the keys a driving action may take (letters, digits, arrows,
  // space, return, escape, tab, backspace, delete, shifts, controls, alts, F1..F12).
  static bool IsBindableKey(engine::KeyCode key);

  // The throttle, brake, steering and handbrake keys and the pad rows of the
  // engine's input table, from the choices (at start-up and after a change).
  static void ApplyToInputTable();
  // A race's input map: the nitro, respawn, pause and view keys and the pad's
  // button names the player chose (the map calls it when it is created;
  // what the player did not choose stays as the scene built it).
  static void ApplyTo(InputManager& map);
};

}  // namespace game
