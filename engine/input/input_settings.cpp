// The default table of virtual axes and buttons and its small helpers.
#include "engine/input/input_settings.h"

#include <algorithm>
#include <utility>

namespace engine {

// Sets only the keys and leaves rates and snap at the struct's defaults. Holding a negative key
// pulls the axis towards -1, a positive one towards 1.
AxisDefinition AxisDefinition::Keys(std::string name, KeyCode negative, KeyCode positive,
                                    KeyCode altNegative, KeyCode altPositive) {
  AxisDefinition d;
  d.name = std::move(name);
  d.kind = AxisKind::Key;
  d.negativeKey = negative;
  d.positiveKey = positive;
  d.altNegativeKey = altNegative;
  d.altPositiveKey = altPositive;
  return d;
}

AxisDefinition AxisDefinition::KeyButton(std::string name, KeyCode key) {
  AxisDefinition d;
  d.name = std::move(name);
  d.kind = AxisKind::Key;
  d.positiveKey = key;
  // Makes smoothing effectively instant: at 1/60 s the step is about 16.7, well over the 1 needed,
  // so GetAxis goes from 0 to 1 in one frame.
  d.sensitivity = 1000.0f;
  d.gravity = 1000.0f;
  d.snap = false;
  return d;
}

AxisDefinition AxisDefinition::Pad(std::string name, PadAxis axis) {
  AxisDefinition d;
  d.name = std::move(name);
  d.kind = AxisKind::Pad;
  d.padAxis = axis;
  d.sensitivity = 1.0f;
  // Also applies to triggers, so a light pull within the dead zone reads 0.
  d.deadZone = kDefaultPadDeadZone;
  d.snap = false;
  return d;
}

// Takes a plain number so that the unnamed extras 14..19 can be bound too. The number is not
// checked here; SetSettings removes one that is out of range.
AxisDefinition AxisDefinition::PadButtonInput(std::string name, int button) {
  AxisDefinition d;
  d.name = std::move(name);
  d.kind = AxisKind::Pad;
  d.padButton = button;
  d.sensitivity = 1.0f;
  d.snap = false;
  return d;
}

AxisDefinition AxisDefinition::Mouse(std::string name, MouseAxis axis) {
  AxisDefinition d;
  d.name = std::move(name);
  d.kind = AxisKind::Mouse;
  d.mouseAxis = axis;
  // Scales pixels down: a motion of 25 pixels in a frame reads 2.5.
  d.sensitivity = 0.1f;
  d.snap = false;
  return d;
}

// The table also serves as the initial state of Input, where it does not pass through SetSettings,
// so rates, dead zones and button numbers entered here must already be in range.
InputSettings InputSettings::Defaults() {
  using D = AxisDefinition;
  auto button = [](std::string name, PadButton b) {
    return D::PadButtonInput(std::move(name), static_cast<int>(b));
  };
  // The left trigger pulls the combined axis negative.
  D leftTrigger = D::Pad("Triggers", PadAxis::TriggerLeft);
  // Two rows share the name and the stronger pull wins; they are not added. Readings of 0.3 left
  // and 0.8 right, after the dead zone, give 0.8, while 0.8 left and 0.3 right give -0.8.
  leftTrigger.invert = true;

  InputSettings s;
  s.axes = {
      D::Keys("Horizontal", KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::A, KeyCode::D),
      D::Keys("Vertical", KeyCode::DownArrow, KeyCode::UpArrow, KeyCode::S, KeyCode::W),
      D::KeyButton("Jump", KeyCode::Space),
      D::Mouse("Mouse X", MouseAxis::X),
      D::Mouse("Mouse Y", MouseAxis::Y),

      D::Pad("RT", PadAxis::TriggerRight),
      D::Pad("LT", PadAxis::TriggerLeft),
      D::Pad("LeftAnalogHorizontal", PadAxis::LeftX),
      D::Pad("LeftAnalogVertical", PadAxis::LeftY),
      D::Pad("RightAnalogHorizontal", PadAxis::RightX),
      D::Pad("RightAnalogVertical", PadAxis::RightY),
      D::Pad("Triggers", PadAxis::TriggerRight),
      leftTrigger,

      button("A", PadButton::A),
      button("B", PadButton::B),
      button("X", PadButton::X),
      button("Y", PadButton::Y),
      button("LB", PadButton::LB),
      button("RB", PadButton::RB),
      button("Back", PadButton::Back),
      button("Start", PadButton::Start),
      button("LeftAnalogueClick", PadButton::LeftStick),
      button("RightAnalogueClick", PadButton::RightStick),
  };
  return s;
}

bool InputSettings::Defines(std::string_view name) const {
  return std::any_of(axes.begin(), axes.end(),
                     [&](const AxisDefinition& d) { return d.name == name; });
}

// Lists each name once, in order of first appearance, although several rows may share it.
std::vector<std::string> InputSettings::Names() const {
  std::vector<std::string> names;
  for (const AxisDefinition& d : axes) {
    if (std::find(names.begin(), names.end(), d.name) == names.end()) names.push_back(d.name);
  }
  return names;
}

// Removes all rows with the name and returns how many there were, 0 if none. Input exposes its
// table as const, so edit a copy and hand it to SetSettings, which rebuilds the index.
int InputSettings::Remove(std::string_view name) {
  const auto removed = std::erase_if(axes, [&](const AxisDefinition& d) { return d.name == name; });
  return static_cast<int>(removed);
}

}  // namespace engine
