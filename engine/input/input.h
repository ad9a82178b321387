// The game's one door to player input: virtual axes and buttons by name, keys,
// mouse, touches, accelerometer, the first game pad and the window's focus, as
// of this frame.
//
// Rules of use:
// - Main thread only. The frame loop calls BeginFrame once per frame before
//   any game code; every reading below then holds still for the whole frame.
// - "Down" and "Up" readings are true for exactly one frame. A key pressed and
//   released between two frames reads down (and held) in the next frame and up
//   in the frame after it, so every press is seen held for at least one frame.
//   Several presses of one key between two frames read as one.
// - Names of axes and buttons come from the InputSettings table; an unknown
//   name logs one error line (once per name) and reads 0 / false.
// - Before the first BeginFrame everything reads 0 / false.
#pragma once

#include "engine/core/vector.h"
#include "engine/input/game_pad.h"
#include "engine/input/input_backend.h"
#include "engine/input/input_settings.h"
#include "engine/input/key_code.h"
#include "engine/input/touch.h"

#include <memory>
#include <string_view>

namespace engine {

class ScriptedInputBackend;

class Input {
 public:
  // --- Frame protocol and set-up ---

  // Polls the backend, works out this frame's down/up readings against the
  // previous frame, advances key-axis smoothing by `unscaledDeltaTime` seconds
  // (negative counts as 0) and moves touches to their next phase.
  static void BeginFrame(float unscaledDeltaTime);
  // Installs the backend polled from the next BeginFrame on; Input owns it.
  // Null installs a fresh ScriptedInputBackend. Current readings stay until
  // the next BeginFrame.
  static void SetBackend(std::unique_ptr<InputBackend> backend);
  // The installed backend when it is the scripted one (or the scripted part
  // of a merged one), else null. Owned by Input; valid until the backend is
  // replaced or Reset is called.
  static ScriptedInputBackend* scriptedBackend();
  // Fresh state for tests: default settings, a new ScriptedInputBackend,
  // nothing held, smoothing at rest, unknown-name reports forgotten.
  static void Reset();
  // Replaces the axis table. Rows with an empty name are dropped and rows with
  // negative rates, a dead zone outside 0..0.99 or a pad button outside 0..19
  // are clamped, each with a log line. Smoothing restarts from 0.
  static void SetSettings(InputSettings settings);
  // The table in use (InputSettings::Defaults() unless replaced).
  static const InputSettings& settings();

  // --- Virtual axes and buttons (names from settings) ---

  // Smoothed reading: key axes -1..1, pad axes dead-zoned, mouse axes in
  // scaled pixels. An axis override from the backend wins over all devices.
  static float GetAxis(std::string_view name);
  // Unsmoothed reading: -1, 0 or 1 for key axes, as GetAxis for pad and mouse.
  static float GetAxisRaw(std::string_view name);
  // True while any button source of the name is held.
  static bool GetButton(std::string_view name);
  // True in the frame the button became held.
  static bool GetButtonDown(std::string_view name);
  // True in the frame the button stopped being held.
  static bool GetButtonUp(std::string_view name);

  // --- Keys (keyboard, mouse buttons and pad buttons alike) ---

  // True while the key is held (KeyCode::None and invalid codes read false).
  static bool GetKey(KeyCode key);
  // True in the frame the key went down.
  static bool GetKeyDown(KeyCode key);
  // True in the frame the key went up.
  static bool GetKeyUp(KeyCode key);
  // True while any key, mouse button or pad button is held.
  static bool anyKey();
  // True when any key, mouse button or pad button went down this frame.
  static bool anyKeyDown();

  // --- First game pad ---

  // Button `n` (0..19, layout in game_pad.h) held; false out of range.
  static bool GetJoystickButton(int n);
  // The axis as the device reports it (no dead zone); 0 while disconnected.
  static float GetPadAxis(PadAxis axis);
  // True while the first pad is plugged in.
  static bool padConnected();
  // True while the pad is plugged in and the player's latest deliberate input
  // came from it (a button, or a stick or trigger pushed past half way)
  // rather than from a key, a mouse button or a finger.
  static bool padInUse();
  // Shakes the pad: motor strengths are clamped to 0..1 and the duration to
  // 0..10 s; NaN reads as 0. Nothing happens without a pad.
  static void RumblePad(float low, float high, int durationMs);
  // Stops any rumble at once.
  static void StopPadRumble();

  // --- Mouse ---

  // Pointer position in pixels, origin bottom-left.
  static Vector2 mousePosition();
  // Button 0 (left), 1 (right), 2 (middle); false out of range.
  static bool GetMouseButton(int button);
  // True in the frame the button went down / up.
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // Pointer motion since the previous frame, in pixels.
  static Vector2 mouseDelta();
  // Wheel turned since the previous frame (y positive away from the player).
  static Vector2 mouseScrollDelta();

  // --- Touch ---

  // Touches this frame, including those in their Ended/Canceled frame.
  static int touchCount();
  // Touch `index` (0..touchCount()-1), in the order the fingers went down.
  // Out of range asserts in debug builds and returns a default Touch.
  static Touch GetTouch(int index);
  // True when the device has a touch screen.
  static bool touchSupported();

  // --- Window focus ---

  // True while the game's window has the keyboard focus (always without a
  // window, and before the first BeginFrame).
  static bool focused();
  // True in the frame the window lost the focus, for one frame as with
  // GetKeyUp. A focus lost and regained between two frames is not seen.
  static bool focusLost();

  // --- Sensors ---

  // Accelerometer in g, device frame: x right, y up, z out of the screen; a
  // phone lying flat face up reads about (0, 0, -1).
  static Vector3 acceleration();
};

}  // namespace engine
