// Names of the scene tags and collision layers the game looks objects up by.
#pragma once

namespace game {

namespace tags {
// The player's vehicle.
inline constexpr char Player[] = "Player";
// Finish triggers (scenes use either).
inline constexpr char FinishLine[] = "FinishLine";
inline constexpr char Finish[] = "Finish";
// The engine's "no tag"; ghost copies are given it so nothing takes them for the player.
inline constexpr char Untagged[] = "Untagged";
// The player's body collider: trackside sound props react to it.
inline constexpr char Playerbody[] = "Playerbody";
// Triggers where an AI driver may fire its nitro.
inline constexpr char NitroTrigger[] = "NitroTrigger";
// Jump ramps: a vehicle entering one is made heavy and steady for a moment.
inline constexpr char Jump[] = "jump";
// Lights that the light manager switches on and off together.
inline constexpr char CarLights[] = "CarLights";
}  // namespace tags

namespace layers {
// Vehicles and most of the scene.
inline constexpr char Default[] = "Default";
// Collides with the track only: knocked-out and respawning racers, ghosts.
inline constexpr char IgnoreCollision[] = "IgnoreCollision";
// The track's static geometry: road, verges, barriers, ground.
inline constexpr char Track[] = "Track";
}  // namespace layers

}  // namespace game
