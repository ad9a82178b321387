// Reflective surfaces of the race tracks: wet patches on the road, a shallow
// ford across the docks' road and the harbour water beside it. Each is a flat
// mirror (game::Reflection) on the water layer, which the minimap and every
// reflection leave out.
#pragma once

#include <cstdint>
#include <vector>

#include "content/tracks/track_definition.h"

namespace engine {
class GameObject;
}

namespace content {

struct TrackObjects;

// Where a track's reflective surfaces lie, by distance along the lap (m).
struct WetSurfacePlan {
  // Stretches of road with a few puddles each, by their start.
  std::vector<float> wetPatches;
  // A ford across the road, by its middle; below zero: none.
  float ford = -1.0f;
  // Whether the track has harbour water beside it.
  bool harbour = false;
};

// The plan of a track, by its scene name (empty for a track without any).
WetSurfacePlan WetSurfacesOf(const TrackDefinition& definition);

// Layer, name and what the ford's wheels touch.
inline constexpr int kWaterLayer = 4;
inline constexpr char kFordName[] = "Water";
inline constexpr char kWaterMaterialName[] = "Water";

// The layers a race's reflections draw: the cars (racing or not), with the
// track's solid parts (barriers) when asked. A puddle in the middle of the
// road shows the cars going over it; the ford, as wide as the road, the
// barriers too. The scenery is left out: on a software renderer every
// triangle handed over costs, and the mirror would double the scenery's.
std::uint32_t RaceReflectionLayers(bool withTrack);

// Builds the track's wet patches, ford and harbour water under its root.
// Returns the reflective objects made, in that order.
std::vector<engine::GameObject*> BuildWetSurfaces(const TrackDefinition& definition, const TrackObjects& track);

}  // namespace content
