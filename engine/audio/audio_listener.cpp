// The listener and the master volume.
#include "engine/audio/audio_listener.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

std::vector<AudioListener*>& Registry() {
  static std::vector<AudioListener*> list;
  return list;
}

}  // namespace

float AudioListener::volume = 1.0f;
bool AudioListener::pause = false;

AudioListener::~AudioListener() { std::erase(Registry(), this); }

void AudioListener::OnEnable() {
  // Erasing first avoids a double entry and puts the newly enabled listener at the back, where
  // current() looks.
  std::erase(Registry(), this);
  Registry().push_back(this);
}

// Hands over to the listener enabled before this one, if there is one.
void AudioListener::OnDisable() { std::erase(Registry(), this); }

AudioListener* AudioListener::current() { return Registry().empty() ? nullptr : Registry().back(); }

}  // namespace engine
