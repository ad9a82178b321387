// Sits on the parent of the grid slots. Its fields serve scene editing only:
// the race manager finds the slots itself.
#pragma once

#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace game {

class SpawnpointContainer : public engine::Behaviour {
 public:
  // The grid slots as the scene lists them.
  std::vector<engine::Ref<engine::GameObject>> spawnpoints;
  // Colour the slots are drawn in while editing.
  engine::Color spawnpointColor{1.0f, 0.0f, 0.0f, 0.5f};
};

}  // namespace game
