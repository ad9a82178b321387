// A finish trigger for the player's vehicle.
#include "src/race/race_finish_controller.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "src/core/tags_and_layers.h"
#include "src/race/race_scene.h"
#include "src/race/statistics.h"

namespace game {

void RaceFinishController::OnTriggerEnter(engine::Collider& other) {
  // The player's colliders usually sit on child objects of the tagged
  // vehicle, so the vehicle the collider belongs to counts as well.
  engine::GameObject* object = other.gameObject();
  engine::Rigidbody* body = other.attachedRigidbody();
  const bool isPlayer = object->CompareTag(tags::Player) ||
                        (body && body->gameObject()->CompareTag(tags::Player));
  if (!isPlayer) return;
  Statistics* player = body ? body->GetComponent<Statistics>() : nullptr;
  if (!player) player = object->GetComponentInParent<Statistics>();
  if (!player) player = PlayerRacer();
  if (player) player->FinishRace();
}

}  // namespace game
