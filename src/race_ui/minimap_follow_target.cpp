// Following the player from above, after everything has moved this frame.
#include "src/race_ui/minimap_follow_target.h"

#include "engine/core/game_object.h"
#include "engine/core/quaternion.h"
#include "engine/core/transform.h"
#include "src/core/tags_and_layers.h"

namespace game {

void MinimapFollowTarget::Update() {
  if (target) return;
  if (engine::GameObject* player = engine::GameObject::FindWithTag(tags::Player)) target = player->transform();
}

void MinimapFollowTarget::LateUpdate() {
  if (!target) return;
  // Where the target is drawn this frame, so the map does not shake between
  // physics steps.
  const float yaw = target->drawnRotation().eulerAngles().y;
  if (followRotation) {
    const engine::Vector3 own = transform()->eulerAngles();
    transform()->SetEulerAngles({own.x, yaw, own.z});
  }
  if (followPosition) {
    const engine::Vector3 at = target->drawnPosition();
    const engine::Vector3 ahead = engine::Quaternion::Euler(0.0f, yaw, 0.0f) * engine::Vector3::forward * lookAhead;
    transform()->SetPosition({at.x + ahead.x, height, at.z + ahead.z});
  }
}

}  // namespace game
