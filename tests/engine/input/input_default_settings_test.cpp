// The default axis table: every name the game reads exists and is fed by the
// device and control the game expects.
#include "engine/core/log.h"
#include "tests/engine/input/input_test_fixture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

using Act = std::function<void(ScriptedInputBackend&)>;

// Returns an action to be run later on whichever backend it is handed. The key is captured by
// value, so the action can sit in the static table long after this call has returned.
Act Key(KeyCode key) {
  return [key](ScriptedInputBackend& s) { s.PressKey(key); };
}
Act Stick(PadAxis axis, float value) {
  return [axis, value](ScriptedInputBackend& s) { s.SetPadAxis(axis, value); };
}
Act PadButtonHeld(PadButton button) {
  return [button](ScriptedInputBackend& s) { s.SetPadButton(static_cast<int>(button), true); };
}
// The motion is in device units, before the axis sensitivity: the table expects 20 to read as 2 on
// "Mouse X", a factor of 0.1.
Act Motion(float x, float y) {
  return [x, y](ScriptedInputBackend& s) { s.AddMouseMotion(Vector2(x, y)); };
}

// One row of the table: apply act to freshly reset input, run one frame, then compare what name
// reads with raw and button. A name may have several rows, one for each control that feeds it.
struct Binding {
  const char* name;
  Act act;
  float raw;    // GetAxisRaw after one frame
  bool button;  // GetButton after one frame
};

// The table is built on the first call and shared after that, and both the name check and the feed
// check work from it. Only the positive key of a key axis also counts as a button, so "Horizontal"
// expects true for D and false for A. Sticks, triggers and mouse motion never do, even at full
// deflection.
const std::vector<Binding>& Bindings() {
  static const std::vector<Binding> bindings = {
      {"Horizontal", Key(KeyCode::RightArrow), 1.0f, true},
      {"Horizontal", Key(KeyCode::D), 1.0f, true},
      {"Horizontal", Key(KeyCode::LeftArrow), -1.0f, false},
      {"Horizontal", Key(KeyCode::A), -1.0f, false},
      {"Vertical", Key(KeyCode::UpArrow), 1.0f, true},
      {"Vertical", Key(KeyCode::W), 1.0f, true},
      {"Vertical", Key(KeyCode::DownArrow), -1.0f, false},
      {"Vertical", Key(KeyCode::S), -1.0f, false},
      {"Jump", Key(KeyCode::Space), 1.0f, true},
      {"Mouse X", Motion(20.0f, 0.0f), 2.0f, false},
      {"Mouse Y", Motion(0.0f, -20.0f), -2.0f, false},
      {"RT", Stick(PadAxis::TriggerRight, 1.0f), 1.0f, false},
      {"LT", Stick(PadAxis::TriggerLeft, 1.0f), 1.0f, false},
      {"LeftAnalogHorizontal", Stick(PadAxis::LeftX, -1.0f), -1.0f, false},
      {"LeftAnalogVertical", Stick(PadAxis::LeftY, 1.0f), 1.0f, false},
      {"RightAnalogHorizontal", Stick(PadAxis::RightX, 1.0f), 1.0f, false},
      {"RightAnalogVertical", Stick(PadAxis::RightY, -1.0f), -1.0f, false},
      {"Triggers", Stick(PadAxis::TriggerRight, 1.0f), 1.0f, false},
      {"Triggers", Stick(PadAxis::TriggerLeft, 1.0f), -1.0f, false},
      {"A", PadButtonHeld(PadButton::A), 1.0f, true},
      {"B", PadButtonHeld(PadButton::B), 1.0f, true},
      {"X", PadButtonHeld(PadButton::X), 1.0f, true},
      {"Y", PadButtonHeld(PadButton::Y), 1.0f, true},
      {"LB", PadButtonHeld(PadButton::LB), 1.0f, true},
      {"RB", PadButtonHeld(PadButton::RB), 1.0f, true},
      {"Back", PadButtonHeld(PadButton::Back), 1.0f, true},
      {"Start", PadButtonHeld(PadButton::Start), 1.0f, true},
      {"LeftAnalogueClick", PadButtonHeld(PadButton::LeftStick), 1.0f, true},
      {"RightAnalogueClick", PadButtonHeld(PadButton::RightStick), 1.0f, true},
  };
  return bindings;
}

// Lists each name once, in table order; the four "Horizontal" rows give one entry. The comparison
// is by text, since the search runs over std::string values.
std::vector<std::string> NamesRead() {
  std::vector<std::string> names;
  for (const Binding& b : Bindings()) {
    if (std::find(names.begin(), names.end(), b.name) == names.end()) names.push_back(b.name);
  }
  return names;
}

using InputDefaultSettingsTest = InputTest;

// Works in both directions: a default row without a binding fails, and so does a binding without a
// default row. Both lists are sorted because their order doesn't matter. The expected list has no
// repeats, so a name listed twice by Names() would fail too.
TEST_F(InputDefaultSettingsTest, DefinesExactlyTheNamesTheGameReads) {
  std::vector<std::string> defined = InputSettings::Defaults().Names();
  std::vector<std::string> expected = NamesRead();
  std::sort(defined.begin(), defined.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(defined, expected);
}

TEST_F(InputDefaultSettingsTest, EveryNameReadsZeroAtRestWithoutErrors) {
  LogCapture log;
  // Connects the pad explicitly, so the zeros come from sticks and triggers at rest and not from a
  // missing device.
  script->SetPadConnected(true);
  Frames(2);
  for (const std::string& name : NamesRead()) {
    EXPECT_EQ(Input::GetAxis(name), 0.0f) << name;
    EXPECT_EQ(Input::GetAxisRaw(name), 0.0f) << name;
    EXPECT_FALSE(Input::GetButton(name)) << name;
  }
  // Reading an undefined name logs an error, so an empty log also shows that every name is
  // defined.
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(InputDefaultSettingsTest, EachNameIsFedByItsControl) {
  for (const Binding& b : Bindings()) {
    SCOPED_TRACE(b.name);
    // Clears what the previous row pressed or moved, since the actions never let go of their
    // control. The backend is fetched anew afterwards because Reset replaces it.
    Input::Reset();
    ScriptedInputBackend& s = *Input::scriptedBackend();
    b.act(s);
    Frame();
    // Checks the raw value because one frame is too short for a smoothed key axis, which would
    // only have reached 0.05.
    EXPECT_FLOAT_EQ(Input::GetAxisRaw(b.name), b.raw);
    EXPECT_EQ(Input::GetButton(b.name), b.button);
    // No other button name is fed by the same control.
    for (const std::string& other : NamesRead()) {
      // The row's own name is skipped because it may rightly be held; any other name that reads as
      // held means one control feeds two buttons.
      if (other != b.name) {
        EXPECT_FALSE(Input::GetButton(other)) << other;
      }
    }
  }
  // The handbrake is read as an axis and must not ramp up slowly.
  Input::Reset();
  Input::scriptedBackend()->PressKey(KeyCode::Space);
  Frame();
  // Reads the smoothed value on purpose: at the rate of the "Horizontal" keys it would be 0.05
  // after this frame, and here it must already be 1.
  EXPECT_FLOAT_EQ(Input::GetAxis("Jump"), 1.0f);
}

}  // namespace
}  // namespace engine
