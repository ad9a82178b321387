// Camera mount points on vehicle templates.
#include "content/vehicles/camera_mounts.h"

#include "content/vehicles/vehicle_template.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "src/cameras/child_camera_position.h"

namespace content {

// Call it once, after the mounts are in place: children added later stay unmarked, and a second
// call would add another ChildCameraPosition to each.
void MarkCameraMounts(engine::GameObject* vehicle, std::string_view firstPersonMount) {
  if (!vehicle) return;
  engine::Transform* mounts = vehicle->transform()->Find(kCameraMountsName);
  if (!mounts) return;
  for (int i = 0; i < mounts->childCount(); ++i) {
    engine::GameObject* mount = mounts->GetChild(i)->gameObject();
    auto* position = mount->AddComponent<game::ChildCameraPosition>();
    // The whole name must match: given "Cockpit", mounts named "Wheel" and "Tail" become fixed
    // views.
    position->mode = mount->name == firstPersonMount ? game::PlayerCamera::CameraMode::FirstPerson
                                                       : game::PlayerCamera::CameraMode::Fixed;
  }
}

}  // namespace content
