// WaterEffectController: on a car of the second package. Its three spray
// effects follow the dashboard's speed: the first shows above 10 km/h, the
// second above 60 km/h, and the third (shown only by the car's own set-up)
// is hidden at 100 km/h or less. Entering a trigger tagged "jump" makes the
// car heavy (5000 kg) with its rotation frozen, so it flies straight off the
// ramp; two seconds later it weighs 1500 kg and turns freely again.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace secondcar {
class SpeedDashboard;
}

namespace game {

class WaterEffectController : public engine::Behaviour {
 public:
  WaterEffectController() = default;
  WaterEffectController(const WaterEffectController&) = default;

  // The three spray effects, slowest first; missing entries are skipped.
  std::vector<engine::Ref<engine::GameObject>> waterEffects;
  // The dashboard on the same vehicle, found at start.
  engine::Ref<secondcar::SpeedDashboard> dashboard;

  // Mass while flying off a jump, and once landed.
  static constexpr float kJumpMass = 5000.0f;
  static constexpr float kLandedMass = 1500.0f;
  static constexpr float kJumpSeconds = 2.0f;

 protected:
  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  // The timed call after a jump: normal mass, nothing frozen.
  void ChangeSpeed();
};

}  // namespace game
