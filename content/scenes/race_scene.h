// The race scenes: one per track, named after the track's scene (the name the
// garage stores under "SceneToLoad"). Each holds the race manager with its data
// loader, the standings, the sound manager, the places of the HUD, the camera
// manager and the replay, and the track itself.
#pragma once

#include <vector>

#include "src/race/race_rewards.h"

namespace engine {
class Scene;
}

namespace content {

struct TrackDefinition;

// The vehicle the race uses when no "PlayerVehicle" is stored.
inline constexpr char kDefaultPlayerVehicle[] = "Comet";

// What finishing first, second and third pays on this track.
std::vector<game::RaceRewards> RaceRewardsFor(const TrackDefinition& track);

// Builds the race scene of `track` into `scene`.
void BuildRaceScene(const TrackDefinition& track, engine::Scene& scene);

// Starts making the race's sounds on a worker thread (once for the run); the
// first race scene built waits for them. Calling it early only saves time.
void PrepareRaceSounds();

}  // namespace content
