#include "src/vehicles/woohoo.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "src/core/tags_and_layers.h"

namespace game {

void woohoo::Start() { Soundwoohoo = GetComponent<engine::AudioSource>(); }

void woohoo::OnTriggerEnter(engine::Collider& other) {
  // The collider's own object: the player's body, not the car it belongs to.
  if (other.gameObject()->CompareTag(tags::Playerbody) && Soundwoohoo) Soundwoohoo->Play();
}

void Woohoomesh::Start() { Soundwoohoo = GetComponent<engine::AudioSource>(); }

void Woohoomesh::OnCollisionEnter(const engine::Collision& collision) {
  if (collision.gameObject && collision.gameObject->CompareTag(tags::Player) && Soundwoohoo) Soundwoohoo->Play();
}

}  // namespace game
