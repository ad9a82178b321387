// Nitro: a pickup on a trigger collider. Every time the player's vehicle
// enters it, the stored pickup count ("TotalNitros") goes up by one, the
// player's second-package car gets a full boost (100) and the nitro
// controller keeps the boost going. The pickup stays where it is and can be
// taken again on the next pass.
#pragma once

#include "engine/core/component.h"

namespace engine {
class Collider;
}

namespace game {

class Nitro : public engine::Behaviour {
 public:
  Nitro() = default;
  Nitro(const Nitro&) = default;

 protected:
  void OnTriggerEnter(engine::Collider& other) override;
};

// True when `collider` belongs to the player's vehicle: its own object, or
// the body it is attached to, is tagged "Player" (a car's colliders sit on
// child objects of the tagged vehicle).
bool IsPlayerCollider(const engine::Collider& collider);

}  // namespace game
