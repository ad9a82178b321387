// The geometry a track definition gives: a smooth closed centre line sampled
// by distance, with the race's markers placed along it. Everything the track
// builder turns into scene objects comes from here, so it can be checked
// without a scene (lengths, radii, grades, self-crossings).
#pragma once

#include <vector>

#include "content/tracks/track_definition.h"
#include "engine/core/quaternion.h"
#include "engine/core/vector.h"

namespace content {

// A point of the centre line.
struct TrackSample {
  float distance = 0;             // metres from the start line along the centre line
  engine::Vector3 position;       // on the road's surface
  engine::Vector3 forward;        // unit direction of travel
  engine::Vector3 right;          // unit, level, to the driver's right
  float curvature = 0;            // 1/radius on the ground, signed: > 0 turns right
};

// A place on the track with the direction of travel.
struct TrackPose {
  engine::Vector3 position;
  engine::Quaternion rotation;
};

struct BrakeZone {
  float from = 0, to = 0;   // distances along the lap, metres (`to` may pass the lap's end)
  float cornerSpeed = 0;    // metres per second the corner after it allows
  float cornerRadius = 0;   // metres
};

class TrackLayout {
 public:
  // Samples about every `spacing` metres.
  explicit TrackLayout(const TrackDefinition& definition, float spacing = 2.0f);

  const TrackDefinition& definition() const { return definition_; }
  float length() const { return length_; }
  const std::vector<TrackSample>& samples() const { return samples_; }

  // The centre line at a distance (wrapped around the lap), interpolated.
  TrackSample SampleAt(float distance) const;
  TrackPose PoseAt(float distance, float lateralOffset = 0, float height = 0) const;

  // The racing line's nodes, about every `spacing` metres, the first on the start line.
  std::vector<TrackPose> PathNodes(float spacing = 15.0f) const;
  // Grid slots behind the start line, pole first: two staggered columns.
  std::vector<TrackPose> GridSlots() const;
  // Where a time trial's run-up begins, behind the grid.
  TrackPose TimeTrialStart() const;
  // Where the finish line stands, metres along the lap (negative: behind the
  // start line). It lies behind the last grid slot, so a standing start never
  // crosses it and a one-lap race ends just before the grid.
  float FinishDistance() const;
  // Brake zones before corners that need slowing from `topSpeed` (m/s) with
  // a grip of `lateralGrip` (in g).
  std::vector<BrakeZone> BrakeZones(float topSpeed = 60.0f, float lateralGrip = 1.0f) const;
  // Trackside camera places: beside the road, looking at it.
  std::vector<TrackPose> CameraPoints(int count = 6) const;

  // Checks used by tests and the track builder's log.
  float MinimumRadius() const;
  float MaximumGrade() const;      // rise over run
  // True when the centre line crosses itself (besides its own neighbours).
  bool CrossesItself() const;
  // The narrowest gap between two parts of the road that are not neighbours
  // along the lap (so barriers don't overlap): metres between centre lines.
  float ClosestApproach(float ignoreWithin = 60.0f) const;

 private:
  TrackDefinition definition_;
  std::vector<TrackSample> samples_;
  float length_ = 0;
};

}  // namespace content
