// The SDL window and input backend on SDL's offscreen driver (no display
// needed): keys, mouse (and the mouse as a touch), typed text, a virtual
// game pad plugged in and out and its button and axis layout, the desktop
// tilt stand-in, Alt+Enter, focus changes and closing the window.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/platform/platform_system.h"
#include "engine/platform/sdl_input_backend.h"
#include "engine/platform/text_input.h"
#include "engine/platform/window.h"
#include "tests/engine/render/gl_test.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace engine;

// Feeds made-up SDL events and virtual joysticks through the real window and input code and checks
// what the game reads from Input. SetUp opens a hidden 400 x 300 window, registers the platform
// and input systems with the runtime and installs the SDL backend. Push, Key and Mouse only queue
// events; nothing reaches Input until RunFrames runs a frame, so each test alternates between
// queueing and running. Input and TextInput are static and shared by the tests, which is why they
// are reset around them.
class SdlTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    // SDL picks its video driver when video starts, so the variable has to be set before the
    // window is created.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowSettings settings;
    settings.width = 400;
    settings.height = 300;
    settings.visible = false;
    std::string error;
    window = Window::CreateSdl(settings, error);
    ASSERT_TRUE(window) << error;
    testsupport::KeepGlDriverLoaded();
    platform = std::make_unique<PlatformSystem>(*window);
    runtime.AddSystem(platform.get());
    runtime.AddSystem(&input);
    Input::Reset();
    TextInput::Reset();
    Input::SetBackend(std::make_unique<SdlInputBackend>());
  }
  void TearDown() override {
    // Both systems leave the runtime before they are destroyed, and the platform system goes
    // before the window it was given by reference.
    runtime.RemoveSystem(&input);
    runtime.RemoveSystem(platform.get());
    Input::Reset();
    platform.reset();
    window.reset();
  }
  // SDL copies the event, so a local one will do. It returns 1 when queued, 0 when a filter
  // dropped it and a negative number on failure, so a dropped event fails here too.
  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  void Key(SDL_Scancode code, bool down, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    // The key symbol is derived from the scancode through the current layout, so both fields
    // describe the same key.
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    e.key.keysym.mod = mod;
    Push(e);
  }
  void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union: motion and button events keep their position in different members, and
    // the type decides which one is read. The button argument is ignored for motion.
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = button;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.x = x;
      e.button.y = y;
    }
    Push(e);
  }

  std::unique_ptr<Window> window;
  std::unique_ptr<PlatformSystem> platform;
  InputSystem input;
};

TEST_F(SdlTest, KeysMouseAndTypedTextReachTheGame) {
  Key(SDL_SCANCODE_W, true);
  Key(SDL_SCANCODE_SPACE, true);
  Key(SDL_SCANCODE_SPACE, false);  // pressed and released between two frames
  // Space went down and up before this frame, yet neither edge may be lost: the press shows in
  // this frame and the release in the next.
  RunFrames(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  RunFrames(1);
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  EXPECT_GT(Input::GetAxisRaw("Vertical"), 0.5f);

  // Window points from the top-left become pixels from the bottom-left.
  Mouse(SDL_MOUSEMOTION, 100, 50);
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 50);
  RunFrames(1);
  // The window is 300 high, so y = 50 from the top becomes 300 - 50 = 250 from the bottom; x is
  // unchanged.
  EXPECT_EQ(Input::mousePosition(), Vector2(100, 250));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  // No touch screen here: the left button is finger 0.
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  Mouse(SDL_MOUSEMOTION, 130, 50);
  RunFrames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::mouseDelta(), Vector2(30, 0));
  Mouse(SDL_MOUSEBUTTONUP, 130, 50);
  RunFrames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // The accented letter takes two bytes in UTF-8, so this shows that a multi-byte character
  // arrives whole.
  SDL_strlcpy(text.text.text, "é1", sizeof text.text.text);
  Push(text);
  RunFrames(1);
  EXPECT_EQ(TextInput::Take(), "é1");
}

TEST_F(SdlTest, AGamePadUnpluggedAndPluggedAgainWorksAgain) {
  LogCapture log;
  auto attach = [] {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // One bit for each button, and below for each axis: with 6 axes, (1 << 6) - 1 = 63 sets bits 0
    // to 5. The masks tell SDL which controls its controller mapping may use.
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.name = "Test Pad";
    return SDL_JoystickAttachVirtualEx(&desc);
  };
  const int index = attach();
  ASSERT_GE(index, 0) << SDL_GetError();
  RunFrames(1);
  ASSERT_TRUE(Input::padConnected());
  EXPECT_TRUE(log.Contains("Game pad connected: Test Pad"));

  // SDL counts the opens of a joystick, so closing this handle later drops the test's own hold and
  // leaves the backend's open.
  SDL_Joystick* stick = SDL_JoystickOpen(index);
  ASSERT_TRUE(stick);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -32767);  // pushed away
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  RunFrames(2);
  EXPECT_TRUE(Input::GetJoystickButton(0));
  EXPECT_NEAR(Input::GetPadAxis(PadAxis::LeftY), 1.0f, 1e-3f);  // up is +1 for the game
  EXPECT_NEAR(Input::GetPadAxis(PadAxis::TriggerRight), 1.0f, 1e-3f);
  SDL_JoystickClose(stick);

  // Button A is still held at this point and no release is ever sent, so its later reading has to
  // come from the loss of the pad.
  SDL_JoystickDetachVirtual(index);
  RunFrames(2);
  EXPECT_FALSE(Input::padConnected());
  EXPECT_FALSE(Input::GetJoystickButton(0));  // released with the pad
  EXPECT_TRUE(log.Contains("Game pad disconnected"));

  // SDL gives a pad that is attached again a new instance id, even where the device index is the
  // same. The backend has to follow the new id, which the B button below proves.
  const int again = attach();
  ASSERT_GE(again, 0);
  RunFrames(2);
  EXPECT_TRUE(Input::padConnected());
  stick = SDL_JoystickOpen(again);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_B, 1);
  RunFrames(2);
  EXPECT_TRUE(Input::GetJoystickButton(1));
  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(again);
  RunFrames(1);
}

// SDL's standard controller layout (A south, B east, X west, Y north) is
// what the game's default pad names read, so any pad SDL has a mapping for
// drives with the defaults.
TEST_F(SdlTest, SdlsStandardPadLayoutFeedsTheDefaultPadNames) {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
  desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
  desc.name = "Layout Pad";
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(index, 0) << SDL_GetError();
  RunFrames(1);
  SDL_Joystick* stick = SDL_JoystickOpen(index);
  ASSERT_TRUE(stick);
  // The trigger's whole joystick range maps to 0..1, so an untouched raw 0 would read as about
  // half pulled. Both go to the bottom before anything is measured.
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);

  const std::pair<SDL_GameControllerButton, const char*> buttons[] = {
      {SDL_CONTROLLER_BUTTON_A, "A"},
      {SDL_CONTROLLER_BUTTON_B, "B"},
      {SDL_CONTROLLER_BUTTON_X, "X"},
      {SDL_CONTROLLER_BUTTON_Y, "Y"},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "LB"},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "RB"},
      {SDL_CONTROLLER_BUTTON_BACK, "Back"},
      {SDL_CONTROLLER_BUTTON_START, "Start"},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, "LeftAnalogueClick"},
      {SDL_CONTROLLER_BUTTON_RIGHTSTICK, "RightAnalogueClick"},
  };
  for (const auto& [button, name] : buttons) {
    SCOPED_TRACE(name);
    // Each button is pressed alone and let go before the next, so a name wired to the wrong button
    // cannot pass on a neighbour's press.
    SDL_JoystickSetVirtualButton(stick, button, 1);
    RunFrames(1);
    EXPECT_TRUE(Input::GetButtonDown(name));
    SDL_JoystickSetVirtualButton(stick, button, 0);
    RunFrames(1);
    EXPECT_FALSE(Input::GetButton(name));
  }

  struct AxisCase {
    SDL_GameControllerAxis axis;
    Sint16 value;
    const char* name;
    float reads;
  };
  // "Triggers" is a single axis with two ends: the right trigger drives it to 1 and the left to
  // -1. The vertical sticks change sign on the way, as SDL counts pushing away as negative.
  const AxisCase axes[] = {
      {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, "RT", 1},
      {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, "Triggers", 1},
      {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, "LT", 1},
      {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, "Triggers", -1},
      {SDL_CONTROLLER_AXIS_LEFTX, -32767, "LeftAnalogHorizontal", -1},
      {SDL_CONTROLLER_AXIS_LEFTY, -32767, "LeftAnalogVertical", 1},  // pushed away
      {SDL_CONTROLLER_AXIS_RIGHTX, 32767, "RightAnalogHorizontal", 1},
      {SDL_CONTROLLER_AXIS_RIGHTY, 32767, "RightAnalogVertical", -1},  // pulled back
  };
  for (const AxisCase& c : axes) {
    SCOPED_TRACE(c.name);
    SDL_JoystickSetVirtualAxis(stick, c.axis, c.value);
    RunFrames(1);
    EXPECT_NEAR(Input::GetAxis(c.name), c.reads, 1e-3f);
    // A virtual pad's raw trigger rests at the bottom of the joystick range
    // (SDL's controller reads it as 0); its sticks rest at 0.
    const bool trigger =
        c.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || c.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    // Back to rest before the next row, since a trigger left pulled would still act on the shared
    // "Triggers" axis.
    SDL_JoystickSetVirtualAxis(stick, c.axis, trigger ? -32768 : 0);
    RunFrames(1);
    // Exactly zero after one frame: the rest position leaves no remainder.
    EXPECT_EQ(Input::GetAxis(c.name), 0.0f);
  }
  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(index);
  RunFrames(1);
}

// The motors a virtual pad was asked to run, in SDL's 0..65535.
struct Motors {
  // Low and high motor strength of each request, in the order they came. SDL holds a plain pointer
  // to this through userdata, so it has to outlive the attached pad.
  std::vector<std::pair<Uint16, Uint16>> asked;
};

TEST_F(SdlTest, RumbleReachesThePadsMotorsAndAPadWithoutThemIsLeftAlone) {
  Motors motors;
  for (bool canRumble : {true, false}) {
    SCOPED_TRACE(canRumble ? "with motors" : "without");
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Rumble Pad";
    desc.userdata = &motors;
    // Without this callback SDL sees a pad that cannot rumble, which is the second round's case.
    if (canRumble)
      desc.Rumble = [](void* data, Uint16 low, Uint16 high) {
        static_cast<Motors*>(data)->asked.emplace_back(low, high);
        return 0;
      };
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    RunFrames(1);
    ASSERT_TRUE(Input::padConnected());
    // Drops anything requested while the pad was being connected, so that the count of two below
    // is exact.
    motors.asked.clear();
    Input::RumblePad(1.0f, 0.5f, 200);
    // No frame runs between these calls and the checks, so both requests must reach SDL at once
    // rather than wait for the next frame.
    Input::StopPadRumble();
    if (canRumble) {
      ASSERT_EQ(motors.asked.size(), 2u);
      EXPECT_EQ(motors.asked[0].first, 65535);
      // 0.5 x 65535 = 32767.5, so either way of rounding is accepted.
      EXPECT_NEAR(motors.asked[0].second, 32768, 1);
      EXPECT_EQ(motors.asked[1], std::make_pair(Uint16(0), Uint16(0)));
    } else {
      EXPECT_TRUE(motors.asked.empty());
    }
    SDL_JoystickDetachVirtual(index);
    RunFrames(2);
    Input::RumblePad(1.0f, 1.0f, 100);  // no pad at all: nothing happens
    EXPECT_FALSE(Input::padConnected());
  }
}

TEST_F(SdlTest, WithoutASensorTheRightMouseButtonTiltsThePhone) {
  EXPECT_EQ(Input::acceleration(), Vector3(0, 0, 0));  // before any frame
  RunFrames(1);
  EXPECT_EQ(Input::acceleration(), Vector3(0, 0, -1));  // lying flat
  // The centre is x = 200 and the edge 400, so 300 is half way and tilts by 45 degrees: x reads
  // sin 45° = 0.707 and z reads -0.707. y = 150 is mid-height, which adds no tilt the other way.
  Mouse(SDL_MOUSEMOTION, 300, 150);  // half way to the right edge
  Mouse(SDL_MOUSEBUTTONDOWN, 300, 150, SDL_BUTTON_RIGHT);
  RunFrames(1);
  const Vector3 a = Input::acceleration();
  EXPECT_NEAR(a.x, std::sin(3.14159265f / 4), 1e-3f);
  EXPECT_NEAR(a.z, -std::cos(3.14159265f / 4), 1e-3f);
  Mouse(SDL_MOUSEBUTTONUP, 300, 150, SDL_BUTTON_RIGHT);
  RunFrames(1);
  EXPECT_EQ(Input::acceleration(), Vector3(0, 0, -1));
}

TEST_F(SdlTest, AltEnterFocusAndClosingTheWindow) {
  LogCapture log;
  int focusChanges = 0;
  bool lastFocus = true;
  window->AddFocusListener([&](bool f) {
    ++focusChanges;
    lastFocus = f;
  });
  // No Alt key event is sent; the shortcut has to be recognised from the modifier carried by the
  // Return event itself.
  Key(SDL_SCANCODE_RETURN, true, KMOD_LALT);
  Key(SDL_SCANCODE_RETURN, false, KMOD_LALT);
  RunFrames(1);
  EXPECT_TRUE(window->fullscreen());
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Return));  // the game never sees Alt+Enter
  window->SetFullscreen(false);
  EXPECT_FALSE(window->fullscreen());

  // The loss is queued as an event and must show in four places after one frame: the window,
  // Input, the listener, which is called exactly once, and the log.
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Push(focus);
  RunFrames(1);
  EXPECT_FALSE(window->focused());
  EXPECT_FALSE(Input::focused());
  EXPECT_TRUE(Input::focusLost()) << "the game reads the loss in the frame it happened";
  EXPECT_EQ(focusChanges, 1);
  EXPECT_FALSE(lastFocus);
  EXPECT_TRUE(log.Contains("The game window lost the focus"));

  EXPECT_TRUE(window->SetVSync(VSyncMode::Off));
  EXPECT_EQ(window->vsync(), VSyncMode::Off);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // Closing the window only raises a request: the frame still runs to its end, and the flag is
  // read afterwards.
  Push(quit);
  RunFrames(1);
  EXPECT_TRUE(runtime.quitRequested());
}

}  // namespace
