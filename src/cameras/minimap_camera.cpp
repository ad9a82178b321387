// The minimap camera: above the car, heading up, square in its corner.
#include "src/cameras/minimap_camera.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "src/core/tags_and_layers.h"

namespace game {

engine::Rect MinimapCamera::ViewportFor(int width, int height) const {
  const float aspect = width > 0 && height > 0 ? float(width) / float(height) : 16.0f / 9.0f;
  return engine::Rect{left, bottom, screenHeight / aspect, screenHeight};
}

void MinimapCamera::LateUpdate() {
  auto* camera = GetComponent<engine::Camera>();
  if (camera) camera->rect = ViewportFor(engine::Screen::width(), engine::Screen::height());
  if (!target) {
    if (engine::GameObject* player = engine::GameObject::FindWithTag(tags::Player))
      target = player->transform();
    if (!target) return;
  }
  const engine::Vector3 at = target->drawnPosition();
  const float yaw = target->drawnRotation().eulerAngles().y;
  const engine::Quaternion heading = engine::Quaternion::Euler(0.0f, yaw, 0.0f);
  const engine::Vector3 centre = at + heading * engine::Vector3::forward * lookAhead;
  transform()->SetPositionAndRotation(centre + engine::Vector3::up * altitude,
                                      heading * engine::Quaternion::Euler(90.0f, 0.0f, 0.0f));
}

}  // namespace game
