// ControlsPanel: the settings' screen of driving keys. Each driving action
// has a key button and a pad button showing what it is bound to; pressing
// one waits for the next key (or pad button), binds it and shows it. While
// it waits, nothing else on the screen hears the keys or the pad (so Return,
// Escape or the pad's A and B can be bound too); a click anywhere, or the
// other device's input, gives up the wait.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "src/control/control_bindings.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

class ControlsPanel final : public engine::Behaviour {
 public:
  // One row of the screen.
  struct Row {
    DriveAction action = DriveAction::Accelerate;
    engine::Ref<engine::Button> keyButton;
    engine::Ref<engine::Button> padButton;
  };

  ControlsPanel() = default;
  ControlsPanel(const ControlsPanel&) = default;

  std::vector<Row> rows;
  // The screen's back button: it stays quiet while a binding waits.
  engine::Ref<engine::Button> backButton;
  // Tells what is going on ("Press a key for Nitro").
  engine::Ref<engine::Text> hint;

  // Wait for a key (`pad` false) or pad button for the row's action.
  void Listen(int row, bool pad);
  // Every action back to its default.
  void ResetBtn();
  // Rewrites every button's text from the bindings.
  void Refresh();
  // True while a binding waits for its key or button.
  bool listening() const { return listening_.has_value(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void StopListening();
  struct Wait {
    int row;
    bool pad;
    int since;  // frame the wait began in (its own press is not the answer)
  };
  std::optional<Wait> listening_;
};

}  // namespace game
