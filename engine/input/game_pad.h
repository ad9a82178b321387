// The game pad model every backend reports in: six axes and twenty buttons of
// the first pad, with one fixed layout whatever the hardware calls them.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

// Pad axes. Sticks read -1..1 with right = +1 on X and up = +1 on Y (a backend
// whose hardware reports down as positive flips Y before handing it over);
// triggers read 0 (released) .. 1 (fully pulled). Values are as the device
// gives them: the dead zone is applied by the virtual axes, not here.
enum class PadAxis : int { LeftX = 0, LeftY, RightX, RightY, TriggerLeft, TriggerRight };

inline constexpr int kPadAxisCount = 6;

// Button numbers of the fixed layout (also KeyCode::JoystickButton0 + number):
//   0 A (bottom face button)   1 B (right)   2 X (left)   3 Y (top)
//   4 LB (left shoulder)       5 RB (right shoulder)
//   6 Back                     7 Start
//   8 LeftStick (click)        9 RightStick (click)
//   10 DPadUp  11 DPadDown  12 DPadLeft  13 DPadRight
//   14..19 unnamed extras (guide, paddles, ...), numbered in the device's order.
// clang-format off
enum class PadButton : int {
  A = 0, B, X, Y, LB, RB, Back, Start, LeftStick, RightStick,
  DPadUp, DPadDown, DPadLeft, DPadRight,
};
// clang-format on

inline constexpr int kPadButtonCount = 20;
// Number of buttons that have a PadButton name (0..13).
inline constexpr int kNamedPadButtonCount = 14;

// "LeftX", "LeftY", "RightX", "RightY", "TriggerLeft", "TriggerRight".
std::string_view PadAxisName(PadAxis axis);
// The axis with exactly that name; nullopt otherwise.
std::optional<PadAxis> ParsePadAxis(std::string_view name);

// True for the two triggers, whose range is 0..1 instead of -1..1.
bool IsTrigger(PadAxis axis);

// "A", "B", "X", "Y", "LB", "RB", "Back", "Start", "LeftStick", "RightStick",
// "DPadUp", "DPadDown", "DPadLeft", "DPadRight".
std::string_view PadButtonName(PadButton button);
// The named button with exactly that name; nullopt otherwise.
std::optional<PadButton> ParsePadButton(std::string_view name);

}  // namespace engine
