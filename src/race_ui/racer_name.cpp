// The opponent's label: placed once over the car, then shown or hidden each
// frame by distance, side and place.
#include "src/race_ui/racer_name.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/text_mesh.h"
#include "src/core/tags_and_layers.h"
#include "src/race/race_manager.h"
#include "src/race/statistics.h"

namespace game {

void RacerName::Initialize() {
  if (!target) return;
  // Racers are top-level objects, so their local position is their world one.
  engine::Vector3 own = transform()->eulerAngles();
  transform()->SetPosition(target->localPosition() + positionOffset);
  transform()->SetEulerAngles({own.x, target->eulerAngles().y, own.z});
  transform()->SetParent(target.get(), true);
  target_stats = target->gameObject()->GetComponent<Statistics>();
  player = engine::GameObject::FindWithTag(tags::Player);
}

void RacerName::Update() {
  if (!player || !target) return;
  if (displayMode != DisplayMode::OnlyRankAhead && displayMode != DisplayMode::AlwaysDisplay) return;

  const engine::Transform* playerAt = player->transform();
  const float distance = engine::Vector3::Distance(transform()->position(), playerAt->position());
  // Beside the player (a forward part of exactly 0) counts as ahead.
  const bool ahead = playerAt->InverseTransformPoint(target->position()).z >= 0.0f;
  bool visible = distance <= visibleDistance && ahead;
  if (displayMode == DisplayMode::OnlyRankAhead) {
    const auto* playerStats = player->GetComponent<Statistics>();
    visible = visible && playerStats && target_stats && playerStats->rank == target_stats->rank + 1;
  }

  if (visible) {
    if (racerPosition && target_stats) racerPosition->text = std::to_string(target_stats->rank);
    if (racerName && target_stats) racerName->text = target_stats->racerDetails.racerName;
    if (racerDistance) racerDistance->text = std::to_string(int(distance)) + "M";
  }

  const RaceManager* race = RaceManager::instance.get();
  const bool shown = visible && race && race->_raceState == RaceState::Racing;
  for (int i = 0; i < transform()->childCount(); ++i) {
    engine::GameObject* child = transform()->GetChild(i)->gameObject();
    if (child->activeSelf() != shown) child->SetActive(shown);
  }
}

}  // namespace game
