// TiltGauge: the tilt panel's picture of the phone, turned as far as the
// player tilts it, so steering by tilt shows what it reads. Beside the second
// car package's controls it shows only while that package steers by tilt.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

namespace game {

class TiltGauge : public engine::Behaviour {
 public:
  TiltGauge() = default;
  TiltGauge(const TiltGauge&) = default;

  // Turned by the sideways tilt: `degreesPerG` for each g, at most 90.
  engine::Ref<engine::RectTransform> phone;
  float degreesPerG = 60.0f;
  // Shown only while the second car package steers by tilt; empty: always.
  engine::Ref<engine::GameObject> onlyWhileGyro;

 protected:
  void Update() override;
};

}  // namespace game
