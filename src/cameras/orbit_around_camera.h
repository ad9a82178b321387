// OrbitAroundCamera: circles its camera slowly round the player's vehicle,
// a little above it, always looking at it; it keeps turning while paused.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Transform;
}

namespace game {

class OrbitAroundCamera : public engine::Behaviour {
 public:
  OrbitAroundCamera() = default;
  OrbitAroundCamera(const OrbitAroundCamera&) = default;

  // What to circle; the object tagged "Player" while left empty.
  engine::Ref<engine::Transform> target;
  // Metres from the target and above it.
  float distance = 7.0f;
  float height = 1.0f;
  // Degrees per second of real time.
  float rotateSpeed = 5.0f;

  // The current angle round the target, degrees (0: behind a target facing
  // the world's forward).
  float angle() const { return x; }
  void SetAngle(float degrees) { x = degrees; }

 protected:
  void Update() override;
  void LateUpdate() override;

 private:
  float x = 0.0f;
};

}  // namespace game
