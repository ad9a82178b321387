// A finish trigger: the player's vehicle entering it finishes the player's race.
#pragma once

#include "engine/core/component.h"

namespace engine {
class Collider;
}

namespace game {

class RaceFinishController : public engine::Behaviour {
 protected:
  // A collider on an object tagged "Player" finishes the player's racer;
  // anything else is ignored.
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
