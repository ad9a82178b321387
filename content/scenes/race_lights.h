// The race's light switch: the scene's LightManager, which collects the
// cars' headlights once they are on the grid, and its two buttons on the
// racing panel, "Lights on" and "Lights off" (pointer and touch, like the
// pause button beside them, so the driving keys never press them).
#pragma once

namespace game {
class LightManager;
class RaceUI;
}  // namespace game

namespace content {

inline constexpr char kLightsOnButtonName[] = "LightsOn";
inline constexpr char kLightsOffButtonName[] = "LightsOff";

// Adds the manager to the race scene being built and its buttons to `ui`'s
// racing panel (none without a HUD); returns the manager.
game::LightManager* AddLightSwitch(game::RaceUI* ui);

}  // namespace content
