// BoostButton: the race HUD's on-screen boost control for a car of the second
// package. It sits on the object named "BoostButton" next to the package's
// touch button (action Nitro), which the car reads. A finger or the mouse on
// the button presses it, and so do the keyboard key and pad button the
// player chose for nitro (the input map's names, remapping included). The
// button's face shows only while the player's car is on the second package;
// kit cars and the motorbike take their nitro from the player's input.
//
// The touch button's pressed flag is written only when the press starts or
// ends, so other code may raise or lower it in between.
#pragma once

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/event_system.h"

namespace engine {
class GameObject;
}

namespace secondcar {
class DriveTouchButton;
}

namespace game {

class BoostButton : public engine::Behaviour,
                    public engine::IPointerDownHandler,
                    public engine::IPointerUpHandler {
 public:
  BoostButton() = default;
  BoostButton(const BoostButton&) = default;

  // The touch button the car reads; found on this object at start if empty.
  engine::Ref<secondcar::DriveTouchButton> touchButton;
  // What shows (and takes touches): hidden unless the player's car is on
  // the second package.
  engine::Ref<engine::GameObject> face;
  // The face's colour let go and held.
  engine::Color releasedColor{0.10f, 0.45f, 0.95f, 0.85f};
  engine::Color pressedColor{0.35f, 0.80f, 1.0f, 1.0f};

  void OnPointerDown(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;

  // True while a pointer, the nitro key or the pad's nitro button holds it.
  bool held() const { return held_; }

 protected:
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  bool pointerHeld_ = false;
  bool held_ = false;
};

}  // namespace game
