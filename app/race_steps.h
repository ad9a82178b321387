// The race's scenario steps: the "race", "racer" and "racers" probes and the
// "drive" and "autodrive" actions (the README lists their fields).
#pragma once

#include "app/scenario.h"

namespace app {

void RegisterRaceSteps(Scenario& scenario);

}  // namespace app
