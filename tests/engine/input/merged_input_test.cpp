// Real devices and a script merged: a key held by either is held, goes down
// with the first press and up with the last release; pad axes, touches and
// overrides of both reach the game; the script is found through Input.
#include <gtest/gtest.h>

#include <memory>

#include "engine/input/input.h"
#include "engine/input/merged_input_backend.h"
#include "engine/input/scripted_input_backend.h"

namespace {

using namespace engine;

// Stands for the SDL backend: a scripted backend is a handy device.
class MergedInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Input::Reset();
    auto devices = std::make_unique<ScriptedInputBackend>();
    device = devices.get();
    auto merged = std::make_unique<MergedInputBackend>(std::move(devices));
    script = merged->scripted();
    Input::SetBackend(std::move(merged));
  }
  void TearDown() override { Input::Reset(); }
  static void Frame() { Input::BeginFrame(1.0f / 60.0f); }

  ScriptedInputBackend* device = nullptr;
  ScriptedInputBackend* script = nullptr;
};

TEST_F(MergedInputTest, TheScriptIsTheOneInputHandsOut) {
  EXPECT_EQ(Input::scriptedBackend(), script);
  EXPECT_NE(script, device);
}

TEST_F(MergedInputTest, AKeyIsHeldWhileEitherHoldsIt) {
  // Each step: who presses or releases W, then what the game reads.
  struct Step {
    const char* what;
    bool byDevice, press;
    bool held, down, up;
  } steps[] = {
      {"device presses", true, true, true, true, false},
      {"script presses too: no new press", false, true, true, false, false},
      {"device lets go: the script holds it", true, false, true, false, false},
      {"script lets go: up", false, false, false, false, true},
      {"script presses alone", false, true, true, true, false},
      {"script lets go alone", false, false, false, false, true},
  };
  for (const Step& s : steps) {
    ScriptedInputBackend* who = s.byDevice ? device : script;
    s.press ? who->PressKey(KeyCode::W) : who->ReleaseKey(KeyCode::W);
    Frame();
    EXPECT_EQ(Input::GetKey(KeyCode::W), s.held) << s.what;
    EXPECT_EQ(Input::GetKeyDown(KeyCode::W), s.down) << s.what;
    EXPECT_EQ(Input::GetKeyUp(KeyCode::W), s.up) << s.what;
  }
}

TEST_F(MergedInputTest, ATapBetweenTwoFramesIsSeenWhileTheOtherHoldsNothing) {
  script->TapKey(KeyCode::Space);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  // A tap by the device of a key the script holds changes nothing.
  script->PressKey(KeyCode::Return);
  Frame();
  device->TapKey(KeyCode::Return);
  Frame();
  EXPECT_TRUE(Input::GetKey(KeyCode::Return));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Return));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Return));
}

TEST_F(MergedInputTest, PadAxesTouchesOverridesAndTiltOfBothReachTheGame) {
  device->SetPadAxis(PadAxis::LeftX, 0.3f);
  script->SetPadAxis(PadAxis::LeftX, -0.9f);
  script->SetPadAxis(PadAxis::TriggerRight, 1.0f);
  script->BeginTouch(3, {10, 20});
  script->SetAxisOverride("Horizontal", 0.5f);
  device->SetMousePosition({100, 200});
  Frame();
  EXPECT_TRUE(Input::padConnected());
  EXPECT_FLOAT_EQ(Input::GetPadAxis(PadAxis::LeftX), -0.9f);
  EXPECT_FLOAT_EQ(Input::GetPadAxis(PadAxis::TriggerRight), 1.0f);
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.5f);
  EXPECT_EQ(Input::mousePosition(), (Vector2{100, 200}));
  // The device's tilt until the script sets one.
  device->SetAcceleration({0.5f, 0.0f, -0.8f});
  Frame();
  EXPECT_FLOAT_EQ(Input::acceleration().x, 0.5f);
  script->SetAcceleration({-1.0f, 0.0f, 0.0f});
  Frame();
  EXPECT_FLOAT_EQ(Input::acceleration().x, -1.0f);
}

}  // namespace
