// MinimapFollowTarget: keeps the minimap camera over the player's vehicle,
// at a fixed height, turned with the vehicle's heading.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Transform;
}

namespace game {

class MinimapFollowTarget : public engine::Behaviour {
 public:
  MinimapFollowTarget() = default;
  MinimapFollowTarget(const MinimapFollowTarget&) = default;

  // What to follow; the object tagged "Player" while left empty.
  engine::Ref<engine::Transform> target;
  // The camera's height above the world's zero, metres.
  float height = 100.0f;
  // Move over the target / turn with its heading (its pitch and roll are the
  // camera's own).
  bool followPosition = false;
  bool followRotation = false;
  // How far ahead of the target (along its heading, on the ground) the
  // camera's centre sits, metres, so that more of the road to come shows
  // than of the road behind.
  float lookAhead = 0.0f;

 protected:
  void Update() override;
  void LateUpdate() override;
};

}  // namespace game
