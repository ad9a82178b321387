// Names of the pad axes and of the named pad buttons.
#include "engine/input/game_pad.h"

#include "engine/input/key_code.h"

#include <array>

namespace engine {
namespace {

// Translates pad axes and named buttons to text and back through two tables indexed by enum value.
// Name lookups check the range and index directly, while parsing scans the same table, so both
// directions agree. Table order must therefore follow the enums.
constexpr std::array<std::string_view, kPadAxisCount> kAxisNames = {
    "LeftX", "LeftY", "RightX", "RightY", "TriggerLeft", "TriggerRight",
};

constexpr std::array<std::string_view, kNamedPadButtonCount> kButtonNames = {
    "A",     "B",         "X",          "Y",      "LB",       "RB",       "Back",
    "Start", "LeftStick", "RightStick", "DPadUp", "DPadDown", "DPadLeft", "DPadRight",
};

// These stop the build when a count and its last enumerator drift apart, but they don't check the
// order of the names.
static_assert(static_cast<int>(PadAxis::TriggerRight) + 1 == kPadAxisCount);
static_assert(static_cast<int>(PadButton::DPadRight) + 1 == kNamedPadButtonCount);
// Both ends belong to the range, hence the + 1.
static_assert(static_cast<int>(KeyCode::JoystickButton19) -
                  static_cast<int>(KeyCode::JoystickButton0) + 1 ==
              kPadButtonCount);

}  // namespace

std::string_view PadAxisName(PadAxis axis) {
  const int index = static_cast<int>(axis);
  // A cast can produce a value outside the enum, which gets an empty name.
  if (index < 0 || index >= kPadAxisCount) return "";
  return kAxisNames[static_cast<size_t>(index)];
}

std::optional<PadAxis> ParsePadAxis(std::string_view name) {
  for (int i = 0; i < kPadAxisCount; ++i) {
    // The match is exact, including case: "LeftX" parses, "leftx" gives nullopt.
    if (kAxisNames[static_cast<size_t>(i)] == name) return static_cast<PadAxis>(i);
  }
  return std::nullopt;
}

bool IsTrigger(PadAxis axis) {
  return axis == PadAxis::TriggerLeft || axis == PadAxis::TriggerRight;
}

std::string_view PadButtonName(PadButton button) {
  const int index = static_cast<int>(button);
  if (index < 0 || index >= kNamedPadButtonCount) return "";
  return kButtonNames[static_cast<size_t>(index)];
}

std::optional<PadButton> ParsePadButton(std::string_view name) {
  for (int i = 0; i < kNamedPadButtonCount; ++i) {
    if (kButtonNames[static_cast<size_t>(i)] == name) return static_cast<PadButton>(i);
  }
  return std::nullopt;
}

}  // namespace engine
