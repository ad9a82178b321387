// The ears of the game: the one listener follows its object (the last one
// enabled wins when there are several), and the master volume and pause
// apply to every sound.
#pragma once

#include "engine/core/component.h"

namespace engine {

class AudioListener final : public Behaviour {
 public:
  AudioListener() = default;
  AudioListener(const AudioListener&) = default;
  ~AudioListener() override;

  // Master volume 0..1 (values outside are clamped when applied).
  static float volume;
  // Pauses every sound while set (play states hold still too).
  static bool pause;

  // The listener in use, or null.
  static AudioListener* current();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
