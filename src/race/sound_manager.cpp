// SoundManager: race sounds, named extras, one-shots at a point, the music
// playlist and the stored master volume.
#include "src/race/sound_manager.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "src/menus/stored_keys.h"

namespace game {

engine::Ref<SoundManager> SoundManager::instance;

// Both Refs are filled here, ahead of Start; while audioSource is empty the play-by-name and
// default-sound methods return without a sound.
void SoundManager::Awake() {
  instance = this;
  audioSource = GetComponent<engine::AudioSource>();
  SetVolume();
}

void SoundManager::Start() {
  // With the other two settings the playlist waits for a call to StartMusic, and Update does
  // nothing until then.
  if (musicStart == MusicStart::Immediate) StartMusic();
}

void SoundManager::OnDestroy() {
  // Clears the pointer only if it still names this object, so a manager destroyed after another
  // has taken over leaves the newer one in place.
  if (instance.get() == this) instance = nullptr;
}

engine::AudioSource* SoundManager::musicSource() const { return bgmAudio.get(); }

void SoundManager::SetVolume() { ApplyStoredVolume(); }

void SoundManager::MuteSoundOncompletPause() { SetMasterVolume(0.0f); }

void SoundManager::ApplyStoredVolume() { SetMasterVolume(stored::SoundsVolume.GetOr(1.0f)); }

void SoundManager::SetMasterVolume(float volume) { engine::AudioListener::volume = volume; }

void SoundManager::PlayDefaultSound(const std::shared_ptr<engine::AudioClip>& c) {
  engine::AudioSource* source = audioSource.get();
  if (!source || !c) return;
  // The blend belongs to the shared source, and PlaySound may have left it at 1, so it is set
  // again before each play.
  source->spatialBlend = 0.0f;
  source->PlayOneShot(c);
}

void SoundManager::PlaySound(std::string_view name, bool sound2D) {
  engine::AudioSource* source = audioSource.get();
  if (!source) return;
  source->spatialBlend = sound2D ? 0.0f : 1.0f;
  for (const AdditionalGameSounds& extra : additionalGameSounds)
    if (extra.soundName == name && extra.sound) source->PlayOneShot(extra.sound);
}

// The manager's own source only lends its volume and minimum distance; the sound itself comes from
// a separate object made by PlayClip.
void SoundManager::PlaySoundAtLocation(std::string_view name, const engine::Vector3& location) {
  engine::AudioSource* source = audioSource.get();
  if (!source) return;
  source->spatialBlend = 1.0f;
  for (const AdditionalGameSounds& extra : additionalGameSounds)
    if (extra.soundName == name && extra.sound)
      PlayClip(extra.sound, location, source->volume, source->minDistance);
}

void SoundManager::PlayClip(const std::shared_ptr<engine::AudioClip>& clip,
                            const engine::Vector3& position, float volume, float minDistance) {
  if (!clip) return;
  engine::GameObject* holder = engine::GameObject::Create("One shot audio");
  holder->transform()->SetPosition(position);
  auto* source = holder->AddComponent<engine::AudioSource>();
  source->playOnAwake = false;
  source->clip = clip;
  source->volume = volume;
  source->minDistance = minDistance;
  source->spatialBlend = 1.0f;
  source->Play();
  engine::Destroy(holder, clip->length());
}

void SoundManager::StartMusic() {
  if (backgroundMusic.empty()) return;
  engine::GameObject* holder = engine::GameObject::Create("Background Music");
  auto* source = holder->AddComponent<engine::AudioSource>();
  source->playOnAwake = false;
  // A lone track loops by itself. With two or more, looping must stay off, because Update moves on
  // only when the source stops playing.
  source->loop = backgroundMusic.size() == 1;
  source->spatialBlend = 0.0f;
  source->volume = musicVolume;
  // Must be set before PlayMusicTrack, which plays through this Ref and returns if it is empty.
  bgmAudio = source;
  const int first =
      playMode == PlayMode::Random ? engine::Random::Range(0, int(backgroundMusic.size())) : 0;
  PlayMusicTrack(first);
}

// An index outside the playlist changes nothing, neither the clip nor lastIndex.
void SoundManager::PlayMusicTrack(int index) {
  engine::AudioSource* source = bgmAudio.get();
  if (!source || index < 0 || index >= int(backgroundMusic.size())) return;
  source->clip = backgroundMusic[std::size_t(index)];
  source->Play();
  lastIndex = index;
}

void SoundManager::Update() {
  engine::AudioSource* source = bgmAudio.get();
  if (!source) return;
  const int count = int(backgroundMusic.size());
  if (!source->isPlaying() && count > 0) {
    if (playMode == PlayMode::Random) {
      // With a single track the redraw loop could never find a different index, so it is skipped
      // and the same track restarts.
      int next = lastIndex;
      if (count > 1)
        while (next == lastIndex) next = engine::Random::Range(0, count);
      PlayMusicTrack(next);
    } else {
      // With three tracks the index runs 0, 1, 2, then 3 wraps back to 0.
      ++trackIndex;
      if (trackIndex >= count) trackIndex = 0;
      PlayMusicTrack(trackIndex);
    }
  }
  source->volume = musicVolume;
}

}  // namespace game
