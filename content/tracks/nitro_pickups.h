// Nitro pickups on a track: a glowing blue canister standing on the racing
// line at each of the track's nitro places, with a trigger the player's car
// drives through to refill its boost. Each pickup is an object named
// "NitroPickup" (the canister hangs below it, so it may be made to bob and
// spin). The race scene's one nitro controller comes with them.
#pragma once

#include <memory>
#include <vector>

#include "content/tracks/track_definition.h"

namespace engine {
class GameObject;
class Mesh;
}  // namespace engine

namespace content {

struct TrackObjects;

inline constexpr char kNitroPickupName[] = "NitroPickup";

// Places the pickups under "NitroPickups" below the track's root and adds the
// scene's "NitroController". Returns the pickups in lap order.
std::vector<engine::GameObject*> AddNitroPickups(const TrackDefinition& track, const TrackObjects& objects);

// The canister's mesh (made once): body, bands and nozzle, the glowing shell
// round it and the glow on the road, one material slot each.
std::shared_ptr<engine::Mesh> NitroCanisterMesh();

}  // namespace content
