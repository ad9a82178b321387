// The player camera's view cycle. The views themselves are applied in
// LateUpdate.
#include "src/cameras/player_camera.h"

#include "engine/core/transform.h"

namespace game {

void PlayerCamera::SwitchCameras() {
  ++index;
  CycleCameraPositions();
}

void PlayerCamera::CycleCameraPositions() {
  if (index >= 0 && index < int(fixedCamPosition.size())) {
    // Mount points say which view they give; the chase view has no mount.
    cameraMode = CameraMode::Fixed;
    return;
  }
  if (target) currentRotationAngle = target->eulerAngles().y;
  cameraMode = CameraMode::Chase;
  index = -1;
}

}  // namespace game
