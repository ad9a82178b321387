// Scene lookups the race components share: the objects below a container,
// every racer, and the player's racer.
#pragma once

#include <vector>

namespace engine {
class GameObject;
}

namespace game {

class Statistics;

// Every active object below `container` (any depth, hierarchy order), the
// container itself excluded. Empty for a null container.
std::vector<engine::GameObject*> ObjectsBelow(const engine::GameObject* container);
// Every object below `root` (any depth, depth first, inactive ones too), `root`
// itself excluded.
std::vector<engine::GameObject*> AllObjectsBelow(const engine::GameObject* root);
// Every racer in the scene (active objects carrying Statistics), in scene order.
std::vector<Statistics*> AllRacers();
// The player's racer (the Statistics on the object tagged "Player"), or null.
Statistics* PlayerRacer();

}  // namespace game
