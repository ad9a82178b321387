// ChildCameraPosition: marks a child of a vehicle model as a camera mount
// point; the child's pose is the camera's, and `mode` says which view it gives.
#pragma once

#include "engine/core/component.h"
#include "src/cameras/player_camera.h"

namespace game {

class ChildCameraPosition : public engine::Behaviour {
 public:
  ChildCameraPosition() = default;
  ChildCameraPosition(const ChildCameraPosition&) = default;

  // Fixed: the camera sits at the mount. FirstPerson: the player may look
  // around from it.
  PlayerCamera::CameraMode mode = PlayerCamera::CameraMode::Fixed;
};

}  // namespace game
