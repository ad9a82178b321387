// Key and pad names as scripts and settings write them.
#include "engine/input/game_pad.h"
#include "engine/input/key_code.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Checks the lookups between enum values and their names, first by sending each value through its
// name and back, then with fixed spellings. The round trip alone would still pass if two names
// were swapped, so the second test ties particular names to particular values.
TEST(InputNamesTest, EveryKeyAndPadAxisRoundTripsThroughItsName) {
  // The cast relies on key codes running from 0 to kKeyCodeCount - 1 without gaps.
  for (int i = 0; i < kKeyCodeCount; ++i) {
    const KeyCode key = static_cast<KeyCode>(i);
    EXPECT_EQ(ParseKeyCode(KeyCodeName(key)), key) << KeyCodeName(key);
  }
  for (int i = 0; i < kPadAxisCount; ++i) {
    const PadAxis axis = static_cast<PadAxis>(i);
    EXPECT_EQ(ParsePadAxis(PadAxisName(axis)), axis) << PadAxisName(axis);
  }
  for (int i = 0; i < kNamedPadButtonCount; ++i) {
    const PadButton button = static_cast<PadButton>(i);
    EXPECT_EQ(ParsePadButton(PadButtonName(button)), button) << PadButtonName(button);
  }
}

TEST(InputNamesTest, ScriptNamesMapToTheRightKeys) {
  struct Case {
    const char* name;
    std::optional<KeyCode> key;
  };
  // The nullopt entries pin refusals: matching is case-sensitive, so "w" is not W, and pad button
  // names stop at 19.
  const Case cases[] = {
      {"LeftShift", KeyCode::LeftShift},
      {"W", KeyCode::W},
      {"Return", KeyCode::Return},
      {"Escape", KeyCode::Escape},
      {"Alpha0", KeyCode::Alpha0},
      {"F12", KeyCode::F12},
      {"RightArrow", KeyCode::RightArrow},
      {"Mouse2", KeyCode::Mouse2},
      {"JoystickButton3", KeyCode::JoystickButton3},
      {"JoystickButton19", KeyCode::JoystickButton19},
      {"w", std::nullopt},
      {"Shift", std::nullopt},
      {"JoystickButton20", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseKeyCode(c.name), c.key) << c.name;

  EXPECT_EQ(JoystickButtonKey(3), KeyCode::JoystickButton3);
  // An index out of range gives None, whereas an unknown name gives nullopt.
  EXPECT_EQ(JoystickButtonKey(20), KeyCode::None);
  EXPECT_EQ(MouseButtonKey(1), KeyCode::Mouse1);
  EXPECT_EQ(MouseButtonKey(3), KeyCode::None);
  EXPECT_EQ(ParsePadAxis("TriggerRight"), PadAxis::TriggerRight);
  EXPECT_EQ(ParsePadAxis("RightTrigger"), std::nullopt);
  EXPECT_EQ(ParsePadButton("Start"), PadButton::Start);
  // The number matters because pad buttons are also addressed by plain index.
  EXPECT_EQ(static_cast<int>(PadButton::DPadRight), 13);
}

}  // namespace
}  // namespace engine
