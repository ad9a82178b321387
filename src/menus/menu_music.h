// The menus' music: one looping tune on the scene object "MusicSound", made
// once per run on a worker thread and kept across scene loads, so it plays on
// from the splash screen through the main menu and the garage without
// starting over. It falls silent while a race scene is loaded (races have
// tunes of their own) and picks up where it was once a menu scene is back.
//
// The race's end panels leave the master volume at 0; every scene without a
// race sets it back to 1 when it loads (the music and the sound sources keep
// the player's "SoundsVolume" themselves), or the menus would be silent after
// the first race.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
class Scene;
}  // namespace engine

namespace game {

// Name of the object carrying the music's audio source.
inline constexpr char kMusicSoundName[] = "MusicSound";

class MenuMusic final : public engine::Behaviour {
 public:
  MenuMusic() = default;
  // A copy has the source, and hears scene loads once it wakes.
  MenuMusic(const MenuMusic& other) : Behaviour(other), source(other.source) {}
  ~MenuMusic() override;

  // The source on this object (set by EnsureMenuMusic).
  engine::Ref<engine::AudioSource> source;

  // Starts making the tune on a worker thread (once per run); calling it
  // early only saves time.
  static void Prepare();
  // The tune, waiting for the worker when it is not made yet.
  static std::shared_ptr<engine::AudioClip> Clip();

  // The "MusicSound" object, created (kept across scene loads, playing at the
  // stored "SoundsVolume") when the run has none yet. Main thread, in a live
  // scene (a scene's builder places a MenuSceneAudio instead).
  static engine::GameObject* EnsureMenuMusic();
  // What a scene without a race does on loading: the master volume back to 1,
  // the music (when there is one) at the stored "SoundsVolume", playing on.
  static void EnterSceneWithoutRace();
  // The music source of the "MusicSound" object, or null.
  static engine::AudioSource* FindSource();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  class SceneWatch;
  void SceneLoaded(engine::Scene& scene);
  std::shared_ptr<SceneWatch> watch_;
};

// Placed in every menu scene: when the scene starts it makes sure the music
// exists and plays, with the master volume back at 1.
class MenuSceneAudio final : public engine::Behaviour {
 public:
  MenuSceneAudio() = default;
  MenuSceneAudio(const MenuSceneAudio&) = default;

 protected:
  void Start() override;
};

}  // namespace game
