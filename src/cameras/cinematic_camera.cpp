// The cinematic camera: the closest trackside point, looking at the player.
#include "src/cameras/cinematic_camera.h"

#include "engine/core/game_object.h"
#include "engine/core/mathf.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "src/core/tags_and_layers.h"

namespace game {

float CinematicCamera::ZoomFor(float distance) {
  // At 120 m t is 0.25, which gives 52.5 degrees; zero distance takes t = 1 instead of dividing by
  // zero.
  const float t = distance > 0.0f ? 30.0f / distance : 1.0f;
  return engine::Mathf::Lerp(60.0f, 30.0f, t);
}

void CinematicCamera::Start() {
  if (!CameraPositionsParent) return;
  cameraPositions.clear();
  // The parent is left out so that the camera never stands at the grouping object itself.
  for (engine::Transform* t : CameraPositionsParent->GetComponentsInChildren<engine::Transform>(true))
    if (t != CameraPositionsParent.get()) cameraPositions.emplace_back(t);
}

void CinematicCamera::Update() {
  // The search repeats each frame until a tagged player exists, so the vehicle may appear after
  // this camera.
  if (target) return;
  if (engine::GameObject* player = engine::GameObject::FindWithTag(tags::Player))
    target = player->transform();
}

void CinematicCamera::LateUpdate() {
  if (!target || cameraPositions.empty()) return;
  const engine::Vector3 aim = target->drawnPosition();
  engine::Transform* closest = nullptr;
  float best = 0.0f;
  for (const engine::Ref<engine::Transform>& point : cameraPositions) {
    if (!point) continue;
    // Squared lengths order the points the same way without a square root.
    const float d = (point->position() - aim).sqrMagnitude();
    // On a tie the earlier point stays.
    if (!closest || d < best) {
      closest = point.get();
      best = d;
    }
  }
  if (!closest) return;
  closestPosition = closest;
  transform()->SetPosition(closest->position());
  transform()->LookAt(aim);
  if (auto* camera = GetComponent<engine::Camera>()) {
    const float aimFov = ZoomFor((aim - closest->position()).magnitude());
    // The position jumps at once but the zoom eases: a 0.02 s frame closes 2% of the gap, so 60
    // heading for 30 becomes 59.4.
    camera->fieldOfView =
        engine::Mathf::Lerp(camera->fieldOfView, aimFov, engine::Time::unscaledDeltaTime());
  }
}

}  // namespace game
