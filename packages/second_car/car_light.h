// CarLight: one lamp of a car of the second package. Its controller lights
// brake and reverse lamps as the car brakes and reverses; head lamps are lit
// by game code. A ghost copy deactivates the lamps' objects.
#pragma once

#include "engine/core/component.h"

namespace secondcar {

class CarLight : public engine::Behaviour {
 public:
  enum class Kind { Head = 0, Brake = 1, Reverse = 2 };
  Kind kind = Kind::Brake;
  bool lit = false;
};

}  // namespace secondcar
