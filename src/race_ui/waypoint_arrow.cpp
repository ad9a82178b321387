// The arrow to the next path node: turned about the upright only, so it
// reads as a compass needle whatever the ground under the car does.
#include "src/race_ui/waypoint_arrow.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/quaternion.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "src/race/race_manager.h"
#include "src/race/statistics.h"

namespace game {

void WaypointArrow::Start() {
  _stats = GetComponent<Statistics>();
  // The arrow may be hidden already (a scene restarted mid-way).
  if (engine::GameObject* arrow = engine::GameObject::Find("WaypointArrow", true))
    waypointArrow = arrow->transform();
}

void WaypointArrow::Update() {
  if (!waypointArrow || !_stats || _stats->path.empty()) return;
  engine::GameObject* arrow = waypointArrow->gameObject();
  const RaceManager* race = RaceManager::instance.get();
  const bool racing = race && race->raceStarted && !race->raceCompleted;
  if (!show || !racing) {
    if (arrow->activeSelf()) arrow->SetActive(false);
    return;
  }
  if (!arrow->activeSelf()) arrow->SetActive(true);

  const int next = std::clamp(_stats->currentNodeNumber, 0, int(_stats->path.size()) - 1);
  const engine::GameObject* node = _stats->path[std::size_t(next)].get();
  if (!node) return;
  const engine::Vector3 toNode = node->transform()->position() - waypointArrow->position();
  if (toNode.sqrMagnitude() < 1e-8f) return;
  const engine::Quaternion look = engine::Quaternion::LookRotation(toNode);
  const float blend = std::clamp(engine::Time::deltaTime() * rotateSpeed, 0.0f, 1.0f);
  const engine::Quaternion turned = engine::Quaternion::Lerp(waypointArrow->rotation(), look, blend);
  waypointArrow->SetEulerAngles({0.0f, turned.eulerAngles().y, 0.0f});
}

}  // namespace game
