// A track as data: the centre line's control points, the road's width and
// surfaces, and where the race's markers go along the lap. Tracks are JSON
// files in content/tracks/data, built into the game.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/vector.h"

namespace content {

struct TrackCheckpoint {
  enum class Kind { Speedtrap, TimeCheckpoint };
  Kind kind = Kind::Speedtrap;
  float at = 0;          // fraction of the lap, 0..1, from the start line
  float timeToAdd = 10;  // seconds, for time checkpoints
};

// How a track looks: what stands around it, what its barriers are made of,
// and its colours, so that one glance at a race tells which track it is.
enum class SceneryTheme { Park, Town, Hills, Airfield, Docks };
enum class BarrierStyle { Tyres, Concrete, Armco };

struct TrackLook {
  SceneryTheme theme = SceneryTheme::Park;
  BarrierStyle barriers = BarrierStyle::Tyres;
  engine::Color sky{0.30f, 0.52f, 0.86f};      // straight up
  engine::Color horizon{0.78f, 0.85f, 0.93f};  // and the fog, which melts into it
  engine::Color grass{0.32f, 0.55f, 0.24f};    // the ground beyond the barriers
  engine::Color runoff{0.44f, 0.62f, 0.30f};   // the verge between road and barrier
  engine::Color road{0.30f, 0.30f, 0.32f};
  engine::Color barrier{0.80f, 0.12f, 0.10f};  // the barrier's main colour
  engine::Color barrierTrim{0.92f, 0.92f, 0.90f};
  engine::Color kerb{0.82f, 0.10f, 0.08f};     // with white
  engine::Color leaves{0.20f, 0.45f, 0.18f};   // two more greens are made from it
  engine::Color walls{0.80f, 0.74f, 0.62f};    // buildings, stands
  engine::Color roofs{0.55f, 0.22f, 0.16f};
  engine::Color accent{0.95f, 0.55f, 0.10f};   // gantry, containers, lights
  engine::Color hills{0.36f, 0.48f, 0.42f};    // the distant ring
  float fogStart = 60;                          // metres from the camera
  float fogEnd = 520;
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
  TrackLook look;
};

// Reads a track file's text. Returns nothing, with `error` set, for a file it
// can't use (bad JSON, too few control points, values out of range).
std::optional<TrackDefinition> ParseTrackDefinition(const std::string& json, std::string& error);

}  // namespace content
