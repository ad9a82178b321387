// The game's sounds, made in code (no sound files): each call builds a new
// clip, the same every time. Loops end where they start, so they repeat
// without a click.
#pragma once

#include <memory>

#include "engine/audio/audio_clip.h"

namespace engine {

class AudioSynth {
 public:
  // A running engine at idle (about 55 Hz firing with harmonics), a 1 s loop;
  // raise the source's pitch with the revs.
  static std::shared_ptr<AudioClip> EngineNote();
  // Tyre squeal: band-limited noise around 1.2 kHz, a 1 s loop.
  static std::shared_ptr<AudioClip> Skid();
  // The countdown's short beep (880 Hz, 0.25 s).
  static std::shared_ptr<AudioClip> CountdownBeep();
  // The start horn (a bright chord, 0.8 s).
  static std::shared_ptr<AudioClip> StartHorn();
  // A checkpoint chime (two bell tones, 0.7 s).
  static std::shared_ptr<AudioClip> Chime();
  // A crash: a thump and a burst of noise (0.8 s).
  static std::shared_ptr<AudioClip> Crash();
  // A crowd cheering (2 s).
  static std::shared_ptr<AudioClip> Cheer();
  // A calm menu tune (8 bars at 100 bpm, about 19 s) and a driving race
  // tune (8 bars at 140 bpm, about 14 s), both loops.
  static std::shared_ptr<AudioClip> MenuMusicLoop();
  static std::shared_ptr<AudioClip> RaceMusicLoop();
  // A short click for interface buttons (30 ms).
  static std::shared_ptr<AudioClip> Click();
  // A motorbike's twin at idle (90 Hz firing, uneven beats, a little intake
  // noise), a 1 s loop; raise the source's pitch with the revs.
  static std::shared_ptr<AudioClip> BikeEngineNote();
  // Nitro burning: a roaring band of noise over a low rumble, a 1 s loop.
  static std::shared_ptr<AudioClip> NitroRoar();
};

}  // namespace engine
