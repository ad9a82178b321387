// Every track the game ships, read once from the data files built into it.
#pragma once

#include <string_view>
#include <vector>

#include "content/tracks/track_definition.h"

namespace content {

// The tracks in garage order. A damaged track file is logged and left out.
const std::vector<TrackDefinition>& Tracks();
// The track whose race scene is `scene`, or null.
const TrackDefinition* FindTrack(std::string_view scene);

}  // namespace content
