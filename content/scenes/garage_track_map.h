// The garage's track pictures: a top-down drawing of a track's road, made
// from its centre line, for the level and free-race screens.
#pragma once

#include <memory>
#include <string>

namespace engine {
class Texture2D;
}

namespace content {

struct TrackDefinition;

// A square picture `size` pixels a side (at least 16): the road as a light
// band with a dark edge on a transparent ground, the whole lap fitted inside
// a margin, and the start line marked in the accent colour.
std::shared_ptr<engine::Texture2D> DrawTrackMap(const TrackDefinition& track, int size = 256);

// The lap's length as the garage shows it: "850 m" under a kilometre, else
// "1.2 km".
std::string TrackLengthText(float metres);

}  // namespace content
