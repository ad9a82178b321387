// Tests of the built race scenes: every scene registered, physics running.
#pragma once

#include <memory>

#include "content/content.h"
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

}  // namespace testsupport
