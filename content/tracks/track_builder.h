// Turns a track into scene objects: the solid road, verges, barriers and
// ground on the "Track" layer, paint and scenery, the racing line's nodes,
// the grid, the finish line, checkpoints, brake zones, nitro triggers, the
// time-trial start and the trackside camera points.
#pragma once

#include <vector>

#include "content/tracks/brake_zone_plan.h"
#include "content/tracks/track_definition.h"
#include "content/tracks/track_geometry.h"
#include "content/tracks/track_layout.h"

namespace engine {
class GameObject;
}

namespace content {

// The objects a race scene hands to its race manager and cameras.
struct TrackObjects {
  engine::GameObject* root = nullptr;                 // "Track", parent of all below
  engine::GameObject* pathContainer = nullptr;        // the racing line's nodes, in lap order
  engine::GameObject* spawnpointContainer = nullptr;  // grid slots, pole first
  engine::GameObject* checkpointContainer = nullptr;  // checkpoints of both kinds, in lap order
  engine::GameObject* timeTrialStartPoint = nullptr;  // behind the grid, facing the line
  engine::GameObject* finishLine = nullptr;           // the trigger that closes a lap
  engine::GameObject* cameraPointContainer = nullptr; // trackside camera places
  std::vector<engine::GameObject*> brakeZones;        // trigger boxes, in lap order
  std::vector<engine::GameObject*> nitroTriggers;
};

struct TrackBuildSettings {
  // How the brake zones are planned (speeds in metres per second).
  BrakeZoneSettings zones;
  // Brake zones carry their target speed in the cars' speed unit: this many
  // units per metre per second (km/h: 3.6).
  float speedUnitPerMetrePerSecond = 3.6f;
};

// Builds the track into the scene being built (or the active scene). The
// meshes are made once per track for the whole run and shared.
TrackObjects BuildTrack(const TrackDefinition& definition, const TrackBuildSettings& settings = {});

// The track's geometry, built on first use and kept for the run.
const TrackGeometry& SharedTrackGeometry(const TrackDefinition& definition);
// The track's layout, likewise.
const TrackLayout& SharedTrackLayout(const TrackDefinition& definition);

// The layer only the minimap draws (its own flat ground under the track, the
// racers' marks), named on first use; the race's other cameras leave it out.
inline constexpr char kMinimapLayerName[] = "Minimap";
int MinimapLayer();

// Names of the physics materials of the track's surfaces.
inline constexpr char kBarrierMaterialName[] = "Barrier";
// The red and white kerbs in the bends: a surface of their own.
inline constexpr char kKerbMaterialName[] = "Kerb";

}  // namespace content
