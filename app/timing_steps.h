// The "frames" probe: how many frames have been drawn, how fast, what the
// last one drew and how much memory the game holds (the race frame benchmark
// reads it).
#pragma once

#include "app/scenario.h"

namespace app {

void RegisterTimingSteps(Scenario& scenario);

}  // namespace app
