// The held look of the on-screen buttons.
#include "src/control/touch_button_tint.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"
#include "packages/kit_car/touch_button.h"
#include "packages/second_car/drive_controls.h"

namespace game {

// Reads the pressed flag of whichever button component sits on the same object, and Update polls
// it to set the look.
bool TouchButtonTint::IsHeld() const {
  if (const auto* kit = GetComponent<kitcar::TouchButton>()) return kit->pressed;
  if (const auto* drive = GetComponent<secondcar::DriveTouchButton>()) return drive->pressed;
  return false;
}

void TouchButtonTint::Update() {
  const bool now = IsHeld();
  if (engine::Image* i = image.get()) i->color = now ? held : normal;
  // The colour above is set every frame, but the scale only when the hold begins or ends.
  if (now == shownHeld_) return;
  shownHeld_ = now;
  const float s = now ? heldScale : 1.0f;
  transform()->SetLocalScale({s, s, 1.0f});
}

}  // namespace game
