// A fresh runtime per test, and a helper that runs frames at a fixed frame time.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/runtime.h"

namespace testsupport {

class EngineTest : public ::testing::Test {
 protected:
  // Runs `frames` frames of `frameSeconds` real time each.
  void RunFrames(int frames, double frameSeconds = 0.02) {
    for (int i = 0; i < frames; ++i) runtime.Tick(frameSeconds);
  }
  engine::Runtime runtime;
};

}  // namespace testsupport
