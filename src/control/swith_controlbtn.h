// SwithControlbtn: the race's switch between the second car package's
// steering wheel and its left/right buttons. The switch offered is always
// the other one; a switch keeps the choice ("GameControls") and sets the
// package's control kind.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace game {

class SwithControlbtn : public engine::Behaviour {
 public:
  SwithControlbtn() = default;
  SwithControlbtn(const SwithControlbtn&) = default;

  // The switch to the buttons, shown while the wheel is chosen.
  engine::Ref<engine::GameObject> btns;
  // The switch to the wheel, shown while the buttons are chosen.
  engine::Ref<engine::GameObject> steering;
  // The left/right steering buttons and the steering wheel.
  engine::Ref<engine::GameObject> leftRightBtns;
  engine::Ref<engine::GameObject> steeringsMain;

  // 0: the steering wheel; 1: the buttons; anything else does nothing.
  void SwithControl(int i);

 protected:
  // Offers the switch away from the kept choice; the controls themselves
  // stay as the scene and the settings left them.
  void Start() override;
};

}  // namespace game
