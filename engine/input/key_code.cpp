// Names of the physical keys, in KeyCode order.
#include "engine/input/key_code.h"

#include "engine/input/game_pad.h"

#include <array>

namespace engine {
namespace {

// clang-format off
constexpr std::array<std::string_view, kKeyCodeCount> kKeyNames = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4",
    "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "Space", "Return", "Escape", "Tab", "Backspace", "Delete",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "Mouse0", "Mouse1", "Mouse2",
    "JoystickButton0", "JoystickButton1", "JoystickButton2", "JoystickButton3",
    "JoystickButton4", "JoystickButton5", "JoystickButton6", "JoystickButton7",
    "JoystickButton8", "JoystickButton9", "JoystickButton10", "JoystickButton11",
    "JoystickButton12", "JoystickButton13", "JoystickButton14", "JoystickButton15",
    "JoystickButton16", "JoystickButton17", "JoystickButton18", "JoystickButton19",
};
// clang-format on

// A name missing from the table would shift every later one; catch it here.
static_assert(kKeyNames.back() == "JoystickButton19");
// A name left out would leave the last slot as an empty view, which the check above catches. This
// check and the next pin two inner positions, so an omission made up for by an extra name further
// on does not slip through unnoticed.
static_assert(kKeyNames[static_cast<int>(KeyCode::Mouse0)] == "Mouse0");
static_assert(kKeyNames[static_cast<int>(KeyCode::Space)] == "Space");

}  // namespace

// Any int can be cast to KeyCode, so the index is checked before the table is read. An
// out-of-range value gives the same text as KeyCode::None. The view points at a string literal and
// stays valid for the whole run.
std::string_view KeyCodeName(KeyCode key) {
  const int index = static_cast<int>(key);
  if (index < 0 || index >= kKeyCodeCount) return "None";
  return kKeyNames[static_cast<size_t>(index)];
}

// The position of the matching name is the key's value. "None" parses successfully to
// KeyCode::None, so callers must tell that apart from nullopt.
std::optional<KeyCode> ParseKeyCode(std::string_view name) {
  for (int i = 0; i < kKeyCodeCount; ++i) {
    if (kKeyNames[static_cast<size_t>(i)] == name) return static_cast<KeyCode>(i);
  }
  return std::nullopt;
}

KeyCode MouseButtonKey(int button) {
  if (button < 0 || button >= kMouseButtonCount) return KeyCode::None;
  // Relies on the mouse keys being adjacent in the enum: button 2 gives Mouse0 + 2, which is
  // Mouse2.
  return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button);
}

KeyCode JoystickButtonKey(int button) {
  if (button < 0 || button >= kPadButtonCount) return KeyCode::None;
  return static_cast<KeyCode>(static_cast<int>(KeyCode::JoystickButton0) + button);
}

}  // namespace engine
