// The race scene's marks on the racers: the name labels over opponents and
// the racers' marks on the minimap (templates the race manager copies onto
// each racer as it spawns them), the arrow to the next path node at the top
// of the chase view, and the boost's radial blur on the player camera.
#pragma once

namespace engine {
class GameObject;
}
namespace game {
class RaceManager;
}

namespace content {

// Template paths of the race manager's label and pointers.
inline constexpr char kRacerNameTemplate[] = "RaceMarkers/RacerName";
inline constexpr char kPlayerPointerTemplate[] = "RaceMarkers/PlayerPointer";
inline constexpr char kOpponentPointerTemplate[] = "RaceMarkers/OpponentPointer";

// Hands the label and pointer templates to the race manager.
void AddRacerMarkers(game::RaceManager& race);
// The "WaypointArrow" under the player camera and the boost's blur on it,
// with the BlurManager.
void AddRaceScreenEffects(engine::GameObject& playerCamera);

}  // namespace content
