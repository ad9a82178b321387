// A track as data: the centre line's control points, the road's width and
// surfaces, and where the race's markers go along the lap. Tracks are JSON
// files in content/tracks/data, built into the game.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/vector.h"

namespace content {

struct TrackCheckpoint {
  enum class Kind { Speedtrap, TimeCheckpoint };
  Kind kind = Kind::Speedtrap;
  float at = 0;          // fraction of the lap, 0..1, from the start line
  float timeToAdd = 10;  // seconds, for time checkpoints
};

struct TrackDefinition {
  int order = 0;           // place in the garage's track list
  std::string name;        // shown in the garage: "Harbour Oval"
  std::string scene;       // the race scene's name, stored under "SceneToLoad"
  std::string character;   // one line on what it asks of a driver
  float width = 14;        // road width, metres
  float barrierOffset = 4; // from the road's edge to the barrier, metres
  // Centre line through these points, in the order of travel; x and z in
  // metres on the ground, y the road's height.
  std::vector<engine::Vector3> controlPoints;
  int laps = 1;
  int opponents = 5;
  int gridSlots = 8;
  std::vector<TrackCheckpoint> checkpoints;
  std::vector<float> nitroPickups;   // fractions of the lap
  std::string roadSurface = "Asphalt";
  std::string offroadSurface = "Grass";
};

// Reads a track file's text. Returns nothing, with `error` set, for a file it
// can't use (bad JSON, too few control points, values out of range).
std::optional<TrackDefinition> ParseTrackDefinition(const std::string& json, std::string& error);

}  // namespace content
