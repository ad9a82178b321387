// Scene lookups the race components share.
#include "src/race/race_scene.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "src/core/tags_and_layers.h"
#include "src/race/statistics.h"

namespace game {

namespace {
// Pre-order walk: a child is appended before its own descendants, and siblings keep their index
// order. It follows the transforms directly, with no check for active state, and adds to what
// `out` already holds.
void CollectAll(const engine::Transform* transform, std::vector<engine::GameObject*>& out) {
  for (int i = 0; i < transform->childCount(); ++i) {
    engine::Transform* child = transform->GetChild(i);
    out.push_back(child->gameObject());
    CollectAll(child, out);
  }
}
}  // namespace

std::vector<engine::GameObject*> ObjectsBelow(const engine::GameObject* container) {
  std::vector<engine::GameObject*> out;
  if (!container) return out;
  // The search also returns the container's own transform, so that one is filtered out here.
  for (engine::Transform* t : container->GetComponentsInChildren<engine::Transform>())
    if (t->gameObject() != container) out.push_back(t->gameObject());
  return out;
}

std::vector<engine::GameObject*> AllObjectsBelow(const engine::GameObject* root) {
  std::vector<engine::GameObject*> out;
  if (root) CollectAll(root->transform(), out);
  return out;
}

std::vector<Statistics*> AllRacers() { return engine::FindObjectsOfType<Statistics>(); }

// Null covers two cases: no object has the tag, or the tagged one carries no Statistics.
Statistics* PlayerRacer() {
  engine::GameObject* player = engine::GameObject::FindWithTag(tags::Player);
  return player ? player->GetComponent<Statistics>() : nullptr;
}

}  // namespace game
