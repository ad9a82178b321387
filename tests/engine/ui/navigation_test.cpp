// Menus without a pointer: arrow keys and the pad move the focus between
// buttons, Return and pad A confirm, Escape and pad B go back.
#include <gtest/gtest.h>

#include "engine/ui/selectable.h"
#include "tests/engine/ui/ui_test.h"

namespace {

using namespace engine;

class NavigationTest : public testsupport::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    const char* names[] = {"Play", "Garage", "Settings"};
    for (int i = 0; i < 3; ++i) {
      Button* b = UiFactory::CreateButton(root(), names[i], names[i]);
      b->GetComponent<RectTransform>()->anchoredPosition = {0, 200.0f - 200.0f * float(i)};
      b->onClick.AddListener([this, i] { clicks.push_back(i); });
      buttons.push_back(b);
    }
    RunFrames(1);
  }
  std::vector<Button*> buttons;
  std::vector<int> clicks;
};

TEST_F(NavigationTest, ArrowsMoveTheFocusAndReturnConfirms) {
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), nullptr);
  Tap(KeyCode::DownArrow);  // nothing selected: the top button takes the focus
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), buttons[0]->gameObject());
  Tap(KeyCode::DownArrow);
  Tap(KeyCode::DownArrow);
  Tap(KeyCode::DownArrow);  // nothing further down: it stays
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), buttons[2]->gameObject());
  Tap(KeyCode::UpArrow);
  Tap(KeyCode::Return);
  EXPECT_EQ(clicks, std::vector<int>{1});
  EXPECT_TRUE(buttons[1]->isSelected());

  // A button that cannot be used is skipped.
  buttons[0]->interactable = false;
  Tap(KeyCode::UpArrow);
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), buttons[1]->gameObject());
  // A selected object that goes inactive loses the focus.
  buttons[1]->gameObject()->SetActive(false);
  RunFrames(1);
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), nullptr);
}

TEST_F(NavigationTest, ThePadNavigatesAndItsButtonsConfirmAndGoBack) {
  buttons[2]->isBack = true;
  mouse().SetPadButton(11, true);  // d-pad down
  RunFrames(1);
  mouse().SetPadButton(11, false);
  RunFrames(1);
  // Held stick: one step at once, then repeats after a pause.
  mouse().SetPadAxis(PadAxis::LeftY, -1.0f);
  RunFrames(1);
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), buttons[1]->gameObject());
  mouse().SetPadAxis(PadAxis::LeftY, 0.0f);
  RunFrames(1);
  mouse().SetPadButton(0, true);  // A
  RunFrames(1);
  mouse().SetPadButton(0, false);
  mouse().SetPadButton(1, true);  // B: the back button
  RunFrames(1);
  mouse().SetPadButton(1, false);
  RunFrames(1);
  EXPECT_EQ(clicks, (std::vector<int>{1, 2}));
  // Escape without a selection presses the back button too.
  EventSystem::SetSelectedGameObject(nullptr);
  Tap(KeyCode::Escape);
  EXPECT_EQ(clicks, (std::vector<int>{1, 2, 2}));
}

TEST_F(NavigationTest, ClickingAButtonDoesNotLeaveItAnsweringReturn) {
  ClickAt(CentreOf(buttons[0]));
  EXPECT_EQ(clicks, std::vector<int>{0});
  Tap(KeyCode::Return);
  EXPECT_EQ(clicks, std::vector<int>{0});
}

}  // namespace
