// Shared fixture for the input tests: a fresh Input with the default scripted
// backend, and frames of the headless loop's fixed length.
#pragma once

#include "engine/input/input.h"
#include "engine/input/scripted_input_backend.h"

#include <gtest/gtest.h>

namespace engine {

class InputTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    Input::Reset();
    script = Input::scriptedBackend();
    ASSERT_NE(script, nullptr);
  }
  void TearDown() override { Input::Reset(); }

  // Runs `count` frames of `seconds` each.
  static void Frames(int count, float seconds = kFrame) {
    for (int i = 0; i < count; ++i) Input::BeginFrame(seconds);
  }
  static void Frame() { Frames(1); }

  ScriptedInputBackend* script = nullptr;
};

}  // namespace engine
