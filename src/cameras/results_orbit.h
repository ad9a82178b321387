// ResultsOrbit: while the race's results are up, the player camera leaves
// the chase view and circles the player's car slowly behind the results
// panel (an OrbitAroundCamera on the same camera); when the results go (a
// replay starts), the chase view takes the camera back. Paused from the
// results, it keeps circling.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class OrbitAroundCamera;
class PlayerCamera;

class ResultsOrbit : public engine::Behaviour {
 public:
  ResultsOrbit() = default;
  ResultsOrbit(const ResultsOrbit&) = default;

  // Both on the player camera's object; the orbit starts switched off.
  engine::Ref<OrbitAroundCamera> orbit;
  engine::Ref<PlayerCamera> chase;

  bool orbiting() const { return orbiting_; }

 protected:
  void Update() override;

 private:
  void Switch(bool on);
  bool orbiting_ = false;
};

}  // namespace game
