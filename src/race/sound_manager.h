// SoundManager: the race scene's sound service: the race's interface sounds,
// named extra sounds, one-off positional sounds, the music playlist, and the
// player's stored master volume on the listener.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/vector.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

// The four race sounds.
struct DefaultSounds {
  std::shared_ptr<engine::AudioClip> countdownSound;
  std::shared_ptr<engine::AudioClip> startRaceSound;
  std::shared_ptr<engine::AudioClip> checkpointSound;
  std::shared_ptr<engine::AudioClip> speedTrapSound;
};

// A sound played by name.
struct AdditionalGameSounds {
  std::string soundName;
  std::shared_ptr<engine::AudioClip> sound;
};

class SoundManager : public engine::Behaviour {
 public:
  // When the music begins.
  enum class MusicStart { Immediate = 0, BeforeCountdown = 1, AfterCountdown = 2 };
  // Order of the playlist.
  enum class PlayMode { Order = 0, Random = 1 };

  SoundManager() = default;
  SoundManager(const SoundManager&) = default;

  // The scene's sound manager; empty when the scene has none.
  static engine::Ref<SoundManager> instance;

  DefaultSounds defaultSounds;
  std::vector<AdditionalGameSounds> additionalGameSounds;
  MusicStart musicStart = MusicStart::Immediate;
  PlayMode playMode = PlayMode::Order;
  // Music volume 0..1, applied every frame.
  float musicVolume = 0.25f;
  // The playlist.
  std::vector<std::shared_ptr<engine::AudioClip>> backgroundMusic;

  // The master listener volume becomes the stored "SoundsVolume" (1 when absent).
  void SetVolume();
  // Master listener volume 0.
  void MuteSoundOncompletPause();
  // The same two volume changes for callers in scenes without a sound manager.
  static void ApplyStoredVolume();
  static void SetMasterVolume(float volume);
  // Plays `c` once on the manager's own source, non-positional.
  void PlayDefaultSound(const std::shared_ptr<engine::AudioClip>& c);
  // Plays once every extra sound named `name`, non-positional when `sound2D`.
  void PlaySound(std::string_view name, bool sound2D);
  // Plays once every extra sound named `name` at `location`.
  void PlaySoundAtLocation(std::string_view name, const engine::Vector3& location);
  // Plays `clip` at `position` on a new object "One shot audio" that is
  // destroyed after the clip's length.
  void PlayClip(const std::shared_ptr<engine::AudioClip>& clip, const engine::Vector3& position,
                float volume, float minDistance);
  // Starts the playlist on a new object "Background Music" (nothing when the
  // playlist is empty).
  void StartMusic();

  // The music source (null until StartMusic), the playlist position and the
  // track last started (tests, probes).
  engine::AudioSource* musicSource() const;
  int lastStartedTrack() const { return lastIndex; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void PlayMusicTrack(int index);

  engine::Ref<engine::AudioSource> audioSource;
  engine::Ref<engine::AudioSource> bgmAudio;
  int trackIndex = 0;
  int lastIndex = 0;
};

}  // namespace game
