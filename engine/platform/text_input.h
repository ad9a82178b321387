// Text typed by the player (with the keyboard layout and input method applied),
// for text fields. Key presses themselves are read through Input.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class TextInput {
 public:
  // Text typed since the last Take, UTF-8; taking empties it. The UI takes it
  // once per frame and hands it to the focused text field.
  static std::string Take();
  // Adds text as if typed (the window's events, tests and scenarios).
  static void Type(std::string_view text);
  // Asks for text events (and a phone's on-screen keyboard) while a text field
  // is being edited; the window applies it.
  static void SetActive(bool active);
  static bool active();
  // Drops pending text and switches text input off (tests).
  static void Reset();
};

}  // namespace engine
