// A sound player on a scene object: a clip, looped or once, with volume,
// pitch, a blend from flat (2D) to positional (3D) with a distance from which
// it fades, and one-shots over whatever plays. The play state and the
// position in the clip advance with real time every frame whether or not
// a sound device exists (a source without a loop stops at the clip's end),
// so game logic that waits for a sound works the same headless.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource final : public Behaviour {
 public:
  AudioSource() = default;
  // A copy has the settings, not the playing state (it starts on its own
  // enable when playOnAwake is set).
  AudioSource(const AudioSource& other);
  ~AudioSource() override;

  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = true;
  // 0..1.
  float volume = 1.0f;
  // Playback speed and pitch together (2 is an octave up); 0.01..3.
  float pitch = 1.0f;
  // 0 flat (same in both ears, no fading), 1 fully positional.
  float spatialBlend = 0.0f;
  // Distance within which the sound is at full volume, and where it stops fading.
  float minDistance = 1.0f;
  float maxDistance = 500.0f;

  // Plays the clip from the start (again, if playing).
  void Play();
  void Stop();
  void Pause();
  void UnPause();
  // Plays `clip` once over whatever this source plays, at volume x volumeScale,
  // from the source's position; several may overlap.
  void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);

  bool isPlaying() const { return playing_ && !paused_; }
  // Seconds into the clip.
  float time() const { return time_; }
  void SetTime(float seconds);
  // One-shots still sounding.
  int oneShotCount() const { return int(oneShots_.size()); }

  // Advances the play state by `seconds` of real time (called every frame).
  void Advance(float seconds);

  // Every source on an active object, for the audio system.
  static const std::vector<AudioSource*>& All();

  // For the audio system: what changed since it last looked.
  struct OneShot {
    std::shared_ptr<AudioClip> clip;
    float volume;
    float time;
    std::uint64_t id;
  };
  const std::vector<OneShot>& oneShots() const { return oneShots_; }
  std::uint64_t playSerial() const { return playSerial_; }
  bool paused() const { return paused_; }
  unsigned voice = 0;               // the device's source, 0 none
  unsigned voiceGeneration = 0;     // device generation of `voice`
  std::uint64_t appliedSerial = 0;  // playSerial the voice plays

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  bool playing_ = false, paused_ = false;
  float time_ = 0.0f;
  std::uint64_t playSerial_ = 0;
  std::vector<OneShot> oneShots_;
  bool wantsPlayOnEnable_ = false;
};

}  // namespace engine
