// The garage scene "CarMenu": the showroom with its three cars, stat bars and
// purchases, the engine, gearbox and nitro shops, the mode and level screens,
// the free-race track screen and the race launcher.
#pragma once

#include <string>
#include <vector>

#include "src/menus/menu_manager.h"

namespace engine {
class Scene;
}

namespace content {

inline constexpr char kGarageSceneName[] = "CarMenu";

// The modes of the mode panel's three buttons, in panel order: the first is
// open, the second and third open by progress or for coins.
const std::vector<std::string>& GarageModes();
// Levels per mode: one per track, in garage order.
int GarageLevelsPerMode();
// The launcher's entries: each mode's levels (GarageLevelsPerMode() a mode,
// in GarageModes() order), then the free races, track by track, one entry per
// race type the free-race screen lists.
std::vector<game::MenuTrack> GarageTracks();
// The race types the free-race screen lists, in its column order.
const std::vector<game::RaceType>& FreeRaceTypes();

void BuildGarageScene(engine::Scene& scene);

}  // namespace content
