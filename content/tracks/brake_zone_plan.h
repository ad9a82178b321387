// Where a track's brake zones go and what speed each holds. A computer driver
// inside a zone treats the zone's speed as its top speed and slows further by
// its own caution (the bend it sees ahead); the plan works out both, so that
// together they follow a speed profile of the lap: as fast as grip allows in
// the bends, accelerating out of them and braking into the next.
#pragma once

#include <vector>

#include "content/tracks/track_layout.h"

namespace content {

struct BrakeZoneSettings {
  float topSpeed = 70.0f;        // the fastest car's top speed, m/s
  float lateralGrip = 0.85f;     // grip planned for in a bend, g
  float acceleration = 5.0f;     // pull from standstill, m/s² (less as speed rises)
  float braking = 6.5f;          // deceleration planned into a bend, m/s²
  float speedShare = 0.95f;      // of the profile the zones hold, for a margin
  // The driver's caution, as it reckons it: its marker's distance ahead
  // (metres plus seconds of speed), the angle of full caution (degrees), the
  // share of speed kept at full caution and the degrees per rad/s of turning.
  float markerAhead = 20.0f, markerAheadPerSpeed = 0.5f;
  float cautionAngle = 45.0f, cautionSpeed = 0.3f, cautionAmount = 30.0f;
  float maxPieceLength = 60.0f;  // metres of road per trigger box
};

// A stretch of the lap and the top speed a driver keeps there.
struct BrakeZonePiece {
  float from = 0, to = 0;   // metres along the lap; `to` may pass the lap's end
  float speed = 0;          // metres per second
};

// The lap's speed profile, one value per layout sample (m/s): what grip
// allows, what braking for the bends ahead allows, and the speed itself (the
// lower of that and what accelerating out of the last bend reaches).
struct SpeedProfile {
  std::vector<float> grip, braking, speed;
};
SpeedProfile PlanSpeeds(const TrackLayout& layout, const BrakeZoneSettings& settings);

// The zones, in lap order, each short and straight enough for one trigger box.
// They lie where braking for a bend (or the bend itself) holds the speed down,
// never where a car is still accelerating below what the next bend allows.
std::vector<BrakeZonePiece> PlanBrakeZones(const TrackLayout& layout,
                                           const BrakeZoneSettings& settings = {});

}  // namespace content
