// The orbit runs on real time, so it goes on behind a pause panel.
#include "src/cameras/orbit_around_camera.h"

#include "engine/core/game_object.h"
#include "engine/core/quaternion.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "src/core/tags_and_layers.h"

namespace game {

void OrbitAroundCamera::Update() {
  if (target) return;
  if (engine::GameObject* player = engine::GameObject::FindWithTag(tags::Player)) target = player->transform();
}

void OrbitAroundCamera::LateUpdate() {
  if (!target) return;
  x += engine::Time::unscaledDeltaTime() * rotateSpeed;
  const engine::Quaternion rotation = engine::Quaternion::Euler(0.0f, x, 0.0f);
  const engine::Vector3 at = target->drawnPosition();
  transform()->SetPositionAndRotation(at + rotation * engine::Vector3(0.0f, height, -distance), rotation);
  transform()->LookAt(at);
}

}  // namespace game
