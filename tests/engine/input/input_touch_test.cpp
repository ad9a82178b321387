// Touch phases across frames, as the touch buttons and drag handlers see them.
#include "engine/core/log.h"
#include "tests/engine/input/input_test_fixture.h"

namespace engine {
namespace {

using InputTouchTest = InputTest;

// Follows scripted fingers through their phases as Input lists them frame by frame. What the
// script is told takes effect at the next Frame, where several moves merge into one and a begin
// and end in the same gap are spread over two frames. A touch is still listed in the frame that
// reports its end and is gone in the one after, so the indexes passed to GetTouch can shift.
TEST_F(InputTouchTest, TouchGoesBeganMovedStationaryEndedThenGone) {
  script->BeginTouch(4, Vector2(100.0f, 50.0f));
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  Touch t = Input::GetTouch(0);
  EXPECT_EQ(t.fingerId, 4);
  EXPECT_EQ(t.phase, TouchPhase::Began);
  EXPECT_EQ(t.position, Vector2(100.0f, 50.0f));
  EXPECT_EQ(t.deltaPosition, Vector2(0.0f, 0.0f));

  // Two moves in one gap collapse to the last position. The delta runs from (100, 50), giving (30,
  // -5), and not from the passing point (110, 40).
  script->MoveTouch(4, Vector2(110.0f, 40.0f));
  script->MoveTouch(4, Vector2(130.0f, 45.0f));
  Frame();
  t = Input::GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Moved);
  EXPECT_EQ(t.position, Vector2(130.0f, 45.0f));
  EXPECT_EQ(t.deltaPosition, Vector2(30.0f, -5.0f)) << "delta is since the previous frame";

  Frame();
  t = Input::GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Stationary);
  EXPECT_EQ(t.deltaPosition, Vector2(0.0f, 0.0f));

  script->EndTouch(4, Vector2(131.0f, 45.0f));
  Frame();
  // ASSERT ends the test here if the list is empty, before index 0 is read.
  ASSERT_EQ(Input::touchCount(), 1);
  t = Input::GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Ended);
  EXPECT_EQ(t.position, Vector2(131.0f, 45.0f));

  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTouchTest, TapWithinOneFrameStillShowsBeganThenEnded) {
  script->BeginTouch(0, Vector2(10.0f, 10.0f));
  script->EndTouch(0, Vector2(10.0f, 10.0f));
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTouchTest, FingersKeepTheirOrderAndQuickTapsCount) {
  script->BeginTouch(7, Vector2(500.0f, 100.0f));  // steering thumb
  Frame();
  script->BeginTouch(2, Vector2(20.0f, 20.0f));  // tap on the left
  script->EndTouch(2, Vector2(20.0f, 20.0f));
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  // Order follows arrival, not finger id: 7 came down first and keeps index 0 although 2 is
  // smaller.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
  EXPECT_EQ(Input::GetTouch(1).tapCount, 1);

  // The first of these frames reports finger 2 as Ended and the second drops it. Its next begin is
  // then a new touch, four frames (about 0.07 s) and 5.4 units away from the first.
  Frames(3);
  script->BeginTouch(2, Vector2(25.0f, 22.0f));
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(1).tapCount, 2) << "second tap soon after, close by";
  script->EndTouch(2, Vector2(25.0f, 22.0f));
  script->CancelTouch(7);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);

  Frames(30);  // half a second later
  script->BeginTouch(2, Vector2(25.0f, 22.0f));
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).tapCount, 1) << "too late to count as a double tap";
}

TEST_F(InputTouchTest, ScriptMistakesAreLoggedAndIgnored) {
  LogCapture log;
  script->MoveTouch(3, Vector2(1.0f, 1.0f));
  script->BeginTouch(1, Vector2(1.0f, 1.0f));
  script->BeginTouch(1, Vector2(2.0f, 2.0f));
  script->SetPadButton(20, true);
  Frame();
  // One line each for moving the unknown finger 3, beginning finger 1 twice and pressing pad
  // button 20. The first begin of finger 1 is valid and logs nothing.
  EXPECT_EQ(log.lines().size(), 3u);
  EXPECT_TRUE(log.Contains("finger 3"));
  EXPECT_TRUE(log.Contains("pad button 20"));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(1.0f, 1.0f));
  // A valid button would have marked the pad as connected; a refused one must not.
  EXPECT_FALSE(Input::padConnected());
}

}  // namespace
}  // namespace engine
