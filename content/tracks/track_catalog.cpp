// Reading the built-in track files.
#include "content/tracks/track_catalog.h"

#include <algorithm>
#include <string>

#include "content/embedded_files.h"
#include "engine/core/log.h"

namespace content {

// Parses the embedded files under "tracks/data/" on the first call and serves that one sorted list
// for the rest of the run. FindTrack walks the same list, so the pointers it returns stay valid:
// the list is static and const.
const std::vector<TrackDefinition>& Tracks() {
  static const std::vector<TrackDefinition> tracks = [] {
    std::vector<TrackDefinition> out;
    for (const EmbeddedFile& f : EmbeddedFiles()) {
      if (f.path.rfind("tracks/data/", 0) != 0) continue;
      std::string error;
      if (auto t = ParseTrackDefinition(std::string(f.text), error))
        out.push_back(std::move(*t));
      else
        engine::Log::Error("Track file " + std::string(f.path) + " can't be used: " + error);
    }
    // Stable, so tracks of equal order stay as EmbeddedFiles() lists them.
    std::stable_sort(out.begin(), out.end(),
                     [](const TrackDefinition& a, const TrackDefinition& b) { return a.order < b.order; });
    return out;
  }();
  return tracks;
}

const TrackDefinition* FindTrack(std::string_view scene) {
  for (const TrackDefinition& t : Tracks())
    if (t.scene == scene) return &t;
  return nullptr;
}

}  // namespace content
