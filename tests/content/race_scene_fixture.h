// Tests of the built race scenes: every scene registered, physics running.
#pragma once

#include <memory>

#include "content/content.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_store.h"
#include "tests/support/engine_fixture.h"

namespace testsupport {

class RaceSceneFixture : public EngineTest {
 protected:
  void SetUp() override {
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
    content::RegisterAll();
    runtime.AddSystem(&physics);
  }
  void TearDown() override { runtime.RemoveSystem(&physics); }
  engine::PhysicsWorld physics;
};

// The same with the player's input read every frame, before the physics
// (keys and pads as the scripted backend gives them).
class DrivenRaceSceneFixture : public RaceSceneFixture {
 protected:
  void SetUp() override {
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
    engine::Input::Reset();
    content::RegisterAll();
    runtime.AddSystem(&input);
    runtime.AddSystem(&physics);
  }
  void TearDown() override {
    runtime.RemoveSystem(&physics);
    runtime.RemoveSystem(&input);
    engine::Input::Reset();
  }
  engine::InputSystem input;
};

}  // namespace testsupport
