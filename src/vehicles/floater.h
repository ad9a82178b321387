// A pickup or prop that spins about the world's up axis and bobs up and down
// about where it started. The bob follows the physics clock, so every floater
// on a track rises and falls in step, at any frame rate.
#pragma once

#include "engine/core/component.h"
#include "engine/core/vector.h"

namespace game {

class Floater : public engine::Behaviour {
 public:
  float degreesPerSecond = 15.0f;  // spin, degrees per second of game time
  float amplitude = 0.5f;          // metres above and below the start
  float frequency = 1.0f;          // bobs per two seconds (one bob every 2 / frequency s)
  engine::Vector3 posOffset;       // where it started, set at start
  engine::Vector3 tempPos;         // the position being worked out

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace game
