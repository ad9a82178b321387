// Builds one vehicle template: the car package's body and wheels with its
// controller, the racer's components, a generated body, and the named places
// the cameras, the dashboard, the lights and the nitro effects use.
#pragma once

#include "content/vehicles/vehicle_catalog.h"

namespace engine {
class GameObject;
}

namespace content {

// Names of the template's marked children (the race HUD and the cameras look
// them up by name).
inline constexpr char kSpeedTextName[] = "3DSpeedText";
inline constexpr char kGearTextName[] = "3DGearText";
inline constexpr char kBrakeLightGroupName[] = "BrakeLights";
inline constexpr char kNitroGroupName[] = "Nitro";
inline constexpr char kCameraMountsName[] = "CameraMounts";

// Creates the vehicle's object tree in the scene being built (the store of
// templates when called from a template builder) and returns its root.
engine::GameObject* BuildVehicleTemplate(const VehicleDefinition& vehicle);

}  // namespace content
