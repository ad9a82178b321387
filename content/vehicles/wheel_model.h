// Puts a wheel's model where its wheel collider says the wheel is: on its
// suspension, turned by the steering and rolled by the wheel's spin, every
// frame after the physics has moved the car.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class WheelCollider;
}

namespace content {

class WheelModel final : public engine::Behaviour {
 public:
  engine::Ref<engine::WheelCollider> wheel;

  // Places the model now (also done every frame).
  void Follow();

 protected:
  void Start() override { Follow(); }
  void LateUpdate() override { Follow(); }
};

}  // namespace content
