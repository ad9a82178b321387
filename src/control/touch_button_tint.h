// TouchButtonTint: an on-screen button shows it is held. It reads the racing
// kit's or the second car package's button on its object and colours the
// button's image (and scales it a little) while a finger holds it.
#pragma once

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Image;
}

namespace game {

class TouchButtonTint : public engine::Behaviour {
 public:
  TouchButtonTint() = default;
  TouchButtonTint(const TouchButtonTint&) = default;

  engine::Ref<engine::Image> image;
  engine::Color normal{0.06f, 0.07f, 0.09f, 0.45f};
  engine::Color held{1.0f, 0.55f, 0.10f, 0.80f};
  // The button's size while held, against its own.
  float heldScale = 0.94f;

  // True while the button on this object is held.
  bool IsHeld() const;

 protected:
  void Update() override;

 private:
  bool shownHeld_ = false;
};

}  // namespace game
