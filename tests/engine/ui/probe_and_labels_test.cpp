// Reading and clicking the interface by object name (as scenario scripts
// do), and immediate-mode labels recorded from OnGUI without a window.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/ui/gui.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_probe.h"
#include "tests/engine/ui/ui_test.h"

namespace {

using namespace engine;

// Drives widgets and labels through whole frames, then checks what can be read back from outside.
// In the first test a click found by name runs the button's listener, which rewrites another
// object's text, and that text is again read by name. In the second a behaviour issues a label
// from OnGUI, and the recorded calls are inspected once RunFrames returns.
class ProbeAndLabelsTest : public testsupport::UiTest {};

TEST_F(ProbeAndLabelsTest, ObjectsAreReadAndClickedByName) {
  Text* status = UiFactory::CreateText(root(), "Status", "Ready");
  status->GetComponent<RectTransform>()->anchoredPosition = {0, 300};
  Button* button = UiFactory::CreateButton(root(), "Start", "START");
  button->onClick.AddListener([status] { status->text = "Started"; });
  RectTransform* hidden = UiFactory::CreatePanel(root(), "Hidden panel");
  hidden->gameObject()->SetActive(false);
  InputField* field = UiFactory::CreateInputField(root(), "Name field", "Name");
  field->GetComponent<RectTransform>()->anchoredPosition = {0, -300};
  field->SetText("Ada");

  EXPECT_EQ(UiProbe::TextOf("Start"), "START");  // a button reads as its label
  // The field's current text comes back, not the "Name" it was created with.
  EXPECT_EQ(UiProbe::TextOf("Name field"), "Ada");
  EXPECT_EQ(UiProbe::ActiveOf("Hidden panel"), false);
  EXPECT_EQ(UiProbe::ActiveOf("Canvas/Start"), true);
  // An empty optional means no such object, which keeps it distinct from false for one that exists
  // but is inactive.
  EXPECT_EQ(UiProbe::ActiveOf("Nowhere"), std::nullopt);

  std::string error;
  ASSERT_TRUE(UiProbe::Click("Start", error)) << error;
  // The listener's effect is checked only after these frames have run.
  RunFrames(2);
  EXPECT_EQ(UiProbe::TextOf("Status"), "Started");
  EXPECT_FALSE(UiProbe::Click("Hidden panel", error));
  EXPECT_EQ(error, "'Hidden panel' is not active");
  EXPECT_FALSE(UiProbe::Click("Nowhere", error));
  EXPECT_EQ(error, "no object is named 'Nowhere'");
}

// Prints the frame number, so a label left from an earlier frame would show a different text.
class FpsLabel : public Behaviour {
 protected:
  void OnGUI() override {
    GUIStyle style;
    style.fontSize = 24;
    GUI::Label(Rect(600, 50, 60, 60), std::to_string(Time::frameCount()), style);
  }
};

TEST_F(ProbeAndLabelsTest, LabelsAreAskedForEveryFrame) {
  auto* label = GameObject::Create("FPS")->AddComponent<FpsLabel>();
  RunFrames(3);
  // Three frames ran but one call is held: the list covers the latest frame and does not
  // accumulate.
  ASSERT_EQ(GUI::callsThisFrame().size(), 1u);
  EXPECT_EQ(GUI::callsThisFrame()[0].text, std::to_string(Time::frameCount()));
  EXPECT_EQ(GUI::callsThisFrame()[0].position, Rect(600, 50, 60, 60));
  label->SetEnabled(false);
  RunFrames(1);
  EXPECT_TRUE(GUI::callsThisFrame().empty());
}

}  // namespace
