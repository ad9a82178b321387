// The nitro pickup's refill.
#include "src/vehicles/nitro.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "packages/second_car/second_car_controller.h"
#include "src/core/tags_and_layers.h"
#include "src/menus/stored_keys.h"
#include "src/vehicles/nitro_controller.h"

namespace game {

// Lets a trigger contact count only when it comes from the player's vehicle, then raises the
// stored count, fills the boost and asks the nitro controller to start it.
bool IsPlayerCollider(const engine::Collider& collider) {
  if (collider.gameObject()->CompareTag(tags::Player)) return true;
  const engine::Rigidbody* body = collider.attachedRigidbody();
  return body && body->gameObject()->CompareTag(tags::Player);
}

void Nitro::OnTriggerEnter(engine::Collider& other) {
  if (!IsPlayerCollider(other)) return;
  stored::TotalNitros.Set(stored::TotalNitros.Get() + 1);
  if (secondcar::SecondCarController* car = secondcar::SecondCarController::currentPlayer.get())
    car->nitroAmount = 100.0f;
  // Must follow the fill: AddNitro does nothing at 5 or less, so a drained car would get no push
  // from this call.
  if (NitroController* controller = NitroController::instance.get()) controller->AddNitro();
}

}  // namespace game
