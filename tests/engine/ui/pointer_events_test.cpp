// Pointer events through the scripted mouse and touches: hit testing front to
// back, bubbling to parents, clicks only where the press began, drags past
// the threshold, and the active state deciding what can be hit.
#include <gtest/gtest.h>

#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_test.h"

namespace {

using namespace engine;

// Counts every pointer event it gets, and sums the drag.
class Recorder : public Behaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
 public:
  int downs = 0, ups = 0, clicks = 0, begins = 0, drags = 0, ends = 0;
  Vector2 dragged;
  void OnPointerDown(PointerEventData&) override { ++downs; }
  void OnPointerUp(PointerEventData&) override { ++ups; }
  void OnPointerClick(PointerEventData&) override { ++clicks; }
  void OnBeginDrag(PointerEventData&) override { ++begins; }
  void OnDrag(PointerEventData& d) override {
    ++drags;
    dragged += d.delta;
  }
  void OnEndDrag(PointerEventData&) override { ++ends; }
};

class PointerEventsTest : public testsupport::UiTest {
 protected:
  Recorder* Surface(const char* name, Vector2 size, Vector2 position = {}) {
    Image* image = UiFactory::CreateImage(root(), name, size);
    image->GetComponent<RectTransform>()->anchoredPosition = position;
    return image->gameObject()->AddComponent<Recorder>();
  }
};

TEST_F(PointerEventsTest, TheFrontMostTargetGetsThePointerAndLabelsPassItToTheirButton) {
  Recorder* back = Surface("Back", {600, 600});
  Recorder* front = Surface("Front", {200, 200});  // created later: drawn over Back
  ClickAt(CentreOf(front));
  EXPECT_EQ(front->clicks, 1);
  EXPECT_EQ(back->clicks, 0);

  // Not a raycast target: the pointer goes through to what is behind.
  front->GetComponent<Image>()->raycastTarget = false;
  ClickAt(CentreOf(front));
  EXPECT_EQ(back->clicks, 1);
  // Inactive objects are neither drawn nor hit.
  front->GetComponent<Image>()->raycastTarget = true;
  front->gameObject()->SetActive(false);
  ClickAt(CentreOf(back));
  EXPECT_EQ(back->clicks, 2);

  // A click on a button's label reaches the button.
  Button* button = UiFactory::CreateButton(root(), "Play", "PLAY");
  button->GetComponent<RectTransform>()->anchoredPosition = {0, 400};
  int clicked = 0;
  button->onClick.AddListener([&] { ++clicked; });
  Text* label = button->GetComponentInChildren<Text>();
  label->raycastTarget = true;
  EXPECT_EQ(EventSystem::RaycastAll(CentreOf(button)).front(), label->gameObject());
  ClickAt(CentreOf(button));
  EXPECT_EQ(clicked, 1);
  EXPECT_EQ(back->clicks, 2);
}

TEST_F(PointerEventsTest, AClickNeedsThePressAndReleaseOnTheSameObject) {
  Recorder* a = Surface("A", {200, 200}, {-300, 0});
  Recorder* b = Surface("B", {200, 200}, {300, 0});
  Press(CentreOf(a));
  MoveTo(CentreOf(b));
  Release();
  EXPECT_EQ(a->downs, 1);
  EXPECT_EQ(a->ups, 1);
  EXPECT_EQ(a->clicks, 0);
  EXPECT_EQ(b->clicks, 0);

  Button* button = UiFactory::CreateButton(root(), "Off", "OFF");
  int clicked = 0;
  button->onClick.AddListener([&] { ++clicked; });
  button->interactable = false;
  ClickAt(CentreOf(button));
  EXPECT_EQ(clicked, 0);
  button->interactable = true;
  ClickAt(CentreOf(button));
  EXPECT_EQ(clicked, 1);
}

TEST_F(PointerEventsTest, DragsBeginPastTheThresholdAndEndOnRelease) {
  Recorder* pad = Surface("Drag surface", {1000, 600});
  const Vector2 start = CentreOf(pad);
  Press(start);
  MoveTo(start + Vector2(5, 0));  // under the 10 pixel threshold
  EXPECT_EQ(pad->begins, 0);
  MoveTo(start + Vector2(30, 0));
  MoveTo(start + Vector2(60, -10));
  EXPECT_EQ(pad->begins, 1);
  EXPECT_EQ(pad->drags, 2);
  EXPECT_NEAR(pad->dragged.x, 55.0f, 1e-3f);
  EXPECT_NEAR(pad->dragged.y, -10.0f, 1e-3f);
  Release();
  EXPECT_EQ(pad->ends, 1);
  // Released over the object it was pressed on: a drag is still a click there.
  EXPECT_EQ(pad->clicks, 1);
}

TEST_F(PointerEventsTest, FingersAreSeparatePointers) {
  Recorder* left = Surface("Left", {400, 400}, {-400, 0});
  Recorder* right = Surface("Right", {400, 400}, {400, 0});
  mouse().BeginTouch(1, CentreOf(left));
  mouse().BeginTouch(2, CentreOf(right));
  RunFrames(1);
  EXPECT_EQ(left->downs, 1);
  EXPECT_EQ(right->downs, 1);
  mouse().MoveTouch(2, CentreOf(right) + Vector2(40, 0));
  RunFrames(1);
  mouse().EndTouch(1, CentreOf(left));
  mouse().EndTouch(2, CentreOf(right) + Vector2(40, 0));
  RunFrames(2);
  EXPECT_EQ(left->clicks, 1);
  EXPECT_EQ(left->begins, 0);
  EXPECT_EQ(right->begins, 1);
  EXPECT_EQ(right->ends, 1);
}

}  // namespace
