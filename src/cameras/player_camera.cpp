// The player camera's view cycle. The views themselves are applied in
// LateUpdate.
#include "src/cameras/player_camera.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "src/cameras/child_camera_position.h"

namespace game {

void PlayerCamera::SwitchCameras() {
  ++index;
  CycleCameraPositions();
}

void PlayerCamera::CycleCameraPositions() {
  if (index >= 0 && index < int(fixedCamPosition.size())) {
    // Mount points say which view they give; the chase view has no mount.
    const engine::Transform* mount = fixedCamPosition[size_t(index)].get();
    const auto* position = mount ? mount->GetComponent<ChildCameraPosition>() : nullptr;
    cameraMode = position && position->mode == CameraMode::FirstPerson ? CameraMode::FirstPerson
                                                                       : CameraMode::Fixed;
    return;
  }
  if (target) currentRotationAngle = target->eulerAngles().y;
  cameraMode = CameraMode::Chase;
  index = -1;
}

}  // namespace game
