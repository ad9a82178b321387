// Reading and operating the interface by object name, for scenario scripts
// and end-to-end tests: the text an object shows, whether it is active, and
// a click on it as real input (mouse events through the window, or the
// scripted input without one).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/vector.h"

namespace engine {

class GameObject;

class UiProbe {
 public:
  // The object named `name` (or a path "Parent/Child") in the active or
  // kept scenes, active or not; null when there is none.
  static GameObject* Find(std::string_view name);
  // The text it shows: its Text, its InputField's text, or the first Text
  // among its children; nullopt without any.
  static std::optional<std::string> TextOf(std::string_view name);
  // Whether it is active in the hierarchy (nullopt when there is no such object).
  static std::optional<bool> ActiveOf(std::string_view name);
  // Clicks the centre of the object's rectangle as the player would: mouse
  // events through the window when there is one, the scripted input backend
  // otherwise. The click lands during the next frame's input. Returns false
  // with `error` when the object is missing, inactive or has no rectangle.
  static bool Click(std::string_view name, std::string& error);
  // Where Click would press: the object's centre in screen pixels.
  static std::optional<Vector2> ScreenPoint(std::string_view name);
};

}  // namespace engine
