// Pausing the race when the window loses the focus or the pad is unplugged.
#include "src/control/auto_pause.h"

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "src/menus/stored_keys.h"
#include "src/race/race_manager.h"

namespace game {

bool AutoPause::PauseOnFocusLossSetting() { return stored::PauseOnFocusLoss.Get() != 0; }

void AutoPause::Start() { padWasConnected_ = engine::Input::padConnected(); }

void AutoPause::LateUpdate() {
  const bool padNow = engine::Input::padConnected();
  const bool unplugged = pauseOnPadUnplug && padWasConnected_ && !padNow;
  padWasConnected_ = padNow;
  // The setting is read at the moment it matters, so a change mid-race counts.
  const bool lostFocus = engine::Input::focusLost() && PauseOnFocusLossSetting();
  if (!unplugged && !lostFocus) return;
  RaceManager* race = RaceManager::instance.get();
  // Only a running race: the grid, a finished race, a knockout and a race
  // already paused are left as they are.
  if (!race || race->_raceState != RaceState::Racing || race->raceCompleted) return;
  engine::Log::Info(lostFocus ? "The race is paused: the game window lost the focus"
                              : "The race is paused: the game pad was unplugged");
  race->PauseRace();
}

}  // namespace game
