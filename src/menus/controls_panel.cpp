// Binding the driving actions' keys and pad buttons.
#include "src/menus/controls_panel.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace game {
namespace {

// Runs one wait for a new binding at a time. Listen records the row, the device and the frame in
// listening_, and Update then polls the input until something is bound or the wait is given up.
// Both endings pass through StopListening, which restores the labels, the back button and the
// focus.
constexpr char kIdleHint[] = "Choose an action's key or pad button, then press the new one.";

void SetLabel(const engine::Ref<engine::Button>& button, const std::string& text) {
  if (!button) return;
  if (auto* label = button->GetComponentInChildren<engine::Text>(true)) label->text = text;
}

}  // namespace

void ControlsPanel::OnEnable() {
  // Ends a leftover wait first, since Refresh leaves the hint alone while one is running.
  StopListening();
  Refresh();
}

void ControlsPanel::OnDisable() { StopListening(); }

void ControlsPanel::Refresh() {
  for (const Row& r : rows) {
    SetLabel(r.keyButton, ControlBindings::KeyText(ControlBindings::Key(r.action)));
    SetLabel(r.padButton, ControlBindings::PadText(r.action));
  }
  if (hint && !listening_) hint->text = kIdleHint;
}

void ControlsPanel::Listen(int row, bool pad) {
  // A second choice during a wait is ignored, so the running one keeps its row and device.
  if (row < 0 || row >= int(rows.size()) || listening_) return;
  listening_ = Wait{row, pad, engine::Time::frameCount()};
  const Row& r = rows[size_t(row)];
  SetLabel(pad ? r.padButton : r.keyButton, "...");
  if (hint)
    hint->text = std::string(pad ? "Press a pad button for " : "Press a key for ") +
                 std::string(ControlBindings::ActionLabel(r.action));
  // Nothing selected and no back button: the keys and the pad are all ours.
  engine::EventSystem::SetSelectedGameObject(nullptr);
  if (backButton) backButton->isBack = false;
}

void ControlsPanel::StopListening() {
  // The copy outlives the reset: Refresh needs listening_ empty to write the idle hint, and the
  // focus below still needs the row.
  const std::optional<Wait> was = listening_;
  listening_.reset();
  if (backButton) backButton->isBack = true;
  if (!was) return;
  Refresh();
  // The focus goes back where the wait began.
  const Row& r = rows[size_t(was->row)];
  if (const auto& button = was->pad ? r.padButton : r.keyButton) button->Select();
}

void ControlsPanel::ResetBtn() {
  ControlBindings::ResetToDefaults();
  Refresh();
}

void ControlsPanel::Update() {
  // The press that chose the row may still count as new in its own frame, so a wait begun in frame
  // 100 first reads input in frame 101.
  if (!listening_ || engine::Time::frameCount() <= listening_->since) return;
  using engine::KeyCode;
  const Row& r = rows[size_t(listening_->row)];
  // A click gives up.
  if (engine::Input::GetMouseButtonDown(0) || engine::Input::touchCount() > 0) {
    StopListening();
    return;
  }
  // If several keys go down in one frame, the lowest code that is not skipped decides.
  for (int k = int(KeyCode::A); k <= int(KeyCode::JoystickButton19); ++k) {
    const KeyCode key = KeyCode(k);
    if (!engine::Input::GetKeyDown(key)) continue;
    const bool padKey = key >= KeyCode::JoystickButton0;
    // Pad buttons are bound by their distance from JoystickButton0, so JoystickButton3 is bound as
    // 3.
    if (listening_->pad && padKey)
      ControlBindings::BindPadButton(r.action, k - int(KeyCode::JoystickButton0));
    else if (!listening_->pad && ControlBindings::IsBindableKey(key))
      ControlBindings::BindKey(r.action, key);
    else if (key >= KeyCode::Mouse0 && key <= KeyCode::Mouse2)
      continue;  // handled above
    // The other device's input gives up the wait.
    StopListening();
    // The loop must end here, because StopListening has emptied listening_, which the next pass
    // would read.
    return;
  }
}

}  // namespace game
