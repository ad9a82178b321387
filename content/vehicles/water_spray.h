// The water spray of the player's car of the second package: three effects behind the
// rear wheels (a fine mist, a heavier spray and a tall plume) switched by the
// car's speed, with the dashboard they read and the jump handling that sits
// with them.
#pragma once

namespace engine {
class GameObject;
}
namespace kitcar {
struct CarSetup;
}

namespace content {

inline constexpr char kWaterEffectsName[] = "WaterEffects";

// Adds the dashboard, the three effects under "WaterEffects" and their
// controller to `car`.
void AddWaterEffects(engine::GameObject* car, const kitcar::CarSetup& setup);

}  // namespace content
