// The menus' tune on a persistent "MusicSound" object, and the master volume
// each scene without a race gets back.
#include "src/menus/menu_music.h"

#include <future>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_synth.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "src/menus/game_settings.h"
#include "src/menus/stored_keys.h"
#include "src/race/race_manager.h"

namespace game {
namespace {

std::shared_future<std::shared_ptr<engine::AudioClip>>& TuneInTheMaking() {
  static std::shared_future<std::shared_ptr<engine::AudioClip>> tune;
  return tune;
}

}  // namespace

// Hears every scene load while the music's object lives. Systems are not
// owned by the runtime, so the music adds and removes it itself.
class MenuMusic::SceneWatch final : public engine::System {
 public:
  explicit SceneWatch(MenuMusic* music) : music_(music) {}
  void SceneLoaded(engine::Scene& scene) override { music_->SceneLoaded(scene); }

 private:
  MenuMusic* music_;
};

MenuMusic::~MenuMusic() = default;

void MenuMusic::Prepare() {
  auto& tune = TuneInTheMaking();
  if (!tune.valid())
    tune =
        std::async(std::launch::async, [] { return engine::AudioSynth::MenuMusicLoop(); }).share();
}

std::shared_ptr<engine::AudioClip> MenuMusic::Clip() {
  Prepare();
  return TuneInTheMaking().get();
}

engine::AudioSource* MenuMusic::FindSource() {
  engine::GameObject* object = engine::GameObject::Find(kMusicSoundName);
  return object ? object->GetComponent<engine::AudioSource>() : nullptr;
}

engine::GameObject* MenuMusic::EnsureMenuMusic() {
  if (engine::GameObject* existing = engine::GameObject::Find(kMusicSoundName)) return existing;
  engine::GameObject* object = engine::GameObject::Create(kMusicSoundName);
  auto* source = object->AddComponent<engine::AudioSource>();
  source->clip = Clip();
  source->loop = true;
  source->playOnAwake = false;
  source->volume = GameSettings::SoundsVolume();
  object->AddComponent<MenuMusic>()->source = source;
  source->Play();
  return object;
}

void MenuMusic::EnterSceneWithoutRace() {
  engine::AudioListener::volume = 1.0f;
  engine::AudioSource* music = FindSource();
  if (!music) return;
  music->volume = GameSettings::SoundsVolume();
  if (music->paused()) music->UnPause();
  if (!music->isPlaying()) music->Play();
}

void MenuMusic::Awake() {
  engine::DontDestroyOnLoad(gameObject());
  if (engine::Runtime* runtime = engine::Runtime::Current()) {
    watch_ = std::make_shared<SceneWatch>(this);
    runtime->AddSystem(watch_.get());
  }
}

void MenuMusic::OnDestroy() {
  if (watch_)
    if (engine::Runtime* runtime = engine::Runtime::Current()) runtime->RemoveSystem(watch_.get());
  watch_.reset();
}

void MenuMusic::SceneLoaded(engine::Scene&) {
  // The race manager registers itself when its scene wakes, before this runs.
  if (RaceManager::instance) {
    if (source && source->isPlaying()) source->Pause();
    return;
  }
  EnterSceneWithoutRace();
}

void MenuSceneAudio::Start() {
  MenuMusic::EnsureMenuMusic();
  MenuMusic::EnterSceneWithoutRace();
}

}  // namespace game
