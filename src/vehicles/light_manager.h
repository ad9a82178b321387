// Switches the cars' lights together from scene buttons. 1.5 s after it
// starts (when the race has put its cars on the grid) it collects every
// object tagged "CarLights" and switches them off; the buttons then switch
// the collected lights on and off. Lights that appear later (copies made for
// a replay or a ghost) are not its business.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace game {

class LightManager : public engine::Behaviour {
 public:
  // How long after start the lights are collected, seconds.
  static constexpr float kCollectDelay = 1.5f;

  std::vector<engine::Ref<engine::GameObject>> lights;

  // Show or hide every collected light (those destroyed since are skipped).
  void TurnLightsOn();
  void TurnLightsOff();

 protected:
  void Start() override;

 private:
  // The timed call "temp": collect and switch off.
  void temp();
};

}  // namespace game
