// The widgets as the player uses them: sliders set by pointer and keys,
// toggles and groups, text fields with typing, limits and filters, and
// handlers bound to components surviving copies but not destruction.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui/ui_test.h"

namespace {

using namespace engine;

class WidgetsTest : public testsupport::UiTest {};

TEST_F(WidgetsTest, ASliderFollowsThePointerAndTheArrowKeys) {
  Slider* slider = UiFactory::CreateSlider(root(), "Volume", {400, 40});
  std::vector<float> heard;
  slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
  // The handle area is the slider less half a handle at each end.
  auto* area = slider->handleRect->parentRect();
  Vector2 c[4];
  area->GetScreenCorners(c);
  const float y = (c[0].y + c[1].y) * 0.5f;
  Press({c[0].x + (c[3].x - c[0].x) * 0.75f, y});
  EXPECT_NEAR(slider->value(), 0.75f, 1e-3f);
  MoveTo({c[3].x + 200, y});  // dragged past the end
  Release();
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
  ASSERT_EQ(heard.size(), 2u);
  // The fill and the handle show the value.
  EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 1.0f);
  EXPECT_FLOAT_EQ(slider->handleRect->anchorMin.x, 1.0f);

  // Pressing a slider selects it; then left and right step it.
  slider->wholeNumbers = true;
  slider->maxValue = 10;
  slider->SetValueWithoutNotify(4);
  Tap(KeyCode::LeftArrow);
  EXPECT_FLOAT_EQ(slider->value(), 3.0f);
  EXPECT_EQ(heard.size(), 3u);
  slider->SetValue(99);
  EXPECT_FLOAT_EQ(slider->value(), 10.0f);
}

TEST_F(WidgetsTest, TogglesFlipAndAGroupKeepsOneOn) {
  auto* group = GameObject::Create("Group")->AddComponent<ToggleGroup>();
  Toggle* a = UiFactory::CreateToggle(root(), "Easy", "Easy");
  Toggle* b = UiFactory::CreateToggle(root(), "Hard", "Hard");
  b->GetComponent<RectTransform>()->anchoredPosition = {0, -100};
  a->group = group;
  b->group = group;
  b->SetIsOnWithoutNotify(false);
  int changes = 0;
  b->onValueChanged.AddListener([&](bool) { ++changes; });
  ClickAt(CentreOf(b));
  EXPECT_TRUE(b->isOn());
  EXPECT_FALSE(a->isOn());
  EXPECT_FALSE(a->graphic->enabled());  // the check mark hides with it
  ClickAt(CentreOf(b));                 // the last one on stays on
  EXPECT_TRUE(b->isOn());
  EXPECT_EQ(changes, 1);
  group->allowSwitchOff = true;
  ClickAt(CentreOf(b));
  EXPECT_FALSE(b->isOn());
}

TEST_F(WidgetsTest, ATextFieldTakesTypingWhileFocused) {
  InputField* field = UiFactory::CreateInputField(root(), "Name", "Enter a name");
  std::vector<std::string> values, ends;
  field->onValueChanged.AddListener([&](const std::string& v) { values.push_back(v); });
  field->onEndEdit.AddListener([&](const std::string& v) { ends.push_back(v); });
  // Typing before the field has the focus goes nowhere.
  TextInput::Type("x");
  RunFrames(1);
  EXPECT_EQ(field->text(), "");
  EXPECT_TRUE(field->placeholder->enabled());

  ClickAt(CentreOf(field));
  ASSERT_TRUE(field->isFocused());
  EXPECT_TRUE(TextInput::active());
  TextInput::Type("Zoë");
  RunFrames(1);
  Tap(KeyCode::Backspace);
  EXPECT_EQ(field->text(), "Zo");
  EXPECT_EQ(field->textComponent->text, "Zo");
  EXPECT_FALSE(field->placeholder->enabled());
  Tap(KeyCode::Return);
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(TextInput::active());
  EXPECT_EQ(values, (std::vector<std::string>{"Zoë", "Zo"}));
  EXPECT_EQ(ends, std::vector<std::string>{"Zo"});

  // Limits and filters apply to typing and to SetText alike.
  field->characterLimit = 3;
  field->contentType = InputField::ContentType::IntegerNumber;
  field->SetText("12a345");
  EXPECT_EQ(field->text(), "123");
  // A click elsewhere ends editing.
  ClickAt(CentreOf(field));
  ClickAt({5, 5});
  EXPECT_FALSE(field->isFocused());
}

class Menu : public Behaviour {
 public:
  std::vector<std::string> opened;
  void Open(std::string name) { opened.push_back(std::move(name)); }
};

TEST_F(WidgetsTest, HandlersBoundToAComponentFollowCopiesAndStopWithIt) {
  // A menu with its button, built as a template would be.
  GameObject* menuObject = GameObject::Create("Menu");
  auto* menu = menuObject->AddComponent<Menu>();
  menuObject->AddComponent<RectTransform>();
  menuObject->transform()->SetParent(root(), false);
  Button* button = UiFactory::CreateButton(menuObject->transform(), "Drift", "DRIFT");
  button->onClick.AddListener(menu, &Menu::Open, std::string("Drift"));
  button->Press();
  EXPECT_EQ(menu->opened, std::vector<std::string>{"Drift"});

  // The copy's button calls the copy's menu (which came with the original's list).
  GameObject* copy = Instantiate(menuObject, root());
  auto* copiedMenu = copy->GetComponent<Menu>();
  copy->GetComponentInChildren<Button>()->Press();
  EXPECT_EQ(copiedMenu->opened, (std::vector<std::string>{"Drift", "Drift"}));
  EXPECT_EQ(menu->opened.size(), 1u);

  // Once its menu is gone the handler is skipped, the others still run.
  int plain = 0;
  Button* copiedButton = copy->GetComponentInChildren<Button>();
  copiedButton->onClick.AddListener([&] { ++plain; });
  Destroy(copiedMenu);
  RunFrames(1);
  copiedButton->Press();
  EXPECT_EQ(plain, 1);

  // A handler that throws is logged; the next one still runs.
  LogCapture log;
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener([] { throw std::runtime_error("no such panel"); });
  button->onClick.AddListener([&] { ++plain; });
  button->Press();
  EXPECT_EQ(plain, 2);
  EXPECT_TRUE(log.Contains("no such panel"));
}

}  // namespace
