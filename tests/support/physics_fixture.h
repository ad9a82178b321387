// A fresh runtime with a physics world joined to it, for physics tests.
#pragma once

#include "engine/physics/physics_world.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/physics_worlds.h"

namespace testsupport {

class PhysicsTest : public EngineTest {
 protected:
  PhysicsTest() { runtime.AddSystem(&world); }
  ~PhysicsTest() override { runtime.RemoveSystem(&world); }

  // Runs `steps` frames of 0.02 s: one physics step each.
  void Steps(int steps) { RunFrames(steps, 0.02); }

  engine::PhysicsWorld world;
};

}  // namespace testsupport
