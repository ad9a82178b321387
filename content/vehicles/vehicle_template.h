// Builds one vehicle template: the car package's body and wheels with its
// controller, the racer's components, a generated body, and the named places
// the cameras, the dashboard, the lights and the nitro effects use.
#pragma once

#include <memory>
#include <vector>

#include "content/vehicles/vehicle_catalog.h"
#include "engine/core/vector.h"

namespace engine {
class GameObject;
class Material;
class Mesh;
}  // namespace engine

namespace content {

// Names of the template's marked children (the race HUD and the cameras look
// them up by name).
inline constexpr char kSpeedTextName[] = "3DSpeedText";
inline constexpr char kGearTextName[] = "3DGearText";
inline constexpr char kBrakeLightGroupName[] = "BrakeLights";
inline constexpr char kNitroGroupName[] = "Nitro";
inline constexpr char kCameraMountsName[] = "CameraMounts";

// Building blocks every vehicle template uses: a child object of `parent` at
// a local position, and a mesh drawn with one material per sub-mesh.
engine::GameObject* TemplatePart(engine::GameObject* parent, const char* name,
                                 const engine::Vector3& at = engine::Vector3::zero);
void DrawPart(engine::GameObject* part, const std::shared_ptr<engine::Mesh>& mesh,
              std::vector<std::shared_ptr<engine::Material>> materials);

// The ground effects of a wheel collider's object: its Wheels and, when
// `withSkidSound`, the audio source its skid sound plays from.
void AddWheelEffects(engine::GameObject* wheel, bool withSkidSound);

// Creates the vehicle's object tree in the scene being built (the store of
// templates when called from a template builder) and returns its root.
engine::GameObject* BuildVehicleTemplate(const VehicleDefinition& vehicle);

}  // namespace content
