// Virtual axes and buttons: key smoothing, pad dead zone, shared names,
// overrides and unknown names.
#include "engine/core/log.h"
#include "tests/engine/input/input_test_fixture.h"

#include <string>

namespace engine {
namespace {

using InputAxesTest = InputTest;

// A frame here is 1/60 s, so the smoothed value moves by 3/60 = 0.05 per frame: 0.5 after 10
// frames, 0.95 after 19 and 1 after 20. The raw value follows the key at once, with no ramp.
TEST_F(InputAxesTest, KeyAxisRisesAtSensitivityAndFallsAtGravity) {
  // Default key axes: sensitivity 3, gravity 3, so 1/3 s = 20 frames up and down.
  script->PressKey(KeyCode::D);
  Frames(10);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-4f);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
  Frames(9);
  EXPECT_LT(Input::GetAxis("Horizontal"), 1.0f);
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
  Frames(5);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f) << "never overshoots";

  script->ReleaseKey(KeyCode::D);
  Frames(10);
  // Falling uses the same 0.05 per frame, so 10 frames bring 1 back to 0.5 and 10 more reach 0,
  // while raw is already 0.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-4f);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
  Frames(10);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);

  // The arrow keys drive the same axis; down is negative on "Vertical".
  script->PressKey(KeyCode::DownArrow);
  Frame();
  EXPECT_NEAR(Input::GetAxis("Vertical"), -0.05f, 1e-4f);
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), -1.0f);
}

TEST_F(InputAxesTest, ReversingJumpsToZeroOnlyWithSnap) {
  for (bool snap : {true, false}) {
    SCOPED_TRACE(snap ? "snap" : "no snap");
    Input::Reset();
    // Reset puts a new scripted backend in place, so the fixture's pointer has to be fetched again
    // before it is used.
    script = Input::scriptedBackend();
    InputSettings settings;
    // The negative key comes first and the positive key second, so LeftArrow drives the axis to
    // -1.
    settings.axes = {AxisDefinition::Keys("Steer", KeyCode::LeftArrow, KeyCode::RightArrow)};
    settings.axes[0].snap = snap;
    Input::SetSettings(settings);

    script->PressKey(KeyCode::RightArrow);
    // More than the 20 frames a full rise takes, so the reversal starts from exactly 1.
    Frames(30);
    ASSERT_FLOAT_EQ(Input::GetAxis("Steer"), 1.0f);
    script->ReleaseKey(KeyCode::RightArrow);
    script->PressKey(KeyCode::LeftArrow);
    Frame();
    // With snap the value drops to 0 and then takes its first step, to -0.05. Without it the value
    // walks down from 1, to 0.95.
    EXPECT_NEAR(Input::GetAxis("Steer"), snap ? -0.05f : 0.95f, 1e-4f);
    EXPECT_EQ(Input::GetAxisRaw("Steer"), -1.0f);
  }
}

// Rescaling the range beyond the dead zone avoids a jump at its edge and still lets a full push
// read 1. For 0.595 it gives 0.405 / 0.81 = 0.5, and a value of exactly 0.19 still reads 0.
TEST_F(InputAxesTest, PadAxesIgnoreTheDeadZoneAndStillReachFull) {
  struct Case {
    float stick;
    float expected;
  };
  // Dead zone 0.19: (|v| - 0.19) / 0.81 beyond it.
  const Case sticks[] = {{0.0f, 0.0f},   {0.1f, 0.0f},     {0.19f, 0.0f}, {-0.18f, 0.0f},
                         {0.595f, 0.5f}, {-0.595f, -0.5f}, {1.0f, 1.0f},  {-1.0f, -1.0f}};
  for (const Case& c : sticks) {
    script->SetPadAxis(PadAxis::LeftX, c.stick);
    script->SetPadAxis(PadAxis::RightY, c.stick);
    script->SetPadAxis(PadAxis::TriggerRight, c.stick);
    Frame();
    EXPECT_NEAR(Input::GetAxis("LeftAnalogHorizontal"), c.expected, 1e-5f) << c.stick;
    EXPECT_NEAR(Input::GetAxisRaw("LeftAnalogHorizontal"), c.expected, 1e-5f) << c.stick;
    EXPECT_NEAR(Input::GetAxis("RightAnalogVertical"), c.expected, 1e-5f) << c.stick;
    // Negative input is cut to 0 for a trigger, while the two stick axes keep its sign.
    EXPECT_NEAR(Input::GetAxis("RT"), c.stick < 0 ? 0.0f : c.expected, 1e-5f)
        << "triggers never go below 0: " << c.stick;
    EXPECT_FLOAT_EQ(Input::GetPadAxis(PadAxis::LeftX), c.stick)
        << "the device value is not dead-zoned";
  }

  // The script still holds the last case's stick value of -1, so both zeros come from the
  // disconnection alone.
  script->SetPadConnected(false);
  Frame();
  EXPECT_EQ(Input::GetAxis("LeftAnalogHorizontal"), 0.0f);
  EXPECT_EQ(Input::GetPadAxis(PadAxis::LeftX), 0.0f);
}

// The two triggers are not added up; the one pulled further wins. With right at 0.595 and left at
// 1 the values are 0.5 and -1, so the axis reads -1, where a sum would give -0.5.
TEST_F(InputAxesTest, TriggersAxisIsRightPositiveLeftNegativeAndNonZeroWithBoth) {
  struct Case {
    float right;
    float left;
    float expected;
  };
  const Case cases[] = {
      {0.0f, 0.0f, 0.0f},   {1.0f, 0.0f, 1.0f},    {0.0f, 1.0f, -1.0f},
      {0.595f, 0.0f, 0.5f}, {0.595f, 1.0f, -1.0f}, {1.0f, 0.595f, 1.0f},
  };
  for (const Case& c : cases) {
    script->SetPadAxis(PadAxis::TriggerRight, c.right);
    script->SetPadAxis(PadAxis::TriggerLeft, c.left);
    Frame();
    EXPECT_NEAR(Input::GetAxis("Triggers"), c.expected, 1e-5f) << c.right << " " << c.left;
    // Of the left values used, only 0.595 is changed by the dead zone, to 0.5; 0 and 1 come
    // through as they are.
    EXPECT_NEAR(Input::GetAxis("LT"), c.left == 0.595f ? 0.5f : c.left, 1e-5f);
  }
}

TEST_F(InputAxesTest, SharedNameReadsTheLargestMagnitude) {
  InputSettings settings = InputSettings::Defaults();
  settings.axes.push_back(AxisDefinition::Pad("Horizontal", PadAxis::LeftX));
  Input::SetSettings(settings);

  script->SetPadAxis(PadAxis::LeftX, -1.0f);
  script->PressKey(KeyCode::D);
  // Four frames bring the key row to 4 x 0.05 = 0.2, well below the stick's magnitude of 1.
  Frames(4);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1.0f) << "stick beats the rising key axis";

  // Sits exactly on the edge of the dead zone, so the pad row reads 0. The key row has meanwhile
  // taken its fifth step, to 0.25.
  script->SetPadAxis(PadAxis::LeftX, -0.19f);
  Frame();
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.25f, 1e-4f) << "stick at rest: the keys show";
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
}

TEST_F(InputAxesTest, PadButtonsMakeVirtualButtonsWithOneDownAndOneUp) {
  // Gives one frame with the button up, so the press that follows is a change from a known state.
  Frame();
  script->SetPadButton(static_cast<int>(PadButton::B), true);
  Frame();
  EXPECT_TRUE(Input::GetButton("B"));
  EXPECT_TRUE(Input::GetButtonDown("B"));
  EXPECT_FALSE(Input::GetButton("A"));
  EXPECT_EQ(Input::GetAxis("B"), 1.0f);
  Frame();
  EXPECT_TRUE(Input::GetButton("B"));
  EXPECT_FALSE(Input::GetButtonDown("B"));
  script->SetPadButton(static_cast<int>(PadButton::B), false);
  Frame();
  EXPECT_FALSE(Input::GetButton("B"));
  EXPECT_TRUE(Input::GetButtonUp("B"));

  // A button fed by a key and a pad button: a second source pressed while the
  // first is held is no new press, and letting one go while the other holds is
  // no release.
  InputSettings settings = InputSettings::Defaults();
  settings.axes.push_back(AxisDefinition::KeyButton("Nitro", KeyCode::LeftShift));
  settings.axes.push_back(AxisDefinition::PadButtonInput("Nitro", 0));
  Input::SetSettings(settings);
  script->PressKey(KeyCode::LeftShift);
  Frame();
  EXPECT_TRUE(Input::GetButtonDown("Nitro"));
  script->SetPadButton(0, true);
  Frame();
  EXPECT_TRUE(Input::GetButton("Nitro"));
  EXPECT_FALSE(Input::GetButtonDown("Nitro"));
  // The pad button still holds "Nitro", so the button stays down and no release is reported until
  // that goes too.
  script->ReleaseKey(KeyCode::LeftShift);
  Frame();
  EXPECT_TRUE(Input::GetButton("Nitro"));
  EXPECT_FALSE(Input::GetButtonUp("Nitro"));
  script->SetPadButton(0, false);
  Frame();
  EXPECT_TRUE(Input::GetButtonUp("Nitro"));
}

// The error is logged once per unknown name, not once per read or per frame: six reads of
// "Throttle" over two frames give one line, and "horizontal" adds the second.
TEST_F(InputAxesTest, UnknownNameLogsOnceAndReadsZero) {
  LogCapture log;
  Frame();
  EXPECT_EQ(Input::GetAxis("Throttle"), 0.0f);
  EXPECT_EQ(Input::GetAxisRaw("Throttle"), 0.0f);
  EXPECT_FALSE(Input::GetButton("Throttle"));
  EXPECT_FALSE(Input::GetButtonDown("Throttle"));
  EXPECT_FALSE(Input::GetButtonUp("Throttle"));
  Frame();
  EXPECT_EQ(Input::GetAxis("Throttle"), 0.0f);
  EXPECT_FALSE(Input::GetButton("horizontal")) << "names are case sensitive";

  const std::string throttle =
      "Input axis or button \"Throttle\" is not defined in the input settings; it reads 0";
  EXPECT_EQ(log.Count(throttle), 1);
  EXPECT_TRUE(log.Contains("\"horizontal\""));
  EXPECT_EQ(log.lines().size(), 2u);
  for (const LogLine& line : log.lines()) EXPECT_EQ(line.level, LogLevel::Error);
}

// Each of the three rows is bad in its own way: a negative sensitivity, a dead zone of 1 that
// would leave nothing to divide by when rescaling, and a row with nothing filled in. One line is
// logged for each.
TEST_F(InputAxesTest, BadSettingsRowsAreClampedWithAWarning) {
  LogCapture log;
  InputSettings settings;
  settings.axes = {AxisDefinition::Keys("Steer", KeyCode::A, KeyCode::D),
                   AxisDefinition::Pad("Stick", PadAxis::LeftX), AxisDefinition{}};
  settings.axes[0].sensitivity = -3.0f;
  settings.axes[1].deadZone = 1.0f;
  Input::SetSettings(settings);
  EXPECT_EQ(log.lines().size(), 3u);
  EXPECT_FALSE(Input::settings().Defines(""));

  script->PressKey(KeyCode::D);
  script->SetPadAxis(PadAxis::LeftX, 1.0f);
  Frames(10);
  // At a rate of -3 the value would have drifted to -0.5 after 10 frames, away from the pressed
  // key's target of 1; it stays at 0 instead.
  EXPECT_EQ(Input::GetAxis("Steer"), 0.0f) << "a key axis never runs away from its target";
  EXPECT_FLOAT_EQ(Input::GetAxis("Stick"), 1.0f);
}

// An override replaces both the smoothed and the raw value, and can also supply a name that has no
// settings row. The rows underneath keep being updated from the devices.
TEST_F(InputAxesTest, OverrideWinsOverDevicesUntilCleared) {
  LogCapture log;
  script->PressKey(KeyCode::D);
  script->SetAxisOverride("Horizontal", -0.4f);
  script->SetAxisOverride("Scripted Only", 0.7f);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f) << "overrides land with the next frame";
  // Long enough for the held key to finish its 20-frame rise beneath the override, which is why 1
  // shows up straight after the clear.
  Frames(30);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.4f);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), -0.4f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Scripted Only"), 0.7f);
  EXPECT_TRUE(log.lines().empty()) << "an overridden name needs no settings row";

  script->ClearAxisOverride("Horizontal");
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f)
      << "the keys kept smoothing underneath the override";
  // With its override gone, "Scripted Only" is an unknown name again, so reading it gives 0 and
  // logs the one line counted below.
  script->ClearAxisOverrides();
  Frame();
  EXPECT_EQ(Input::GetAxis("Scripted Only"), 0.0f);
  EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
}  // namespace engine
