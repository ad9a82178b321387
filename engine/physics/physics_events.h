// Hands trigger and contact events to behaviours (the protected callbacks of
// Behaviour). Used by the physics world after each step.
#pragma once

#include "engine/physics/collision.h"

namespace engine {

class Behaviour;
class Collider;
class GameObject;

class PhysicsEvents {
 public:
  enum class Phase { Enter, Stay, Exit };

  // Calls OnTrigger<phase>(other) on every active and enabled behaviour of
  // `target`.
  static void SendTrigger(GameObject& target, Phase phase, Collider& other);
  // Calls OnCollision<phase>(collision) likewise.
  static void SendCollision(GameObject& target, Phase phase, const Collision& collision);
};

}  // namespace engine
