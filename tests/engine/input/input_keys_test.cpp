// Held, down and up readings of keys, mouse buttons and pad buttons across
// frames, including presses that start and end between two frames.
#include "tests/engine/input/input_test_fixture.h"

namespace engine {
namespace {

// Drives the scripted backend with key, mouse and pad events, advances frames, and checks the
// held, down and up answers that the static Input class gives. An event waits on the script until
// the next frame begins, so each test acts, runs a frame and then reads. The expected answers
// travel as one KeyReading, in the order held, down, up, and ExpectKey compares them under a label
// naming the step.
struct KeyReading {
  bool held;
  bool down;
  bool up;
};

// Uses EXPECT rather than ASSERT, so one wrong reading does not hide the other two.
void ExpectKey(KeyCode key, KeyReading expected, const char* when) {
  EXPECT_EQ(Input::GetKey(key), expected.held) << when;
  EXPECT_EQ(Input::GetKeyDown(key), expected.down) << when;
  EXPECT_EQ(Input::GetKeyUp(key), expected.up) << when;
}

using InputKeysTest = InputTest;

TEST_F(InputKeysTest, PressHoldReleaseReadsDownOnceHeldThenUpOnce) {
  Frame();
  ExpectKey(KeyCode::Return, {false, false, false}, "before");
  EXPECT_FALSE(Input::anyKey());

  script->PressKey(KeyCode::Return);
  EXPECT_FALSE(Input::GetKey(KeyCode::Return)) << "nothing changes before the next frame";
  Frame();
  ExpectKey(KeyCode::Return, {true, true, false}, "first frame");
  EXPECT_TRUE(Input::anyKey());
  EXPECT_TRUE(Input::anyKeyDown());
  Frame();
  ExpectKey(KeyCode::Return, {true, false, false}, "held");
  EXPECT_TRUE(Input::anyKey());
  EXPECT_FALSE(Input::anyKeyDown());

  script->ReleaseKey(KeyCode::Return);
  Frame();
  ExpectKey(KeyCode::Return, {false, false, true}, "released");
  Frame();
  ExpectKey(KeyCode::Return, {false, false, false}, "after");
  EXPECT_FALSE(Input::anyKey());
}

TEST_F(InputKeysTest, TapBetweenTwoFramesReadsDownAndHeldThenUpNextFrame) {
  Frame();
  // Press and release both land before one frame. That frame reports the press and the up edge is
  // carried over to the next, so code polling once a frame still sees both.
  script->TapKey(KeyCode::Space);
  Frame();
  ExpectKey(KeyCode::Space, {true, true, false}, "tap frame");
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  EXPECT_TRUE(Input::GetButton("Jump"));
  Frame();
  ExpectKey(KeyCode::Space, {false, false, true}, "frame after");
  EXPECT_TRUE(Input::GetButtonUp("Jump"));
  Frame();
  ExpectKey(KeyCode::Space, {false, false, false}, "later");
}

TEST_F(InputKeysTest, ReleaseAndPressAgainWithinOneFrameReadsUpAndDown) {
  script->PressKey(KeyCode::E);
  // The second frame ages the first press past its down frame, so the down read further on can
  // come only from the second press.
  Frames(2);
  script->ReleaseKey(KeyCode::E);
  script->PressKey(KeyCode::E);
  Frame();
  ExpectKey(KeyCode::E, {true, true, true}, "re-pressed");
  Frame();
  ExpectKey(KeyCode::E, {true, false, false}, "still held");
}

TEST_F(InputKeysTest, MouseAndPadButtonsAreKeysToo) {
  script->PressMouseButton(1);
  script->SetPadButton(3, true);
  Frame();
  EXPECT_TRUE(Input::GetMouseButton(1));
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_TRUE(Input::GetKey(KeyCode::Mouse1));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetJoystickButton(3));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::JoystickButton3));
  EXPECT_TRUE(Input::padConnected()) << "a pad that reports a button is plugged in";

  // Out of range reads false instead of some other button.
  EXPECT_FALSE(Input::GetJoystickButton(-1));
  // 20 and 3 are the first indexes past JoystickButton19 and Mouse2.
  EXPECT_FALSE(Input::GetJoystickButton(20));
  EXPECT_FALSE(Input::GetMouseButton(3));

  script->ReleaseMouseButton(1);
  // Button 3 gets no release from the script; its up edge comes from the disconnect alone.
  script->SetPadConnected(false);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::JoystickButton3)) << "unplugging lets go of the buttons";
  EXPECT_FALSE(Input::anyKey());
  EXPECT_FALSE(Input::padConnected());
}

}  // namespace
}  // namespace engine
