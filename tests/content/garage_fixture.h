// The garage's tests: the engine with input, the interface and physics, the
// game's scenes registered, preferences in memory, no ad networks, and keys
// pressed by script.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "content/content.h"
#include "content/scenes/garage_scene.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/key_code.h"
#include "engine/input/scripted_input_backend.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_system.h"
#include "src/ads/ads_manager.h"
#include "tests/support/engine_fixture.h"

namespace testsupport {

class GarageTest : public EngineTest {
 protected:
  void SetUp() override {
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
    engine::Input::Reset();
    engine::EventSystem::Reset();
    // The garage starts the ads when it is the run's first scene; these tests
    // leave the ad networks out.
    game::AdsManager::isInitialized = true;
    content::RegisterAll();
    runtime.AddSystem(&input);
    runtime.AddSystem(&ui);
    runtime.AddSystem(&physics);
  }
  void TearDown() override {
    runtime.RemoveSystem(&physics);
    runtime.RemoveSystem(&ui);
    runtime.RemoveSystem(&input);
    game::AdsManager::ResetForTests();
    engine::Input::Reset();
    engine::EventSystem::Reset();
  }
  // Opens the garage on the preferences in use.
  void OpenGarage() {
    ASSERT_TRUE(runtime.LoadSceneNow(content::kGarageSceneName));
    RunFrames(2);
  }
  void Tap(engine::KeyCode key) {
    engine::Input::scriptedBackend()->TapKey(key);
    RunFrames(3);
  }
  static std::string Selected() {
    engine::GameObject* o = engine::EventSystem::currentSelectedGameObject();
    return o ? o->name : "";
  }

  engine::InputSystem input;
  engine::UiSystem ui;
  engine::PhysicsWorld physics;
};

}  // namespace testsupport
