// SpeedDashboard: sits on a vehicle next to its Rigidbody and shows its speed
// in km/h, whatever the package's unit, refreshed every frame and physics step.
#pragma once

#include "engine/core/component.h"

namespace engine {
class Rigidbody;
}

namespace secondcar {

class SpeedDashboard : public engine::Behaviour {
 public:
  float speedKmh = 0.0f;   // km/h, unrounded

 protected:
  void Update() override { Refresh(); }
  void FixedUpdate() override { Refresh(); }

 private:
  void Refresh();
};

}  // namespace secondcar
