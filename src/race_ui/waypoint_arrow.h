// WaypointArrow: on the player's vehicle, turns the scene's "WaypointArrow"
// object towards the path node the vehicle heads for, and shows it only
// between the start and the finish.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "src/race/race_hooks.h"

namespace engine {
class Transform;
}

namespace game {

class Statistics;

class WaypointArrow : public engine::Behaviour, public WaypointGuide {
 public:
  WaypointArrow() = default;
  WaypointArrow(const WaypointArrow&) = default;

  // How quickly the arrow swings round to the next node (blend per second).
  float rotateSpeed = 2.0f;
  // Whether the arrow may be shown at all.
  bool show = true;

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Ref<Statistics> _stats;
  engine::Ref<engine::Transform> waypointArrow;
};

}  // namespace game
