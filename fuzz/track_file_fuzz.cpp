// A track data file's text: any bytes. The parser either refuses it with a
// reason or gives a track whose numbers are all usable.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "content/tracks/track_definition.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto track = content::ParseTrackDefinition(text, error);
  if (!track) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  if (track->laps < 1 || track->opponents < 0) std::abort();
  for (float f : track->nitroPickups)
    if (!std::isfinite(f)) std::abort();
  return 0;
}
