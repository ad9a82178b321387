// Mouse, accelerometer, window focus and backend plumbing: per-frame motion,
// sensor pass-through, and a backend that reports states without transitions.
#include "tests/engine/input/input_test_fixture.h"

#include <memory>

namespace engine {
namespace {

using InputDevicesTest = InputTest;

// Motions added within one frame sum up, (5, -3) + (5, 0) = (10, -3), and also move the pointer
// from (640, 360) to (650, 357). In the next frame the deltas and the "Mouse X" axis fall back to
// 0 while the position stays. The axis reads 10 x 0.1 = 1.
TEST_F(InputDevicesTest, MouseMotionAndScrollLastOneFrame) {
  script->SetMousePosition(Vector2(640.0f, 360.0f));
  script->AddMouseMotion(Vector2(5.0f, -3.0f));
  script->AddMouseMotion(Vector2(5.0f, 0.0f));
  script->AddScroll(Vector2(0.0f, 1.0f));
  Frame();
  EXPECT_EQ(Input::mousePosition(), Vector2(650.0f, 357.0f));
  EXPECT_EQ(Input::mouseDelta(), Vector2(10.0f, -3.0f));
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0.0f, 1.0f));
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.0f);
  Frame();
  EXPECT_EQ(Input::mousePosition(), Vector2(650.0f, 357.0f));
  EXPECT_EQ(Input::mouseDelta(), Vector2(0.0f, 0.0f));
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0.0f, 0.0f));
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
}

TEST_F(InputDevicesTest, AccelerometerAndTouchSupportPassThrough) {
  Frame();
  EXPECT_EQ(Input::acceleration(), Vector3(0.0f, 0.0f, -1.0f)) << "phone lying flat";
  EXPECT_FALSE(Input::touchSupported());
  // This vector is 1.5 long, more than the resting length of 1, so normalising or clamping it
  // would change the values compared below.
  script->SetAcceleration(Vector3(1.4f, -0.2f, -0.5f));
  script->SetTouchSupported(true);
  Frame();
  EXPECT_EQ(Input::acceleration(), Vector3(1.4f, -0.2f, -0.5f)) << "strong tilt is not clamped";
  EXPECT_TRUE(Input::touchSupported());
}

// focused() gives the current state, while focusLost() is true only in the frame where that state
// turns false. Regaining focus re-arms it, so the second loss is reported as well.
TEST_F(InputDevicesTest, FocusLossReadsForOneFrameAndRegainingIsQuiet) {
  EXPECT_TRUE(Input::focused()) << "before the first frame";
  Frame();
  EXPECT_TRUE(Input::focused());
  EXPECT_FALSE(Input::focusLost());
  script->SetFocused(false);
  Frame();
  EXPECT_FALSE(Input::focused());
  EXPECT_TRUE(Input::focusLost());
  Frame();
  EXPECT_FALSE(Input::focused());
  EXPECT_FALSE(Input::focusLost()) << "one frame only";
  script->SetFocused(true);
  Frame();
  EXPECT_TRUE(Input::focused());
  EXPECT_FALSE(Input::focusLost());
  script->SetFocused(false);
  Frame();
  EXPECT_TRUE(Input::focusLost()) << "every loss is seen";
}

// Reports only what is held now, as a polling-only device layer would.
class StateOnlyBackend final : public InputBackend {
 public:
  // Keeps only the pointer, so the bool must outlive the time this backend is polled. The test
  // changes it between frames to press and release the key.
  explicit StateOnlyBackend(bool* space) : _space(space) {}
  // Fills in the held state alone and reports no presses or releases, so Input has to work those
  // out by comparing one frame with the next.
  void Poll(InputPoll& poll) override {
    poll.keysHeld[static_cast<size_t>(KeyCode::Space)] = *_space;
  }

 private:
  bool* _space;
};

TEST_F(InputDevicesTest, BackendWithoutTransitionsStillGivesDownAndUp) {
  bool space = false;
  Input::SetBackend(std::make_unique<StateOnlyBackend>(&space));
  // With another kind of backend installed there is no scripted one, so the fixture's script
  // pointer must not be used from here on.
  EXPECT_EQ(Input::scriptedBackend(), nullptr);
  // Records the key as up, so that the next frame sees a change from up to down.
  Frame();
  space = true;
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  // The virtual button gets its press from the same derived change as the key.
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  space = false;
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));

  // Also ends the polling of the local variable space before it goes out of scope.
  Input::SetBackend(nullptr);
  EXPECT_NE(Input::scriptedBackend(), nullptr) << "null falls back to a scripted backend";
}

}  // namespace
}  // namespace engine
