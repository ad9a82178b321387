// The props that dress a track beside its road: spinning coin tokens that
// float over the verges, crowds behind the barriers that cheer as the
// player's car goes by (and the stands by the grid), traffic cones at the
// outside of the sharpest bends that sound when the player knocks them, and
// on some tracks marked jump zones across the road (triggers tagged "jump").
// Places are worked out from the track's own layout, clear of the grid.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
class GameObject;
}  // namespace engine

namespace content {

class TrackLayout;

// Where along the lap (metres) each kind of prop goes, and on which side
// (+1 right, -1 left, in the direction of travel).
struct TrackPropPlan {
  struct Spot {
    float distance = 0;
    float side = 1;
  };
  std::vector<Spot> tokens;  // a line of three coins each
  std::vector<Spot> crowds;  // a crowd behind the barrier, cheering across the road
  std::vector<Spot> cones;   // a row of cones on the outside verge of a bend
  std::vector<float> jumps;  // jump zones across the road
  float cheerAtStart = 0;    // the cheer by the grid's stands, just past the start line
};

// Tracks whose plan has jump zones, by scene name.
bool TrackHasJumps(const std::string& scene);

// The plan for a track.
TrackPropPlan PlanTrackProps(const TrackLayout& layout);

// Builds the plan's props under `parent` (the track's root) and returns the
// object that holds them ("TrackProps"). The crowds and the cones play
// `cheer` (made here when none is given).
engine::GameObject* BuildTrackProps(const TrackLayout& layout, engine::GameObject* parent,
                                    std::shared_ptr<engine::AudioClip> cheer = nullptr);

}  // namespace content
