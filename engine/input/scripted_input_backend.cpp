// Scripted input: states and transitions recorded by calls, handed over at
// each poll.
#include "engine/input/scripted_input_backend.h"

#include "engine/core/log.h"

#include <algorithm>
#include <string>

namespace engine {
namespace {

// Does no range check; callers must have validated the key before indexing with the result.
size_t Index(KeyCode key) { return static_cast<size_t>(key); }

bool IsPadButtonKey(KeyCode key) {
  return key >= KeyCode::JoystickButton0 && key <= KeyCode::JoystickButton19;
}

}  // namespace

// This has to equal the flat reading that MergedInputBackend compares with; otherwise a script
// that never tilts would displace the device's accelerometer.
ScriptedInputBackend::ScriptedInputBackend() : _acceleration(0.0f, 0.0f, -1.0f) {}

// Key, pad button and mouse button changes all end here, which keeps _held and _transitions in
// step.
void ScriptedInputBackend::SetKey(KeyCode key, bool held) {
  if (key == KeyCode::None) return;
  const int index = static_cast<int>(key);
  if (index < 0 || index >= kKeyCodeCount) {
    Log::Error("Scripted input: key code " + std::to_string(index) + " does not exist");
    return;
  }
  // Dropping calls that change nothing makes the recorded transitions of a key alternate between
  // down and up.
  if (_held[Index(key)] == held) return;
  _held[Index(key)] = held;
  _transitions.push_back({key, held});
}

void ScriptedInputBackend::PressKey(KeyCode key) {
  // Pressing a pad button key plugs the pad in, as SetPadButton does. Releasing one through
  // ReleaseKey does not.
  if (IsPadButtonKey(key)) _padConnected = true;
  SetKey(key, true);
}

void ScriptedInputBackend::ReleaseKey(KeyCode key) { SetKey(key, false); }

// Both transitions are queued, but _held is already false again at the next poll, so the tap shows
// only in the transitions. If the key was held beforehand, the press adds nothing and the tap just
// releases it.
void ScriptedInputBackend::TapKey(KeyCode key) {
  PressKey(key);
  ReleaseKey(key);
}

bool ScriptedInputBackend::IsKeyHeld(KeyCode key) const {
  const int index = static_cast<int>(key);
  if (index <= 0 || index >= kKeyCodeCount) return false;
  return _held[Index(key)];
}

void ScriptedInputBackend::SetPadButton(int button, bool held) {
  // The range check is left to JoystickButtonKey, which answers None for a bad button. The pad is
  // connected only after that, so a bad call changes nothing.
  const KeyCode key = JoystickButtonKey(button);
  if (key == KeyCode::None) {
    Log::Error("Scripted input: pad button " + std::to_string(button) + " is out of range 0.." +
               std::to_string(kPadButtonCount - 1));
    return;
  }
  _padConnected = true;
  SetKey(key, held);
}

void ScriptedInputBackend::SetPadAxis(PadAxis axis, float value) {
  const int index = static_cast<int>(axis);
  if (index < 0 || index >= kPadAxisCount) {
    Log::Error("Scripted input: pad axis " + std::to_string(index) + " does not exist");
    return;
  }
  // The lower bound depends on the axis: -0.5 is stored as 0 on a trigger and as -0.5 on a stick.
  const float low = IsTrigger(axis) ? 0.0f : -1.0f;
  _padConnected = true;
  _padAxes[static_cast<size_t>(index)] = std::clamp(value, low, 1.0f);
}

void ScriptedInputBackend::SetPadConnected(bool connected) {
  if (!connected) {
    // Going through SetKey queues an up transition for each button still held, so the game sees
    // them released instead of stuck down. This works on unplugging only; plugging in leaves
    // buttons and axes as they are.
    for (int b = 0; b < kPadButtonCount; ++b) SetKey(JoystickButtonKey(b), false);
    _padAxes.fill(0.0f);
  }
  _padConnected = connected;
}

void ScriptedInputBackend::SetAxisOverride(std::string_view name, float value) {
  // The map's transparent comparator allows lookup by string_view, so a std::string is built only
  // when a new name is inserted.
  auto it = _overrides.find(name);
  if (it == _overrides.end()) {
    _overrides.emplace(std::string(name), value);
  } else {
    it->second = value;
  }
}

void ScriptedInputBackend::ClearAxisOverride(std::string_view name) {
  auto it = _overrides.find(name);
  if (it != _overrides.end()) _overrides.erase(it);
}

void ScriptedInputBackend::ClearAxisOverrides() { _overrides.clear(); }

// Guards move, lift and cancel. `action` is only the verb placed in the error line.
bool ScriptedInputBackend::FingerDown(int fingerId, std::string_view action) const {
  if (_fingers.count(fingerId) != 0) return true;
  Log::Error("Scripted input: cannot " + std::string(action) + " finger " +
             std::to_string(fingerId) + ": it is not touching the screen");
  return false;
}

void ScriptedInputBackend::BeginTouch(int fingerId, Vector2 position) {
  if (_fingers.count(fingerId) != 0) {
    Log::Error("Scripted input: finger " + std::to_string(fingerId) +
               " is already touching the screen");
    return;
  }
  // _fingers holds the fingers now down with their last positions, while _touchEvents holds what
  // happened since the last poll. A finger may stay in the first long after its Began event was
  // handed over.
  _fingers[fingerId] = position;
  _touchEvents.push_back({TouchEventType::Began, fingerId, position});
}

void ScriptedInputBackend::MoveTouch(int fingerId, Vector2 position) {
  if (!FingerDown(fingerId, "move")) return;
  _fingers[fingerId] = position;
  _touchEvents.push_back({TouchEventType::Moved, fingerId, position});
}

void ScriptedInputBackend::EndTouch(int fingerId, Vector2 position) {
  if (!FingerDown(fingerId, "lift")) return;
  // The id is free again at once, so a script can end a touch and begin another with the same
  // finger before the next poll; the events keep their order.
  _fingers.erase(fingerId);
  _touchEvents.push_back({TouchEventType::Ended, fingerId, position});
}

void ScriptedInputBackend::CancelTouch(int fingerId) {
  if (!FingerDown(fingerId, "cancel")) return;
  // A cancel carries no position of its own, so the last known one is copied before the entry is
  // erased.
  const Vector2 position = _fingers[fingerId];
  _fingers.erase(fingerId);
  _touchEvents.push_back({TouchEventType::Canceled, fingerId, position});
}

void ScriptedInputBackend::SetTouchSupported(bool supported) { _touchSupported = supported; }

void ScriptedInputBackend::SetAcceleration(Vector3 acceleration) { _acceleration = acceleration; }

void ScriptedInputBackend::SetMousePosition(Vector2 position) { _mousePosition = position; }

void ScriptedInputBackend::PressMouseButton(int button) {
  const KeyCode key = MouseButtonKey(button);
  if (key == KeyCode::None) {
    Log::Error("Scripted input: mouse button " + std::to_string(button) + " is out of range 0.." +
               std::to_string(kMouseButtonCount - 1));
    return;
  }
  SetKey(key, true);
}

void ScriptedInputBackend::ReleaseMouseButton(int button) {
  const KeyCode key = MouseButtonKey(button);
  if (key == KeyCode::None) {
    Log::Error("Scripted input: mouse button " + std::to_string(button) + " is out of range 0.." +
               std::to_string(kMouseButtonCount - 1));
    return;
  }
  SetKey(key, false);
}

// Motion adds up until the next poll: (3, 0) and then (2, 1) report (5, 1). The pointer moves
// along with it, whereas SetMousePosition leaves the motion alone.
void ScriptedInputBackend::AddMouseMotion(Vector2 delta) {
  _mouseMotion += delta;
  _mousePosition += delta;
}

void ScriptedInputBackend::AddScroll(Vector2 delta) { _scroll += delta; }

void ScriptedInputBackend::SetFocused(bool focused) { _focused = focused; }

void ScriptedInputBackend::Poll(InputPoll& poll) {
  poll.keyTransitions = std::move(_transitions);
  // A moved-from vector is valid but has unspecified contents, so clearing it is what guarantees
  // an empty start for the next frame.
  _transitions.clear();
  // Held keys, pad state and pointer are copied and persist between polls. Transitions, motion,
  // scroll and touch events are handed over once.
  poll.keysHeld = _held;
  poll.padConnected = _padConnected;
  poll.padAxes = _padAxes;
  poll.mousePosition = _mousePosition;
  poll.mouseMotion = _mouseMotion;
  poll.scroll = _scroll;
  // Without this reset the same motion would be reported again at every later poll.
  _mouseMotion = Vector2{};
  _scroll = Vector2{};
  poll.touchEvents = std::move(_touchEvents);
  _touchEvents.clear();
  poll.touchSupported = _touchSupported;
  poll.acceleration = _acceleration;
  poll.focused = _focused;
  // Overrides stay in force until cleared, so the full set is sent at each poll, with one entry
  // per name.
  poll.axisOverrides.assign(_overrides.begin(), _overrides.end());
}

}  // namespace engine
