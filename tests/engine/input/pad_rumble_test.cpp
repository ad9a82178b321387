// Shaking the pad: requests reach the backend in range, the merged backend
// shakes the real pad and keeps the script's record, and the pad counts as
// the player's input only from its own use on.
#include <cmath>
#include <limits>
#include <memory>

#include "engine/input/merged_input_backend.h"
#include "tests/engine/input/input_test_fixture.h"

namespace engine {
namespace {

using PadRumbleTest = InputTest;

// Checks rumble requests and the pad-in-use flag through Input, with scripted backends recording
// what was asked of the pad. Values are in range by the time they are on record, a merged backend
// passes a request to the device and also records it on its script, and a backend without a pad
// accepts the calls silently. The last test is one continuous sequence, so its rows depend on the
// state left by the rows before them.
TEST_F(PadRumbleTest, RequestsReachTheBackendInRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Strengths are held to 0..1 and durations to 0..10000 ms, so (-1, 3) is recorded as (0, 1) and
  // 999999 ms as 10000. NaN has to become 0; it compares false with every number, so a clamp built
  // on comparisons can let it through.
  struct Case {
    float low, high;
    int ms;
    PadRumble expected;
  } cases[] = {
      {0.4f, 0.7f, 200, {0.4f, 0.7f, 200}},
      {-1.0f, 3.0f, 200, {0.0f, 1.0f, 200}},
      {nan, 0.5f, -50, {0.0f, 0.5f, 0}},
      {1.0f, 1.0f, 999999, {1.0f, 1.0f, 10000}},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so a size of 1 proves that one call makes exactly one request.
    script->ClearRumbles();
    Input::RumblePad(c.low, c.high, c.ms);
    ASSERT_EQ(script->rumbles().size(), 1u);
    const PadRumble& got = script->rumbles().front();
    EXPECT_FLOAT_EQ(got.low, c.expected.low) << c.low;
    EXPECT_FLOAT_EQ(got.high, c.expected.high) << c.high;
    EXPECT_EQ(got.durationMs, c.expected.durationMs) << c.ms;
  }
  // Stopping is itself recorded, as a request of zeros after the last case's entry.
  Input::StopPadRumble();
  const PadRumble& stop = script->rumbles().back();
  EXPECT_EQ(stop.low, 0.0f);
  EXPECT_EQ(stop.high, 0.0f);
  EXPECT_EQ(stop.durationMs, 0);
}

TEST_F(PadRumbleTest, TheMergedBackendShakesTheDeviceAndKeepsTheRecord) {
  auto devices = std::make_unique<ScriptedInputBackend>();
  // The raw pointer is taken before the move, which hands ownership to the merged backend.
  ScriptedInputBackend* device = devices.get();
  Input::SetBackend(std::make_unique<MergedInputBackend>(std::move(devices)));
  Input::RumblePad(0.5f, 0.25f, 100);
  ASSERT_EQ(device->rumbles().size(), 1u);
  EXPECT_FLOAT_EQ(device->rumbles()[0].low, 0.5f);
  // The fixture's script pointer belongs to the backend just replaced, so the current script is
  // asked for again.
  ASSERT_EQ(Input::scriptedBackend()->rumbles().size(), 1u);
  EXPECT_EQ(Input::scriptedBackend()->rumbles()[0].durationMs, 100);
}

// A backend that is no pad at all: rumbling it is quietly nothing.
class NoPadBackend final : public InputBackend {
 public:
  // Poll is the only override, which leaves rumble to the base class.
  void Poll(InputPoll&) override {}
};

TEST_F(PadRumbleTest, ABackendWithoutAPadIgnoresRumble) {
  Input::SetBackend(std::make_unique<NoPadBackend>());
  Input::RumblePad(1.0f, 1.0f, 500);
  Input::StopPadRumble();
  Frame();
  EXPECT_FALSE(Input::padInUse());
}

// The flag goes to whichever device gave the latest fresh input. A stick at 0.3 is too slight to
// count, while -0.8 counts. After a key takes the flag away, a stick merely held at -0.8 does not
// win it back, but a new button press does, even with the trigger still held.
TEST_F(PadRumbleTest, ThePadIsInUseFromItsOwnInputUntilAnotherDevicesInput) {
  // Each step acts, runs a frame, then reads whether the pad is in use.
  struct Step {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing and get the script as
    // an argument.
    void (*act)(ScriptedInputBackend&);
    bool inUse;
  } steps[] = {
      {"plugged in, untouched", [](ScriptedInputBackend& s) { s.SetPadConnected(true); }, false},
      {"stick nudged", [](ScriptedInputBackend& s) { s.SetPadAxis(PadAxis::LeftX, 0.3f); }, false},
      {"stick pushed", [](ScriptedInputBackend& s) { s.SetPadAxis(PadAxis::LeftX, -0.8f); }, true},
      {"stick held, nothing else", [](ScriptedInputBackend&) {}, true},
      {"stick held, a key", [](ScriptedInputBackend& s) { s.TapKey(KeyCode::UpArrow); }, false},
      {"stick still held", [](ScriptedInputBackend&) {}, false},
      {"stick centred", [](ScriptedInputBackend& s) { s.SetPadAxis(PadAxis::LeftX, 0.0f); }, false},
      {"a pad button", [](ScriptedInputBackend& s) { s.SetPadButton(0, true); }, true},
      {"button held, a finger", [](ScriptedInputBackend& s) { s.BeginTouch(0, Vector2(10, 10)); },
       false},
      {"the trigger", [](ScriptedInputBackend& s) { s.SetPadAxis(PadAxis::TriggerRight, 1.0f); },
       true},
      {"a mouse click", [](ScriptedInputBackend& s) { s.PressMouseButton(0); }, false},
      {"trigger held, a button", [](ScriptedInputBackend& s) { s.SetPadButton(1, true); }, true},
      {"the key pressed again", [](ScriptedInputBackend& s) { s.TapKey(KeyCode::UpArrow); }, false},
      {"unplugged", [](ScriptedInputBackend& s) { s.SetPadConnected(false); }, false},
  };
  for (const Step& step : steps) {
    step.act(*script);
    Frame();
    EXPECT_EQ(Input::padInUse(), step.inUse) << step.what;
  }
}

}  // namespace
}  // namespace engine
