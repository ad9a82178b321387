// A fresh engine with the input and interface systems, an in-memory store,
// the menus' ad calls heard by the test (with the time each came at), and
// empty stand-ins for the scenes the menus load.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input_backend.h"
#include "engine/platform/platform.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_system.h"
#include "src/ads/ad_screen_hooks.h"
#include "src/menus/menu_ads.h"
#include "src/menus/menu_music.h"
#include "tests/support/engine_fixture.h"

namespace menutest {

// One ad call and the scaled time it came at.
struct AdCall {
  float at;
  std::string call;
};

class MenuScreensTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
    engine::Input::Reset();
    engine::EventSystem::Reset();
    game::AdScreenHooks::ResetForTests();
    runtime.AddSystem(&input);
    runtime.AddSystem(&ui);
    game::MenuAds::SetListenerForTests([this](std::string_view call) {
      ads.push_back({engine::Time::time(), std::string(call)});
    });
    // Opening a page starts a program: one that does nothing.
    engine::Platform::SetUrlOpener({"true"});
    engine::AudioListener::volume = 1.0f;
    for (const char* name : {"Menu", "CarMenu"})
      if (!engine::SceneManager::IsRegistered(name))
        engine::SceneManager::Register(name, [](engine::Scene&) {});
  }
  void TearDown() override {
    game::MenuAds::SetListenerForTests(nullptr);
    engine::Platform::SetUrlOpener({"xdg-open"});
    runtime.RemoveSystem(&ui);
    runtime.RemoveSystem(&input);
    engine::AudioListener::volume = 1.0f;
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
  }

  // Runs frames until `seconds` of scaled time have passed (50 frames a second).
  void RunSeconds(float seconds) { RunFrames(int(seconds * 50.0f + 0.5f)); }

  std::string SceneName() const {
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    return s ? s->name() : "";
  }
  // The calls heard so far, names only.
  std::vector<std::string> Calls() const {
    std::vector<std::string> names;
    for (const AdCall& c : ads) names.push_back(c.call);
    return names;
  }

  // A canvas for widgets.
  engine::Transform* Canvas() {
    if (!canvas) canvas = engine::UiFactory::CreateCanvas("TestCanvas")->transform();
    return canvas;
  }
  // A panel object under the canvas, inactive.
  engine::GameObject* Panel(const std::string& name) {
    engine::GameObject* p = engine::UiFactory::CreatePanel(Canvas(), name)->gameObject();
    p->SetActive(false);
    return p;
  }

  // A looping "MusicSound" as the menus keep it, playing a short silent clip.
  engine::AudioSource* Music(float volume) {
    engine::GameObject* o = engine::GameObject::Create(game::kMusicSoundName);
    auto* source = o->AddComponent<engine::AudioSource>();
    source->clip = engine::AudioClip::Create("tune", std::vector<float>(2000, 0.0f), 1000);
    source->loop = true;
    source->playOnAwake = false;
    source->volume = volume;
    o->AddComponent<game::MenuMusic>()->source = source;
    source->Play();
    return source;
  }

  engine::ScriptedInputBackend& keys() { return *engine::Input::scriptedBackend(); }

  engine::InputSystem input;
  engine::UiSystem ui;
  std::vector<AdCall> ads;
  engine::LogCapture log;
  engine::Transform* canvas = nullptr;
};

}  // namespace menutest
