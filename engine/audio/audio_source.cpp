// Sources: play state, one-shots and the list the audio system syncs.
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_system.h"
#include "engine/core/time.h"

namespace engine {
namespace {

std::vector<AudioSource*>& Registry() {
  static std::vector<AudioSource*> list;
  return list;
}

// Shared by all sources, so one-shot ids are unique across them and start at 1.
std::uint64_t nextOneShot = 1;

}  // namespace

AudioSource::AudioSource(const AudioSource& o)
    : Behaviour(o),
      clip(o.clip),
      loop(o.loop),
      mute(o.mute),
      playOnAwake(o.playOnAwake),
      volume(o.volume),
      pitch(o.pitch),
      spatialBlend(o.spatialBlend),
      minDistance(o.minDistance),
      maxDistance(o.maxDistance) {}

AudioSource::~AudioSource() {
  std::erase(Registry(), this);
  AudioSystem::ReleaseVoice(voice, voiceGeneration);
}

void AudioSource::Awake() { wantsPlayOnEnable_ = playOnAwake; }

void AudioSource::OnEnable() {
  if (std::find(Registry().begin(), Registry().end(), this) == Registry().end()) Registry().push_back(this);
  // Without a clip at this moment nothing starts, and assigning one later does not start it
  // either; that takes Play() or another enable.
  if (wantsPlayOnEnable_ && clip) Play();
  wantsPlayOnEnable_ = playOnAwake;
}

void AudioSource::OnDisable() {
  Stop();
  oneShots_.clear();
  std::erase(Registry(), this);
  AudioSystem::ReleaseVoice(voice, voiceGeneration);
}

const std::vector<AudioSource*>& AudioSource::All() { return Registry(); }

void AudioSource::Play() {
  playing_ = clip != nullptr;
  paused_ = false;
  time_ = 0.0f;
  // Moves on even when already playing, so a restart can be told apart from playback that simply
  // continued.
  ++playSerial_;
}

// One-shots keep sounding after this; OnDisable clears them separately.
void AudioSource::Stop() {
  if (playing_) ++playSerial_;
  playing_ = false;
  paused_ = false;
  time_ = 0.0f;
}

void AudioSource::Pause() {
  if (playing_) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::SetTime(float seconds) {
  const float length = clip ? clip->length() : 0.0f;
  time_ = std::clamp(seconds, 0.0f, length);
  ++playSerial_;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
  if (!oneShot || oneShot->length() <= 0.0f) return;
  oneShots_.push_back({std::move(oneShot), volumeScale, 0.0f, nextOneShot++});
}

void AudioSource::Update() { Advance(Time::unscaledDeltaTime()); }

void AudioSource::Advance(float seconds) {
  if (AudioListener::pause || seconds <= 0.0f) return;
  // The lower bound means a zero or negative pitch still creeps forward, so a sound without a loop
  // ends eventually.
  const float rate = std::clamp(pitch, 0.01f, 3.0f);
  if (playing_ && !paused_ && clip) {
    const float length = clip->length();
    time_ += seconds * rate;
    if (time_ >= length) {
      if (loop && length > 0.0f) {
        // Keeps the overshoot: a 2 s clip at 1.9 s advanced by 0.3 s goes on from 0.2 s.
        time_ = std::fmod(time_, length);
      } else {
        playing_ = false;
        time_ = 0.0f;
      }
    }
  }
  // Outside the block above, so one-shots run on while the source is stopped or paused; they
  // follow its current pitch and only the listener's pause holds them.
  for (OneShot& s : oneShots_) s.time += seconds * rate;
  std::erase_if(oneShots_, [](const OneShot& s) { return s.time >= s.clip->length(); });
}

}  // namespace engine
