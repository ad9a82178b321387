// A backend driven by calls instead of devices: tests and scenario scripts
// press keys, move sticks, touch the screen and tilt the phone through it.
#pragma once

#include "engine/core/vector.h"
#include "engine/input/input_backend.h"

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Every change is reported at the next Input::BeginFrame, so a press and a
// release made between two frames are both seen (see Input::BeginFrame).
// Bad script values (a pad button out of range, moving a finger that is not
// down) log one error line and change nothing.
//
// Starts with nothing held, the pad disconnected, the pointer at (0, 0), no
// touches, touch reported as unsupported, the phone lying flat
// (acceleration (0, 0, -1)) and the window focused.
class ScriptedInputBackend final : public InputBackend {
 public:
  ScriptedInputBackend();

  // Holds a key down; pressing a held key does nothing. Pad button keys
  // (JoystickButtonN) act like SetPadButton(N, true).
  void PressKey(KeyCode key);
  // Lets a held key go; releasing a key that is up does nothing.
  void ReleaseKey(KeyCode key);
  // Presses and releases a key before the next frame.
  void TapKey(KeyCode key);
  // Whether the script currently holds the key.
  bool IsKeyHeld(KeyCode key) const;

  // Holds or releases pad button 0..19; also connects the pad.
  void SetPadButton(int button, bool held);
  // Moves a stick axis (clamped to -1..1) or a trigger (clamped to 0..1), up =
  // +1 on Y; also connects the pad.
  void SetPadAxis(PadAxis axis, float value);
  // Plugs the pad in or out. Unplugging releases its buttons and centres its axes.
  void SetPadConnected(bool connected);

  // Forces the virtual axis `name` to read `value` from the next frame on,
  // whatever the devices do (buttons of that name are not affected).
  void SetAxisOverride(std::string_view name, float value);
  // Hands the axis back to its devices from the next frame on.
  void ClearAxisOverride(std::string_view name);
  void ClearAxisOverrides();

  // Puts finger `fingerId` down at `position` (pixels, origin bottom-left).
  void BeginTouch(int fingerId, Vector2 position);
  // Moves a finger that is down.
  void MoveTouch(int fingerId, Vector2 position);
  // Lifts a finger that is down, at `position`.
  void EndTouch(int fingerId, Vector2 position);
  // The system takes a finger away (reads Canceled instead of Ended).
  void CancelTouch(int fingerId);
  // What Input::touchSupported() reports.
  void SetTouchSupported(bool supported);

  // Accelerometer reading in g, device frame (x right, y up, z out of screen).
  void SetAcceleration(Vector3 acceleration);

  // Whether the game's window has the keyboard focus (it starts focused).
  void SetFocused(bool focused);

  // Puts the pointer at `position` (pixels, origin bottom-left) without motion.
  void SetMousePosition(Vector2 position);
  // Holds or releases mouse button 0 (left), 1 (right) or 2 (middle).
  void PressMouseButton(int button);
  void ReleaseMouseButton(int button);
  // Moves the pointer by `delta` pixels; the motion feeds mouseDelta and the
  // "Mouse X"/"Mouse Y" axes in the next frame.
  void AddMouseMotion(Vector2 delta);
  // Turns the wheel (y up/away from the player = positive).
  void AddScroll(Vector2 delta);

  // Hands over the current states, the transitions, touch events and motion
  // since the previous poll (which start afresh), and the active overrides.
  void Poll(InputPoll& poll) override;
  ScriptedInputBackend* scripted() override { return this; }

  // Every rumble asked of the pad, oldest first (whether or not the pad is
  // connected: the request is what the game made).
  void Rumble(const PadRumble& rumble) override { _rumbles.push_back(rumble); }
  const std::vector<PadRumble>& rumbles() const { return _rumbles; }
  void ClearRumbles() { _rumbles.clear(); }

 private:
  void SetKey(KeyCode key, bool held);
  bool FingerDown(int fingerId, std::string_view action) const;

  std::array<bool, kKeyCodeCount> _held{};
  std::vector<KeyTransition> _transitions;
  bool _padConnected = false;
  std::array<float, kPadAxisCount> _padAxes{};
  std::map<std::string, float, std::less<>> _overrides;
  std::map<int, Vector2> _fingers;
  std::vector<TouchEvent> _touchEvents;
  bool _touchSupported = false;
  Vector3 _acceleration{};
  bool _focused = true;
  Vector2 _mousePosition{};
  Vector2 _mouseMotion{};
  Vector2 _scroll{};
  std::vector<PadRumble> _rumbles;
};

}  // namespace engine
