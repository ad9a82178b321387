// The roles of the two car packages' controllers, for the controller lookup.
#pragma once

#include <array>

#include "src/vehicles/vehicle_controller.h"

namespace game {

// Puts the kit car and second car roles into `slots` (indexed by ControllerKind).
void InstallBuiltInControllerRoles(std::array<const ControllerRoles*, 4>& slots);

}  // namespace game
