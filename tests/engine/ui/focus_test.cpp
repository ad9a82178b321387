// Focus for keys and pad: which widgets take it, named neighbours, screens
// that keep it inside and name their default, the highlight, and the flag
// that tells gameplay the interface owns the keys.
#include <gtest/gtest.h>

#include "engine/ui/focus_scope.h"
#include "engine/ui/selectable.h"
#include "tests/engine/ui/ui_test.h"

namespace {

using namespace engine;

class FocusTest : public testsupport::UiTest {
 protected:
  Button* MakeButton(Transform* parent, const std::string& name, Vector2 at) {
    Button* b = UiFactory::CreateButton(parent, name, name);
    b->GetComponent<RectTransform>()->anchoredPosition = at;
    b->onClick.AddListener([this, name] { clicks.push_back(name); });
    return b;
  }
  GameObject* Selected() const { return EventSystem::currentSelectedGameObject(); }
  std::vector<std::string> clicks;
};

TEST_F(FocusTest, WidgetsWithoutFocusAreSkippedAndNamedNeighboursWin) {
  Button* top = MakeButton(root(), "Top", {0, 200});
  Button* hud = MakeButton(root(), "Hud", {0, 0});
  Button* bottom = MakeButton(root(), "Bottom", {0, -200});
  Button* side = MakeButton(root(), "Side", {600, -200});
  hud->focusMode = FocusMode::None;
  RunFrames(1);
  Tap(KeyCode::DownArrow);
  ASSERT_EQ(Selected(), top->gameObject());
  Tap(KeyCode::DownArrow);
  EXPECT_EQ(Selected(), bottom->gameObject());  // over the pointer-only button
  // Nothing lies to the right of Top; its named neighbour does.
  top->focusNeighbours[int(MoveDirection::Right)] = side;
  bottom->focusNeighbours[int(MoveDirection::Up)] = hud;  // unusable: the nearest one instead
  Tap(KeyCode::UpArrow);
  EXPECT_EQ(Selected(), top->gameObject());
  Tap(KeyCode::RightArrow);
  EXPECT_EQ(Selected(), side->gameObject());
  // A pointer-only button is never selected by a press either.
  ClickAt(CentreOf(hud));
  EXPECT_EQ(clicks, std::vector<std::string>{"Hud"});
  EXPECT_EQ(Selected(), nullptr);
}

TEST_F(FocusTest, AScreenInFrontTakesTheFocusKeepsItInsideAndOwnsTheKeys) {
  Button* behind = MakeButton(root(), "Behind", {0, 300});
  RectTransform* panel = UiFactory::CreatePanel(root(), "Panel", Color(0, 0, 0, 0.8f));
  auto* scope = panel->gameObject()->AddComponent<FocusScope>();
  Button* first = MakeButton(panel->transform(), "First", {0, 0});
  Button* second = MakeButton(panel->transform(), "Second", {0, -150});
  scope->defaultFocus = second;
  panel->gameObject()->SetActive(false);
  RunFrames(1);
  EXPECT_FALSE(EventSystem::ownsInput());  // a plain menu: keys reach it, gameplay keeps them

  panel->gameObject()->SetActive(true);
  RunFrames(1);
  EXPECT_EQ(Selected(), second->gameObject());
  EXPECT_TRUE(EventSystem::ownsInput());
  Tap(KeyCode::UpArrow);
  EXPECT_EQ(Selected(), first->gameObject());
  Tap(KeyCode::UpArrow);  // the button behind the screen is out of reach
  EXPECT_EQ(Selected(), first->gameObject());
  Tap(KeyCode::Space);
  EXPECT_EQ(clicks, std::vector<std::string>{"First"});

  // A screen that does not capture keys still keeps the focus inside.
  scope->capturesInput = false;
  RunFrames(1);
  EXPECT_FALSE(EventSystem::ownsInput());
  scope->capturesInput = true;

  panel->gameObject()->SetActive(false);
  RunFrames(1);
  EXPECT_EQ(Selected(), nullptr);
  EXPECT_FALSE(EventSystem::ownsInput());
  Tap(KeyCode::DownArrow);
  EXPECT_EQ(Selected(), behind->gameObject());
}

TEST_F(FocusTest, TheHighlightShowsForKeysAndHidesWhenThePointerMoves) {
  Button* a = MakeButton(root(), "A", {0, 100});
  MakeButton(root(), "B", {0, -100});
  RunFrames(1);
  EXPECT_FALSE(EventSystem::focusVisible());
  Tap(KeyCode::DownArrow);
  EXPECT_TRUE(EventSystem::focusVisible());
  EXPECT_EQ(a->CurrentTint(), a->colors.selectedColor);
  MoveTo(Vector2(50, 50));  // away from both buttons
  EXPECT_FALSE(EventSystem::focusVisible());
  EXPECT_EQ(Selected(), a->gameObject());  // still there for the next key
  EXPECT_EQ(a->CurrentTint(), a->colors.normalColor);
  Tap(KeyCode::Return);
  EXPECT_TRUE(EventSystem::focusVisible());
  EXPECT_EQ(clicks, std::vector<std::string>{"A"});

  // A focused widget hidden with its screen shows no highlight when it is
  // back and the focus is elsewhere.
  a->gameObject()->SetActive(false);
  RunFrames(1);
  Tap(KeyCode::DownArrow);
  a->gameObject()->SetActive(true);
  RunFrames(1);
  EXPECT_NE(Selected(), a->gameObject());
  EXPECT_FALSE(a->isSelected());
  EXPECT_EQ(a->CurrentTint(), a->colors.normalColor);
}

}  // namespace
