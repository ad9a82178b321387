// The table of virtual axes and buttons: each named reading the game asks
// Input for, and which keys, mouse motion or pad controls feed it.
//
// Rules of use:
// - Several definitions may share a name; the reading with the largest
//   magnitude wins (ties go to the definition listed first). A button of that
//   name is held while any of the definitions' button sources is held.
// - Key axes move toward their target (+1 positive key, -1 negative key, 0 both
//   or none) at `sensitivity` units/s and fall back to 0 at `gravity` units/s;
//   with `snap`, pressing the opposite direction first jumps to 0. The raw
//   reading is the target itself (-1, 0 or 1).
// - Pad axes read the stick or trigger directly: magnitudes up to `deadZone`
//   read 0 and the rest is rescaled so that full deflection still reads 1, then
//   multiplied by `sensitivity`. A pad button reads 1 while held. Raw = smoothed.
// - Mouse axes read this frame's mouse motion in pixels times `sensitivity`
//   (no clamp, no smoothing). Raw = smoothed.
// - `invert` negates the reading (and the raw reading) of any kind.
// - A definition's button sources are its positive key, its alternative positive
//   key and its pad button; negative keys only push the axis.
#pragma once

#include "engine/input/game_pad.h"
#include "engine/input/key_code.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Which device a definition reads.
enum class AxisKind { Key, Mouse, Pad };

// Which mouse reading a Mouse definition uses (ScrollWheel is the vertical wheel).
enum class MouseAxis { X, Y, ScrollWheel };

// One row of the table. Plain data: fill it with the factories below or with
// designated initialisers in declaration order.
struct AxisDefinition {
  std::string name;
  AxisKind kind = AxisKind::Key;
  KeyCode positiveKey = KeyCode::None;
  KeyCode negativeKey = KeyCode::None;
  KeyCode altPositiveKey = KeyCode::None;
  KeyCode altNegativeKey = KeyCode::None;
  // Pad kind: the stick or trigger read, if any.
  std::optional<PadAxis> padAxis;
  // Pad kind: a button (0..19) that reads 1 and counts as the button's source.
  std::optional<int> padButton;
  // Mouse kind: the motion read.
  MouseAxis mouseAxis = MouseAxis::X;
  // Key kind: units/s toward the target. Pad and mouse kinds: a multiplier.
  float sensitivity = 3.0f;
  // Key kind: units/s back to 0 once no key is held.
  float gravity = 3.0f;
  // Pad kind: magnitudes up to this read 0 (0..1).
  float deadZone = 0.0f;
  // Key kind: the opposite direction jumps to 0 before moving on.
  bool snap = true;
  bool invert = false;

  // A smoothed key axis: -1 on `negative` (or `altNegative`), +1 on `positive`
  // (or `altPositive`); sensitivity 3, gravity 3, snap on.
  static AxisDefinition Keys(std::string name, KeyCode negative, KeyCode positive,
                             KeyCode altNegative = KeyCode::None,
                             KeyCode altPositive = KeyCode::None);
  // A key that acts as a button: reads 0 or 1 at once (sensitivity and gravity
  // 1000, no snap).
  static AxisDefinition KeyButton(std::string name, KeyCode key);
  // A pad stick or trigger with dead zone kDefaultPadDeadZone, sensitivity 1.
  static AxisDefinition Pad(std::string name, PadAxis axis);
  // A pad button (0..19) read as a virtual button (and as an axis of 0 or 1).
  static AxisDefinition PadButtonInput(std::string name, int button);
  // Mouse motion times 0.1 per pixel.
  static AxisDefinition Mouse(std::string name, MouseAxis axis);
};

// Dead zone of the default pad axes: worn sticks rest well inside it.
inline constexpr float kDefaultPadDeadZone = 0.19f;

// The game's whole table. Start from Defaults() and add, remove or edit rows,
// then hand it to Input::SetSettings.
struct InputSettings {
  std::vector<AxisDefinition> axes;

  // The table the game reads by default:
  //   keys:  "Horizontal" (LeftArrow/RightArrow, A/D), "Vertical" (DownArrow/
  //          UpArrow, S/W), "Jump" (Space), "Mouse X", "Mouse Y";
  //   pad axes: "RT", "LT" (triggers 0..1), "LeftAnalogHorizontal",
  //          "LeftAnalogVertical", "RightAnalogHorizontal", "RightAnalogVertical",
  //          "Triggers" (right trigger positive, left trigger negative: two rows
  //          of that name, so holding both still reads non-zero);
  //   pad buttons: "A", "B", "X", "Y", "Start", "Back", "LB", "RB",
  //          "LeftAnalogueClick" (left stick click), "RightAnalogueClick".
  static InputSettings Defaults();

  // True when at least one row has this name.
  bool Defines(std::string_view name) const;
  // Distinct names in order of their first row.
  std::vector<std::string> Names() const;
  // Removes every row with this name; returns how many went.
  int Remove(std::string_view name);
};

}  // namespace engine
