// Small helpers for scene objects the game holds by reference.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace game {

// Shows or hides the object; nothing when the reference is empty (a panel
// left out of a scene, or gone with it).
inline void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.get()) o->SetActive(active);
}

}  // namespace game
