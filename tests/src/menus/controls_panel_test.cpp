// The driving keys screen: a row's button waits for the next key or pad
// button and binds it, with the screen's own keys (Return, Escape, the pad's
// A and B) bindable too; the other device's input or a click gives up.
#include "src/menus/controls_panel.h"

#include <string>

#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "src/menus/stored_keys.h"
#include "tests/src/menus/menu_screens_fixture.h"

namespace game {
namespace {

using engine::GameObject;
using engine::KeyCode;

// Builds a bare driving keys screen and feeds it scripted input. Build adds one row per entry of
// kDriveActions, wires both of its buttons to Listen with the row's index, and adds a back button
// that only counts its presses. The tests start a wait through a button or by calling Listen
// directly, run frames so the panel sees the next input, then compare listening(), the stored
// bindings and the button labels.
class ControlsPanelTest : public menutest::MenuScreensTest {
 protected:
  ControlsPanel* Build() {
    GameObject* screen = Panel("ControlsPanel");
    panel = screen->AddComponent<ControlsPanel>();
    for (DriveAction a : kDriveActions) {
      const std::string name(ControlBindings::ActionName(a));
      auto* key = engine::UiFactory::CreateButton(screen->transform(), name + "Key", "");
      auto* pad = engine::UiFactory::CreateButton(screen->transform(), name + "Pad", "");
      // Read before the push_back below, so it is the index this row is about to get; the
      // listeners capture it by value and keep pointing at their own row.
      const int row = int(panel->rows.size());
      key->onClick.AddListener([this, row] { panel->Listen(row, false); });
      pad->onClick.AddListener([this, row] { panel->Listen(row, true); });
      panel->rows.push_back({a, key, pad});
    }
    back = engine::UiFactory::CreateButton(screen->transform(), "Back", "Back");
    back->isBack = true;
    back->onClick.AddListener([this] { ++backs; });
    panel->backButton = back;
    // Activated only once the rows and the back button are in place, so the panel finds them all
    // when it comes up.
    screen->SetActive(true);
    RunFrames(1);
    return panel;
  }
  // Finds the row by the action's numeric value, which works only while kDriveActions lists the
  // actions in the order of their values.
  std::string Label(DriveAction a, bool pad) const {
    const auto& r = panel->rows[size_t(int(a))];
    return (pad ? r.padButton : r.keyButton)->GetComponentInChildren<engine::Text>(true)->text;
  }
  ControlsPanel* panel = nullptr;
  engine::Button* back = nullptr;
  int backs = 0;
};

TEST_F(ControlsPanelTest, TheButtonsShowTheBindingsAndAPressWaitsForTheNextKey) {
  Build();
  EXPECT_EQ(Label(DriveAction::Nitro, false), "Left Shift");
  EXPECT_EQ(Label(DriveAction::Nitro, true), "A");
  // Return on the focused row starts the wait; that same Return binds nothing.
  panel->rows[size_t(int(DriveAction::Nitro))].keyButton->Select();
  keys().TapKey(KeyCode::Return);
  RunFrames(2);
  ASSERT_TRUE(panel->listening());
  EXPECT_EQ(Label(DriveAction::Nitro, false), "...");
  keys().TapKey(KeyCode::N);
  RunFrames(2);
  EXPECT_FALSE(panel->listening());
  EXPECT_EQ(stored::KeyBinding("Nitro").Get(), "N");
  EXPECT_EQ(Label(DriveAction::Nitro, false), "N");
  // Focus must be back on the same button, or a keyboard player would lose their place after
  // binding.
  EXPECT_EQ(engine::EventSystem::currentSelectedGameObject(),
            panel->rows[size_t(int(DriveAction::Nitro))].keyButton->gameObject());
}

TEST_F(ControlsPanelTest, TheScreensOwnKeysCanBeBoundAndDoNotLeaveTheScreenWhileItWaits) {
  struct Case {
    DriveAction action;
    bool pad;
    KeyCode press;
    std::string stored;  // what the action's key ends up stored as ("" = unchanged)
  };
  const Case cases[] = {
      {DriveAction::Respawn, false, KeyCode::Escape, "Escape"},
      {DriveAction::Camera, false, KeyCode::Return, "Return"},
      {DriveAction::Handbrake, true, KeyCode::JoystickButton1, ""},  // B: its default already
      {DriveAction::Pause, true, KeyCode::JoystickButton0, "JoystickButton0"},
  };
  Build();
  for (const Case& c : cases) {
    // Counted afresh for each case, so a stray back press is blamed on the case that caused it.
    backs = 0;
    panel->Listen(int(c.action), c.pad);
    RunFrames(1);
    keys().TapKey(c.press);
    RunFrames(2);
    EXPECT_FALSE(panel->listening()) << int(c.action);
    EXPECT_EQ(backs, 0) << "the back button kept quiet";
    // Keyboard and pad bindings are stored apart under the same action name, so the case's device
    // picks which one to read.
    const auto key = c.pad ? stored::PadBinding(ControlBindings::ActionName(c.action))
                           : stored::KeyBinding(ControlBindings::ActionName(c.action));
    EXPECT_EQ(key.Get(), c.stored) << int(c.action);
  }
  // Waiting no more, Escape is the back button again.
  keys().TapKey(KeyCode::Escape);
  RunFrames(2);
  EXPECT_EQ(backs, 1);
}

TEST_F(ControlsPanelTest, TheOtherDevicesInputOrAClickGivesUpTheWait) {
  Build();
  // Three waits, each ended by something else: a keyboard wait by a pad button, a pad wait by a
  // key, and a pad wait by a mouse click.
  panel->Listen(int(DriveAction::Nitro), false);
  RunFrames(1);
  keys().TapKey(KeyCode::JoystickButton3);
  RunFrames(2);
  EXPECT_FALSE(panel->listening());
  panel->Listen(int(DriveAction::Nitro), true);
  RunFrames(1);
  keys().TapKey(KeyCode::K);
  RunFrames(2);
  EXPECT_FALSE(panel->listening());
  panel->Listen(int(DriveAction::Nitro), true);
  RunFrames(1);
  keys().PressMouseButton(0);
  RunFrames(1);
  keys().ReleaseMouseButton(0);
  RunFrames(1);
  EXPECT_FALSE(panel->listening());
  // Has() is stricter than the labels below: storing the default binding would leave the labels
  // the same but would still fail here.
  EXPECT_FALSE(stored::KeyBinding("Nitro").Has());
  EXPECT_FALSE(stored::PadBinding("Nitro").Has());
  EXPECT_EQ(Label(DriveAction::Nitro, false), "Left Shift");
  EXPECT_EQ(Label(DriveAction::Nitro, true), "A");
}

}  // namespace
}  // namespace game
