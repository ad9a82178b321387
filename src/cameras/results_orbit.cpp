// The switch follows the race's state each frame rather than hooking the
// HUD's panels, so it needs nothing from the HUD and no call to remember.
#include "src/cameras/results_orbit.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "src/cameras/orbit_around_camera.h"
#include "src/cameras/player_camera.h"
#include "src/core/tags_and_layers.h"
#include "src/race/race_manager.h"

namespace game {

void ResultsOrbit::Update() {
  const RaceManager* race = RaceManager::instance.get();
  if (!race || !orbit) return;
  const RaceState state = race->_raceState;
  Switch(state == RaceState::Complete || (orbiting_ && state == RaceState::Paused));
}

void ResultsOrbit::Switch(bool on) {
  if (on == orbiting_) return;
  orbiting_ = on;
  if (on) {
    // From straight behind the car, where the chase view was.
    if (engine::GameObject* player = engine::GameObject::FindWithTag(tags::Player))
      orbit->SetAngle(player->transform()->eulerAngles().y);
  }
  orbit->SetEnabled(on);
  if (chase) chase->SetEnabled(!on);
}

}  // namespace game
