// TouchButton: the racing kit's on-screen button. While a finger (or the
// mouse) holds it, `pressed` is raised and its input value ramps up to 1;
// once it is let go the value ramps back to 0. The player's touch controls
// read both, and the touch layout wires each button by its action kind (the
// view, respawn and pause buttons through their click handlers).
#pragma once

#include "engine/core/component.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_event.h"

namespace kitcar {

class TouchButton : public engine::Behaviour,
                    public engine::IPointerDownHandler,
                    public engine::IPointerUpHandler,
                    public engine::IPointerClickHandler {
 public:
  // What the button does in the touch layout.
  enum class ActionKind {
    Accelerate = 0,
    Brake = 1,
    Handbrake = 2,
    SteerLeft = 3,
    SteerRight = 4,
    Nitro = 5,
    SwitchCamera = 6,
    Respawn = 7,
    Pause = 8,
  };

  TouchButton() = default;
  TouchButton(const TouchButton&) = default;

  ActionKind action = ActionKind::Accelerate;
  // Input value per second gained while held and lost once let go (real
  // seconds, so the ramp does not stop in a slowed race); 0 or less jumps.
  float sensitivity = 4.0f;
  float gravity = 6.0f;

  // Raised while a pointer holds the button.
  bool pressed = false;
  // Called when a pointer that pressed the button is let go over it.
  engine::UiEvent<> onClick;

  // 0 (let go for long enough) .. 1 (held for long enough).
  float inputValue() const { return value_; }

  void OnPointerDown(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;
  void OnPointerClick(engine::PointerEventData& data) override;

 protected:
  // Moves the value toward 1 while pressed, toward 0 otherwise.
  void Update() override;
  // A button switched off lets go.
  void OnDisable() override;

 private:
  float value_ = 0.0f;
};

}  // namespace kitcar
