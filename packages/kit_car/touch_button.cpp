// The on-screen button's press and the ramp of its input value.
#include "packages/kit_car/touch_button.h"

#include <algorithm>

#include "engine/core/time.h"

namespace kitcar {
namespace {

// Pointer events only set the flag or call the click listeners; Update moves the value by rate
// times unscaled frame time, stopping at the target so a long frame cannot overshoot.
float Ramp(float value, float target, float rate, float dt) {
  if (rate <= 0.0f) return target;
  const float step = rate * dt;
  return value < target ? std::min(target, value + step) : std::max(target, value - step);
}

}  // namespace

void TouchButton::OnPointerDown(engine::PointerEventData&) { pressed = true; }

void TouchButton::OnPointerUp(engine::PointerEventData&) { pressed = false; }

void TouchButton::OnPointerClick(engine::PointerEventData&) { onClick.Invoke(); }

void TouchButton::Update() {
  const float dt = engine::Time::unscaledDeltaTime();
  // At the default rates a full press takes 1/4 = 0.25 s.
  value_ = pressed ? Ramp(value_, 1.0f, sensitivity, dt) : Ramp(value_, 0.0f, gravity, dt);
}

void TouchButton::OnDisable() {
  // A flag left raised would restart the ramp on enabling.
  pressed = false;
  value_ = 0.0f;
}

}  // namespace kitcar
