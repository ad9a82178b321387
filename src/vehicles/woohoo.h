// Trackside sound props. `woohoo` sits on a trigger by a stand or a crowd and
// plays its sound (a cheer) when the player's body collider passes into it;
// `Woohoomesh` sits on an obstacle (a cone, a barrel) and plays its sound
// when the player's vehicle hits it. Both find the audio source on their own
// object at start and stay silent without one.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class AudioSource;
class Collider;
struct Collision;
}  // namespace engine

namespace game {

class woohoo : public engine::Behaviour {
 public:
  engine::Ref<engine::AudioSource> Soundwoohoo;  // found at start

 protected:
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
};

class Woohoomesh : public engine::Behaviour {
 public:
  engine::Ref<engine::AudioSource> Soundwoohoo;  // found at start

 protected:
  void Start() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
