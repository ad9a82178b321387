// Physical keys, mouse buttons and the first game pad's buttons, all as one
// KeyCode so that held/down/up bookkeeping and bindings treat them alike.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

// Values are contiguous from None, so a KeyCode doubles as an array index.
// Mouse0 is the left button, Mouse1 the right, Mouse2 the middle one.
// JoystickButtonN is button N of the first game pad (layout in game_pad.h).
// clang-format off
enum class KeyCode : int {
  None = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M,
  N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  Space, Return, Escape, Tab, Backspace, Delete,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  Mouse0, Mouse1, Mouse2,
  JoystickButton0, JoystickButton1, JoystickButton2, JoystickButton3, JoystickButton4,
  JoystickButton5, JoystickButton6, JoystickButton7, JoystickButton8, JoystickButton9,
  JoystickButton10, JoystickButton11, JoystickButton12, JoystickButton13, JoystickButton14,
  JoystickButton15, JoystickButton16, JoystickButton17, JoystickButton18, JoystickButton19,
};
// clang-format on

// Number of KeyCode values, None included (size of per-key tables).
inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::JoystickButton19) + 1;
// Number of mouse buttons that have a KeyCode (Mouse0..Mouse2).
inline constexpr int kMouseButtonCount = 3;

// The key's name as scripts and settings write it: "A", "Alpha3", "F11",
// "LeftShift", "Return", "Mouse0", "JoystickButton3", "None".
std::string_view KeyCodeName(KeyCode key);

// The key with exactly that name (case matters); nullopt for anything else.
std::optional<KeyCode> ParseKeyCode(std::string_view name);

// KeyCode of mouse button `button` (0..2) or of pad button `button` (0..19);
// KeyCode::None when out of range.
KeyCode MouseButtonKey(int button);
KeyCode JoystickButtonKey(int button);

}  // namespace engine
