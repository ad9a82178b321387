// A trigger zone on the track inside which AI drivers slow down.
#pragma once

#include "engine/core/component.h"

namespace game {

class Brakezone : public engine::Behaviour {
 public:
  // Speed an AI driver slows to inside the zone, in its controller's unit.
  float targetSpeed = 50.0f;
};

}  // namespace game
