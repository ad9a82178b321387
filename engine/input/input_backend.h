// The interface between the device layer (scripted, SDL, ...) and Input: what
// a backend reports each time the frame loop polls it.
#pragma once

#include "engine/core/vector.h"
#include "engine/input/game_pad.h"
#include "engine/input/key_code.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class ScriptedInputBackend;

// A key (or mouse or pad button) going down or up, in the order it happened.
struct KeyTransition {
  KeyCode key = KeyCode::None;
  bool pressed = false;
};

enum class TouchEventType { Began, Moved, Ended, Canceled };

// A finger going down, moving or lifting; `position` in pixels, origin
// bottom-left.
struct TouchEvent {
  TouchEventType type = TouchEventType::Began;
  int fingerId = 0;
  Vector2 position{};
};

// Everything one poll reports: states as they are now, plus the transitions and
// motion since the previous poll. Input hands the backend a fresh value each
// frame; fields left alone read as "nothing happened, nothing connected".
struct InputPoll {
  // Key, mouse and pad button transitions since the previous poll, oldest
  // first. Lets a press and release between two frames still be seen.
  std::vector<KeyTransition> keyTransitions;
  // Whether each key is held now, indexed by KeyCode. A backend that reports no
  // transitions still works: changes of this state are taken as transitions.
  std::array<bool, kKeyCodeCount> keysHeld{};
  // First game pad: connected flag and axis values (see game_pad.h for ranges).
  bool padConnected = false;
  std::array<float, kPadAxisCount> padAxes{};
  // Pointer position now, in pixels with the origin bottom-left.
  Vector2 mousePosition{};
  // Pointer motion and wheel scroll summed since the previous poll.
  Vector2 mouseMotion{};
  Vector2 scroll{};
  // Finger events since the previous poll, oldest first.
  std::vector<TouchEvent> touchEvents;
  bool touchSupported = false;
  // Accelerometer in g, device frame: x right, y up, z out of the screen (a
  // phone lying flat reads about (0, 0, -1)).
  Vector3 acceleration{};
  // Whether the game's window has the keyboard focus now (true without a window).
  bool focused = true;
  // Virtual axes forced to a value regardless of devices (name, value).
  std::vector<std::pair<std::string, float>> axisOverrides;
};

// A request to shake the pad: the low-frequency (heavy) and high-frequency
// (light) motors' strengths 0..1, for `durationMs` milliseconds. A new
// request replaces the one running; strengths 0 (or a duration of 0) stop it.
struct PadRumble {
  float low = 0.0f;
  float high = 0.0f;
  int durationMs = 0;
};

// Polled by Input::BeginFrame once per frame, on the main thread. Owned by
// Input once installed with Input::SetBackend.
class InputBackend {
 public:
  virtual ~InputBackend() = default;

  // Fills `poll` (value-initialised by the caller) with the current states and
  // everything that happened since the previous call.
  virtual void Poll(InputPoll& poll) = 0;

  // Shakes the pad in use (values already in range). A backend without a pad,
  // or whose pad cannot rumble, ignores it: never an error.
  virtual void Rumble(const PadRumble& rumble) { (void)rumble; }

  // The scripted backend that tests and scenario scripts drive: this one
  // itself, or the one merged into it; null when there is none.
  virtual ScriptedInputBackend* scripted() { return nullptr; }
};

}  // namespace engine
