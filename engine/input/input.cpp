// Input's per-frame state: key transitions folded into held/down/up, virtual
// axis smoothing, touch phases, and the backend that feeds them.
#include "engine/input/input.h"

#include "engine/core/log.h"
#include "engine/input/scripted_input_backend.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

// One entry per settings row, at the same index. Both numbers are stored after inversion, as the
// game reads them. Key rows carry value from frame to frame as their smoothing state; pad and
// mouse rows overwrite it.
struct AxisState {
  float value = 0.0f;
  float raw = 0.0f;
};

// A touch as the game sees it, plus what UpdateTouches needs to derive its phase and delta once
// all events of a poll are in.
struct TrackedTouch {
  Touch touch;
  Vector2 lastFramePosition{};
  bool beganThisFrame = false;
  // Set as soon as the lift is read, which can be in the frame that still shows Began; the Ended
  // or Canceled phase then follows one frame later.
  bool released = false;
  bool canceled = false;
};

// All of Input's state, in one place so that Reset is a single assignment.
struct State {
  // Member initialisers have already loaded the default table when the body runs, so the index can
  // be built from it.
  State() { IndexRows(); }

  // Rebuilds the name index and puts every axis back at rest.
  void IndexRows() {
    // The index holds positions in settings.axes, and axes runs parallel to it. Any change of the
    // table has to be followed by this call, or lookups would use stale positions.
    rowsByName.clear();
    for (size_t i = 0; i < settings.axes.size(); ++i)
      rowsByName[settings.axes[i].name].push_back(i);
    axes.assign(settings.axes.size(), AxisState{});
  }

  std::unique_ptr<InputBackend> backend = std::make_unique<ScriptedInputBackend>();
  InputSettings settings = InputSettings::Defaults();
  // A name may own several rows. Their positions are kept in table order, which is what lets
  // ReadAxis settle ties in favour of the first. The transparent comparator allows lookup by
  // string_view without building a string.
  std::map<std::string, std::vector<size_t>, std::less<>> rowsByName;
  std::vector<AxisState> axes;

  // Per key, as the game sees it: held this frame, held last frame, went down
  // this frame, went up this frame.
  std::array<bool, kKeyCodeCount> held{};
  std::array<bool, kKeyCodeCount> prevHeld{};
  std::array<bool, kKeyCodeCount> down{};
  std::array<bool, kKeyCodeCount> up{};
  bool anyDown = false;

  bool padConnected = false;
  bool padInUse = false;
  // Whether each axis was past half way last frame, so that only the crossing counts as new input.
  std::array<bool, kPadAxisCount> padAxisPushed{};
  std::array<float, kPadAxisCount> padAxes{};
  Vector2 mousePosition{};
  Vector2 mouseDelta{};
  Vector2 scroll{};
  std::vector<TrackedTouch> touches;
  bool touchSupported = false;
  Vector3 acceleration{};
  bool focused = true;
  bool focusLost = false;
  std::map<std::string, float, std::less<>> overrides;
  // Names already logged as unknown. SetSettings leaves this set alone; Reset empties it.
  std::set<std::string, std::less<>> reportedUnknown;

  // Unscaled seconds since Reset, for telling taps apart.
  double time = 0.0;
  // Far in the past, so the first touch after a Reset cannot count as a follow-up tap.
  double lastTapEndTime = -1.0e9;
  Vector2 lastTapEndPosition{};
  int lastTapCount = 0;

  // Kept as a member because the Update functions read transitions and touch events from it after
  // the backend has returned.
  InputPoll poll;
};

State& S() {
  static State state;
  return state;
}

size_t Index(KeyCode key) { return static_cast<size_t>(key); }

// The None test makes unassigned key slots of a row read as not held.
bool Held(const State& s, KeyCode key) { return key != KeyCode::None && s.held[Index(key)]; }

// Steps by at most maxStep and lands exactly on the target instead of passing it: from 0.9 towards
// 1 with a step of 0.25 gives 1. Expects maxStep >= 0, which BeginFrame's clamped time and
// SanitizeRow's clamped rates provide.
float MoveTowards(float current, float target, float maxStep) {
  if (std::fabs(target - current) <= maxStep) return target;
  return current + (target > current ? maxStep : -maxStep);
}

// |v| up to deadZone reads 0; the rest is stretched so that |v| = 1 reads 1.
float ApplyDeadZone(float v, float deadZone) {
  const float magnitude = std::fabs(v);
  if (magnitude <= deadZone) return 0.0f;
  // With a dead zone of 0.2, a reading of 0.6 becomes 0.4 / 0.8 = 0.5, so output grows from 0 at
  // the edge without a jump. The min caps readings beyond 1.
  const float scaled = std::min(1.0f, (magnitude - deadZone) / (1.0f - deadZone));
  return v < 0.0f ? -scaled : scaled;
}

// Combines two sources: the transitions, which catch changes too short to show in the state, and
// keysHeld, which serves backends that report no transitions. Order among the transitions of one
// key is not kept, only that a press or a release occurred.
void UpdateKeys(State& s) {
  std::array<bool, kKeyCodeCount> pressed{};
  std::array<bool, kKeyCodeCount> released{};
  for (const KeyTransition& t : s.poll.keyTransitions) {
    const int index = static_cast<int>(t.key);
    // Skips None and codes outside the arrays.
    if (index <= 0 || index >= kKeyCodeCount) continue;
    (t.pressed ? pressed : released)[static_cast<size_t>(index)] = true;
  }
  // Must be copied before the loop overwrites held. It includes a tap that was stretched over last
  // frame, and that is what produces the tap's up reading now.
  s.prevHeld = s.held;
  s.anyDown = false;
  for (size_t k = 1; k < static_cast<size_t>(kKeyCodeCount); ++k) {
    const bool wasHeld = s.prevHeld[k];
    const bool nowHeld = s.poll.keysHeld[k];
    // A press counts even when the key is already up again: it is held for
    // this frame and goes up in the next one.
    s.down[k] = pressed[k] || (!wasHeld && nowHeld);
    s.held[k] = nowHeld || s.down[k];
    // Needs wasHeld, so a key pressed and released within one poll does not read up yet. A held
    // key that was let go and pressed again reads up and down in the same frame and stays held.
    s.up[k] = wasHeld && (released[k] || !nowHeld);
    s.anyDown = s.anyDown || s.down[k];
  }
}

// Recomputes every row from the key, pad and mouse state already stored for this frame, so it has
// to run after UpdateKeys.
void UpdateAxes(State& s, float dt) {
  for (size_t i = 0; i < s.settings.axes.size(); ++i) {
    const AxisDefinition& d = s.settings.axes[i];
    AxisState& a = s.axes[i];
    // Work in the uninverted sense so smoothing state survives from frame to frame.
    float value = d.invert ? -a.value : a.value;
    float raw = 0.0f;
    switch (d.kind) {
      case AxisKind::Key: {
        const bool positive = Held(s, d.positiveKey) || Held(s, d.altPositiveKey);
        const bool negative = Held(s, d.negativeKey) || Held(s, d.altNegativeKey);
        // Opposite keys held together cancel to 0, and the axis then falls back at the gravity
        // rate.
        raw = static_cast<float>(positive) - static_cast<float>(negative);
        if (raw != 0.0f) {
          // Snap drops the old direction at once. From 0.6 with raw -1 and a step of 0.3, the axis
          // goes to -0.3 with snap and to 0.3 without it.
          if (d.snap && value * raw < 0.0f) value = 0.0f;
          value = MoveTowards(value, raw, d.sensitivity * dt);
        } else {
          value = MoveTowards(value, 0.0f, d.gravity * dt);
        }
        break;
      }
      case AxisKind::Pad: {
        float v = 0.0f;
        if (d.padAxis && s.padConnected) {
          v = ApplyDeadZone(s.padAxes[static_cast<size_t>(*d.padAxis)], d.deadZone) * d.sensitivity;
        }
        // A held button lifts the row to 1 unless the stick part already has magnitude 1 or more,
        // so a row may carry both an axis and a button.
        if (d.padButton && Held(s, JoystickButtonKey(*d.padButton)) && std::fabs(v) < 1.0f) {
          v = 1.0f;
        }
        value = raw = v;
        break;
      }
      case AxisKind::Mouse: {
        // A mouse axis other than X or Y reads the vertical wheel. The delta is already a
        // per-frame sum, so it is not multiplied by dt, and the result is not limited to -1..1.
        const float delta = d.mouseAxis == MouseAxis::X   ? s.mouseDelta.x
                            : d.mouseAxis == MouseAxis::Y ? s.mouseDelta.y
                                                          : s.scroll.y;
        value = raw = delta * d.sensitivity;
        break;
      }
    }
    a.value = d.invert ? -value : value;
    a.raw = d.invert ? -raw : raw;
  }
}

// Measures from the previous lift to the new touch, in both distance and time. UpdateTouches
// handles events in order, so a lift and a new touch within one poll still count as a double tap.
int TapCountFor(const State& s, Vector2 position) {
  const bool close = Vector2::Distance(position, s.lastTapEndPosition) <= kMultiTapPixels;
  const bool soon = s.time - s.lastTapEndTime <= kMultiTapSeconds;
  return close && soon ? s.lastTapCount + 1 : 1;
}

// Skips released touches, so late events for a lifted finger find nothing. The pointer goes stale
// once s.touches changes.
TrackedTouch* FindLive(State& s, int fingerId) {
  for (TrackedTouch& t : s.touches) {
    if (t.touch.fingerId == fingerId && !t.released) return &t;
  }
  return nullptr;
}

// Runs in three passes: retire touches whose last phase has been shown, apply this poll's events,
// then derive phase and delta from the net result. Several moves in one poll therefore give one
// delta from last frame's position.
void UpdateTouches(State& s) {
  // Touches shown as Ended/Canceled last frame are gone now.
  std::erase_if(s.touches, [](const TrackedTouch& t) {
    return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
  });
  for (TrackedTouch& t : s.touches) {
    t.lastFramePosition = t.touch.position;
    t.beganThisFrame = false;
  }
  for (const TouchEvent& e : s.poll.touchEvents) {
    if (e.type == TouchEventType::Began) {
      // A finger id is reused only after its touch ended; drop any leftover.
      std::erase_if(s.touches,
                    [&](const TrackedTouch& t) { return t.touch.fingerId == e.fingerId; });
      TrackedTouch t;
      t.touch.fingerId = e.fingerId;
      t.touch.position = e.position;
      t.touch.tapCount = TapCountFor(s, e.position);
      t.lastFramePosition = e.position;
      t.beganThisFrame = true;
      s.touches.push_back(t);
      continue;
    }
    TrackedTouch* t = FindLive(s, e.fingerId);
    // Moves and lifts of a finger with no live touch are ignored.
    if (t == nullptr) continue;
    t->touch.position = e.position;
    if (e.type == TouchEventType::Ended || e.type == TouchEventType::Canceled) {
      t->released = true;
      t->canceled = e.type == TouchEventType::Canceled;
      // A canceled touch leaves the tap history untouched, so it neither starts nor extends a
      // multi-tap.
      if (!t->canceled) {
        s.lastTapEndTime = s.time;
        s.lastTapEndPosition = e.position;
        s.lastTapCount = t->touch.tapCount;
      }
    }
  }
  for (TrackedTouch& t : s.touches) {
    Touch& touch = t.touch;
    touch.deltaPosition = touch.position - t.lastFramePosition;
    // Began takes precedence over a lift in the same poll. A quick tap shows Began now and, since
    // released stays set, Ended next frame. The delta is zeroed even if the finger also moved.
    if (t.beganThisFrame) {
      touch.phase = TouchPhase::Began;
      touch.deltaPosition = Vector2{};
    } else if (t.released) {
      touch.phase = t.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
    } else {
      const bool still =
          touch.position.x == t.lastFramePosition.x && touch.position.y == t.lastFramePosition.y;
      touch.phase = still ? TouchPhase::Stationary : TouchPhase::Moved;
    }
  }
}

// Rows for `name`, or null after reporting the name (once) as unknown.
const std::vector<size_t>* Rows(std::string_view name) {
  State& s = S();
  auto it = s.rowsByName.find(name);
  if (it != s.rowsByName.end()) return &it->second;
  // insert reports whether the name was new, which limits the log to one line per name even when
  // the game asks each frame.
  if (s.reportedUnknown.insert(std::string(name)).second) {
    Log::Error("Input axis or button \"" + std::string(name) +
               "\" is not defined in the input settings; it reads 0");
  }
  return nullptr;
}

// Largest-magnitude reading among the rows of `name`; ties go to the first row.
float ReadAxis(std::string_view name, bool raw) {
  State& s = S();
  // Overrides are checked before the table, so a forced name needs no row and logs nothing.
  // Smoothed and raw readings both return the forced value.
  auto overridden = s.overrides.find(name);
  if (overridden != s.overrides.end()) return overridden->second;
  const std::vector<size_t>* rows = Rows(name);
  if (rows == nullptr) return 0.0f;
  float best = 0.0f;
  for (size_t i : *rows) {
    const float v = raw ? s.axes[i].raw : s.axes[i].value;
    if (std::fabs(v) > std::fabs(best)) best = v;
  }
  return best;
}

// The keys whose holding makes up the button `name` (None entries included).
std::vector<KeyCode> ButtonSources(const std::vector<size_t>& rows) {
  const State& s = S();
  std::vector<KeyCode> keys;
  for (size_t i : rows) {
    const AxisDefinition& d = s.settings.axes[i];
    keys.push_back(d.positiveKey);
    keys.push_back(d.altPositiveKey);
    if (d.padButton) keys.push_back(JoystickButtonKey(*d.padButton));
  }
  // Unassigned slots are dropped. Rows without any source leave the list empty, and AnyOf then
  // returns false.
  std::erase(keys, KeyCode::None);
  return keys;
}

bool AnyOf(const std::vector<KeyCode>& keys, const std::array<bool, kKeyCodeCount>& flags) {
  return std::any_of(keys.begin(), keys.end(), [&](KeyCode k) { return flags[Index(k)]; });
}

bool ValidKey(KeyCode key) {
  const int index = static_cast<int>(key);
  return index > 0 && index < kKeyCodeCount;
}

// Negative rates would push a key axis away from its target for ever, and a
// dead zone of 1 or more would divide by zero: such rows are clamped, with a line.
void SanitizeRow(AxisDefinition& d) {
  const bool badRates = d.sensitivity < 0.0f || d.gravity < 0.0f || !std::isfinite(d.sensitivity) ||
                        !std::isfinite(d.gravity);
  // Written as a negated range test so that NaN, which fails both comparisons, counts as bad.
  const bool badDeadZone = !(d.deadZone >= 0.0f && d.deadZone <= 0.99f);
  const bool badButton = d.padButton && JoystickButtonKey(*d.padButton) == KeyCode::None;
  if (!badRates && !badDeadZone && !badButton) return;
  Log::Warning("Input settings: axis \"" + d.name +
               "\" has a negative rate, a dead zone outside 0..0.99 or a pad button outside 0..19;"
               " clamped");
  d.sensitivity = std::isfinite(d.sensitivity) ? std::max(0.0f, d.sensitivity) : 0.0f;
  d.gravity = std::isfinite(d.gravity) ? std::max(0.0f, d.gravity) : 0.0f;
  // A dead zone of 1.5 becomes 0.99 and a non-finite one 0. The upper limit keeps the divisor in
  // ApplyDeadZone at about 0.01 or more.
  d.deadZone = std::isfinite(d.deadZone) ? std::clamp(d.deadZone, 0.0f, 0.99f) : 0.0f;
  // A button number outside the layout is removed rather than moved to a neighbouring button.
  if (badButton) d.padButton.reset();
}

// Which of pad and the rest the player used last: a pad button going down or
// a stick or trigger going past half way hands it to the pad, a key, mouse
// button or finger going down hands it back (a stick held over from before
// does not take it again).
void UpdatePadInUse(State& s) {
  bool pad = false, other = false;
  for (size_t i = 0; i < s.padAxes.size(); ++i) {
    const bool pushed = std::fabs(s.padAxes[i]) > 0.5f;
    pad = pad || (pushed && !s.padAxisPushed[i]);
    // Updated before the disconnect return below. Axes read 0 while unplugged, so a stick already
    // pushed when the pad comes back counts as a new push.
    s.padAxisPushed[i] = pushed;
  }
  if (!s.padConnected) {
    s.padInUse = false;
    return;
  }
  for (int k = 1; k < kKeyCodeCount; ++k) {
    if (!s.down[size_t(k)]) continue;
    (k >= int(KeyCode::JoystickButton0) ? pad : other) = true;
  }
  for (const TouchEvent& t : s.poll.touchEvents) other = other || t.type == TouchEventType::Began;
  // The pad wins when both sides act in the same frame; with neither, the earlier answer stands.
  if (pad) s.padInUse = true;
  else if (other) s.padInUse = false;
}

}  // namespace

// Time advances first because tap counting uses it. The raw poll is then copied into the state,
// and UpdateKeys runs before UpdateAxes and UpdatePadInUse, which read held and down.
void Input::BeginFrame(float unscaledDeltaTime) {
  State& s = S();
  const float dt = std::isfinite(unscaledDeltaTime) ? std::max(0.0f, unscaledDeltaTime) : 0.0f;
  s.time += dt;
  s.poll = InputPoll{};
  s.backend->Poll(s.poll);

  s.padConnected = s.poll.padConnected;
  if (s.padConnected) {
    s.padAxes = s.poll.padAxes;
  } else {
    s.padAxes.fill(0.0f);
  }
  s.mousePosition = s.poll.mousePosition;
  s.mouseDelta = s.poll.mouseMotion;
  s.scroll = s.poll.scroll;
  s.touchSupported = s.poll.touchSupported;
  s.acceleration = s.poll.acceleration;
  // Compares with last frame's focus, so it must come before focused is overwritten.
  s.focusLost = s.focused && !s.poll.focused;
  s.focused = s.poll.focused;
  // Overrides last one frame; a backend has to report them in each poll to keep them. When a name
  // is repeated, the last value wins.
  s.overrides.clear();
  for (auto& [name, value] : s.poll.axisOverrides) s.overrides[name] = value;

  UpdateKeys(s);
  UpdateAxes(s, dt);
  UpdateTouches(s);
  UpdatePadInUse(s);
}

void Input::SetBackend(std::unique_ptr<InputBackend> backend) {
  // Key state is kept across the swap, so a key held under the old backend that the new one does
  // not report reads up in the next frame.
  S().backend = backend ? std::move(backend) : std::make_unique<ScriptedInputBackend>();
}

ScriptedInputBackend* Input::scriptedBackend() {
  return S().backend->scripted();
}

void Input::Reset() {
  State& s = S();
  // Replaces the backend too, which destroys the installed one.
  s = State{};
}

void Input::SetSettings(InputSettings settings) {
  State& s = S();
  const auto dropped =
      std::erase_if(settings.axes, [](const AxisDefinition& d) { return d.name.empty(); });
  if (dropped > 0) {
    Log::Warning("Input settings: " + std::to_string(dropped) +
                 " axis definition(s) without a name were ignored");
  }
  // Rows are corrected before they are stored, because the update code relies on finite,
  // non-negative rates and a dead zone below 1.
  for (AxisDefinition& d : settings.axes) SanitizeRow(d);
  s.settings = std::move(settings);
  s.IndexRows();
}

// Refers to the live table, whose contents change with SetSettings and Reset; copy it to edit.
const InputSettings& Input::settings() { return S().settings; }

float Input::GetAxis(std::string_view name) { return ReadAxis(name, false); }

float Input::GetAxisRaw(std::string_view name) { return ReadAxis(name, true); }

bool Input::GetButton(std::string_view name) {
  const std::vector<size_t>* rows = Rows(name);
  return rows != nullptr && AnyOf(ButtonSources(*rows), S().held);
}

bool Input::GetButtonDown(std::string_view name) {
  const std::vector<size_t>* rows = Rows(name);
  if (rows == nullptr) return false;
  const State& s = S();
  const std::vector<KeyCode> keys = ButtonSources(*rows);
  // Another source already holding the button hides a new press, unless the
  // same source was let go and pressed again within the frame.
  const bool wasHeld = AnyOf(keys, s.prevHeld);
  return std::any_of(keys.begin(), keys.end(),
                     [&](KeyCode k) { return s.down[Index(k)] && (!wasHeld || s.up[Index(k)]); });
}

bool Input::GetButtonUp(std::string_view name) {
  const std::vector<size_t>* rows = Rows(name);
  if (rows == nullptr) return false;
  const State& s = S();
  const std::vector<KeyCode> keys = ButtonSources(*rows);
  // Mirror of GetButtonDown: releasing one source is hidden while another still holds the button,
  // except when that same source was also pressed again this frame.
  const bool isHeld = AnyOf(keys, s.held);
  return std::any_of(keys.begin(), keys.end(),
                     [&](KeyCode k) { return s.up[Index(k)] && (!isHeld || s.down[Index(k)]); });
}

bool Input::GetKey(KeyCode key) { return ValidKey(key) && S().held[Index(key)]; }

bool Input::GetKeyDown(KeyCode key) { return ValidKey(key) && S().down[Index(key)]; }

bool Input::GetKeyUp(KeyCode key) { return ValidKey(key) && S().up[Index(key)]; }

bool Input::anyKey() {
  const State& s = S();
  // Slot 0 belongs to KeyCode::None and is skipped.
  return std::any_of(s.held.begin() + 1, s.held.end(), [](bool b) { return b; });
}

bool Input::anyKeyDown() { return S().anyDown; }

// A number outside the layout maps to KeyCode::None, which GetKey rejects.
bool Input::GetJoystickButton(int n) { return GetKey(JoystickButtonKey(n)); }

float Input::GetPadAxis(PadAxis axis) {
  const int index = static_cast<int>(axis);
  if (index < 0 || index >= kPadAxisCount) return 0.0f;
  return S().padAxes[static_cast<size_t>(index)];
}

bool Input::padConnected() { return S().padConnected; }

bool Input::padInUse() { return S().padInUse; }

void Input::RumblePad(float low, float high, int durationMs) {
  // Non-finite strengths, infinity included, become 0 rather than full power.
  const auto unit = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; };
  // Goes straight to the backend instead of waiting for the next BeginFrame.
  S().backend->Rumble({unit(low), unit(high), std::clamp(durationMs, 0, 10000)});
}

void Input::StopPadRumble() { S().backend->Rumble({}); }

Vector2 Input::mousePosition() { return S().mousePosition; }

bool Input::GetMouseButton(int button) { return GetKey(MouseButtonKey(button)); }

bool Input::GetMouseButtonDown(int button) { return GetKeyDown(MouseButtonKey(button)); }

bool Input::GetMouseButtonUp(int button) { return GetKeyUp(MouseButtonKey(button)); }

Vector2 Input::mouseDelta() { return S().mouseDelta; }

Vector2 Input::mouseScrollDelta() { return S().scroll; }

int Input::touchCount() { return static_cast<int>(S().touches.size()); }

// The index is a position in this frame's list, not a finger id. Positions shift when finished
// touches are removed, so follow a finger by its fingerId.
Touch Input::GetTouch(int index) {
  const State& s = S();
  assert(index >= 0 && index < static_cast<int>(s.touches.size()) &&
         "Input::GetTouch: index out of range; check touchCount() first");
  if (index < 0 || index >= static_cast<int>(s.touches.size())) return Touch{};
  return s.touches[static_cast<size_t>(index)].touch;
}

bool Input::touchSupported() { return S().touchSupported; }

Vector3 Input::acceleration() { return S().acceleration; }

bool Input::focused() { return S().focused; }

bool Input::focusLost() { return S().focusLost; }

}  // namespace engine
