// RacerPointer: a racer's mark high above it, on the layer only the minimap
// camera draws. It follows the racer across the ground at one height fixed
// when it starts, turned with the racer's heading only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "src/race/race_hooks.h"

namespace engine {
class Transform;
}

namespace game {

class RacerPointer : public engine::Behaviour, public RacerMarker {
 public:
  RacerPointer() = default;
  RacerPointer(const RacerPointer&) = default;

  // The racer; set by the race manager right after creating the pointer.
  engine::Ref<engine::Transform> target;
  // How far above the racer's starting height the pointer flies, metres.
  float height = 25.0f;

  void SetTarget(engine::Transform* racer) override { target = racer; }
  // The height the pointer keeps, metres (fixed on start).
  float flightHeight() const { return wantedHeight; }

 protected:
  void Start() override;
  void Update() override;

 private:
  float wantedHeight = 0.0f;
  bool hadTarget_ = false;  // the height is fixed once there is a racer
};

}  // namespace game
