// Flames at the exhausts of a car of the second package while its boost
// pushes it (and its boost effects are on): one particle a frame from each
// exhaust, blown backwards, so the player sees the boost at work.
#pragma once

#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class ParticleSystem;
}  // namespace engine
namespace secondcar {
class SecondCarController;
}

namespace content {

class BoostFlames final : public engine::Behaviour {
 public:
  BoostFlames() = default;
  BoostFlames(const BoostFlames&) = default;

  engine::Ref<secondcar::SecondCarController> car;
  std::vector<engine::Ref<engine::ParticleSystem>> flames;

 protected:
  void LateUpdate() override;
};

// An exhaust flame's look: additive particles blown backwards, short-lived,
// blue-hot at the pipe and fading to orange.
struct ExhaustFlameLook {
  float lifetime, speed, size, radius;
  int maxParticles;
  engine::Color colour, hot, fading;
};
// Makes `exhaust` (its emission cone along its +y) a flame facing backwards;
// the motorbike's nitro and the second-package car's boost share this.
engine::ParticleSystem* MakeExhaustFlame(engine::GameObject* exhaust, const ExhaustFlameLook& look);

// Gives each child of `exhausts` a flame and `car` the component that lights them.
void AddBoostFlames(engine::GameObject* car, engine::GameObject* exhausts);

}  // namespace content
