// DataLoader: the stored race choices copied into the race manager.
#include "src/race/data_loader.h"

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "src/core/race_enums.h"
#include "src/menus/stored_keys.h"
#include "src/race/race_manager.h"

namespace game {

// Lays the stored race choices over the race manager's own settings one key at a time, so an
// absent key leaves that setting as it was.
void DataLoader::LoadRacePreferences() {
  RaceManager* race = RaceManager::instance.get();
  if (!race) return;

  if (stored::PlayerVehicle.Has())
    race->playerCar = engine::Resources::Load(ResourceFolder + stored::PlayerVehicle.Get());
  if (stored::PlayerName.Has()) {
    std::string name = stored::PlayerName.Get();
    // An empty stored name keeps the manager's current one.
    if (!name.empty()) race->playerName = std::move(name);
  }
  if (stored::Laps.Has()) race->totalLaps = stored::Laps.Get();
  // The stored count leaves out the player: 3 opponents make 4 racers.
  if (stored::Opponents.Has()) race->totalRacers = stored::Opponents.Get() + 1;
  if (stored::ChosenAiDifficulty.Has())
    if (std::optional<AiDifficulty> difficulty = ParseAiDifficulty(stored::ChosenAiDifficulty.Get()))
      race->aiDifficulty = *difficulty;
  // Empty text logs a warning, while text that does not parse is passed over silently; both keep
  // the current type.
  if (stored::ChosenRaceType.Has()) {
    const std::string text = stored::ChosenRaceType.Get();
    if (text.empty())
      engine::Log::Warning("Race type was not loaded");
    else if (std::optional<RaceType> type = ParseRaceType(text))
      race->_raceType = *type;
  }
}

}  // namespace game
