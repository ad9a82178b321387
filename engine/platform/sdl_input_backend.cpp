// Turning SDL's events and device states into the input model's poll.
#include "engine/platform/sdl_input_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "engine/core/log.h"
#include "engine/platform/sdl_event_queue.h"
#include "engine/platform/window.h"

namespace engine {
namespace {

// Gathers SDL's events and device states into one InputPoll per call of Poll. Events come through
// the shared pending queue, filled by the window's pump or, without a window that has graphics, by
// Poll itself. Handle turns them into key transitions, pointer motion, touches and pad changes
// inside Impl; Poll then hands these out and resets them, while held keys, the pointer position,
// finger ids and the open pad last into the next poll. Stick axes and acceleration are read as
// current states after the events have been handled.
constexpr Uint32 kSubsystems = SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR | SDL_INIT_EVENTS;

// The three ranges need KeyCode to list letters, digits and function keys in the same unbroken
// order as SDL: scan code C is two past A and becomes KeyCode::A + 2. A key without a counterpart
// gives nullopt, and Handle drops it.
std::optional<KeyCode> KeyOf(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
    return KeyCode(int(KeyCode::A) + (sc - SDL_SCANCODE_A));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
    return KeyCode(int(KeyCode::Alpha1) + (sc - SDL_SCANCODE_1));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
    return KeyCode(int(KeyCode::F1) + (sc - SDL_SCANCODE_F1));
  switch (sc) {
    // SDL numbers the 0 key after 9, so it cannot be part of the range above.
    case SDL_SCANCODE_0: return KeyCode::Alpha0;
    case SDL_SCANCODE_UP: return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
    case SDL_SCANCODE_SPACE: return KeyCode::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return KeyCode::Return;
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK: return KeyCode::Escape;  // a phone's back key
    case SDL_SCANCODE_TAB: return KeyCode::Tab;
    case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
    case SDL_SCANCODE_DELETE: return KeyCode::Delete;
    case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
    case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT: return KeyCode::RightAlt;
    default: return std::nullopt;
  }
}

// SDL's controller buttons in the fixed pad layout (game_pad.h).
std::optional<int> PadButtonOf(Uint8 b) {
  // The numbers go into JoystickButtonKey and must stay below kPadButtonCount, or ClosePad would
  // not release them.
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return 0;
    case SDL_CONTROLLER_BUTTON_B: return 1;
    case SDL_CONTROLLER_BUTTON_X: return 2;
    case SDL_CONTROLLER_BUTTON_Y: return 3;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return 4;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return 5;
    case SDL_CONTROLLER_BUTTON_BACK: return 6;
    case SDL_CONTROLLER_BUTTON_START: return 7;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return 8;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return 9;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return 10;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return 11;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return 12;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return 13;
    case SDL_CONTROLLER_BUTTON_GUIDE: return 14;
    case SDL_CONTROLLER_BUTTON_MISC1: return 15;
    case SDL_CONTROLLER_BUTTON_PADDLE1: return 16;
    case SDL_CONTROLLER_BUTTON_PADDLE2: return 17;
    case SDL_CONTROLLER_BUTTON_PADDLE3: return 18;
    case SDL_CONTROLLER_BUTTON_PADDLE4: return 19;
    default: return std::nullopt;
  }
}

// Sint16 reaches down to -32768, which divides to slightly less than -1; the clamp brings it back.
float StickValue(Sint16 v) { return std::clamp(float(v) / 32767.0f, -1.0f, 1.0f); }

}  // namespace

struct SdlInputBackend::Impl {
  std::array<bool, kKeyCodeCount> held{};
  std::vector<KeyTransition> transitions;
  Vector2 mouse{};
  Vector2 motion{}, scroll{};
  std::vector<TouchEvent> touches;
  // From SDL's touch and finger ids to the small id the game sees, kept from finger down to finger
  // up.
  std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers;
  // True while a left-button press is being reported as touch 0.
  bool mouseTouchDown = false;
  SDL_GameController* pad = nullptr;
  // The instance id that pad events are compared with; -1 while no pad is open.
  SDL_JoystickID padId = -1;
  bool padSensor = false;
  SDL_Sensor* sensor = nullptr;
  // The window's pump count at the last poll. It starts at the largest value, which an ordinary
  // count does not equal.
  unsigned lastPump = ~0u;

  // Adds a transition only when the state changes, so a second press or the release of a key that
  // is not held leaves no trace. ClosePad relies on this when it releases all pad buttons without
  // checking them.
  void SetKey(KeyCode key, bool pressed) {
    const int i = int(key);
    if (held[i] == pressed) return;
    held[i] = pressed;
    transitions.push_back({key, pressed});
  }

  // Window points (origin top-left) to drawable pixels (origin bottom-left).
  Vector2 ToPixels(Uint32 windowId, float x, float y) const {
    Window* w = Window::Current();
    if (!w) return {x, y};
    int ww = w->width(), wh = w->height();
    // On high-density displays window points and drawable pixels differ: with 800x600 points over
    // 1600x1200 pixels, point (100, 50) becomes (200, 1200 - 100) = (200, 1100). For an unknown
    // window id both scales stay 1.
    if (SDL_Window* sw = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(sw, &ww, &wh);
    const float sx = ww > 0 ? float(w->width()) / float(ww) : 1.0f;
    const float sy = wh > 0 ? float(w->height()) / float(wh) : 1.0f;
    return {x * sx, float(w->height()) - y * sy};
  }

  int FingerId(SDL_TouchID touch, SDL_FingerID finger, bool create) {
    auto key = std::make_pair(touch, finger);
    if (auto it = fingers.find(key); it != fingers.end()) return it->second;
    // A move or release of a finger whose press was not seen gets -1, and Handle ignores it.
    if (!create) return -1;
    int id = 0;
    // Takes the lowest free id: with 0 and 2 in use the new finger becomes 1.
    for (;; ++id) {
      bool used = false;
      for (auto& [k, v] : fingers) used = used || v == id;
      if (!used) break;
    }
    fingers[key] = id;
    return id;
  }

  // `deviceIndex` is a position in SDL's present device list and can shift as devices come and go.
  // The instance id saved below stays fixed for the connection, so later events are matched by
  // that.
  void OpenPad(int deviceIndex) {
    if (pad || !SDL_IsGameController(deviceIndex)) return;
    pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) return;
    padId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    // Having the sensor is not enough: it must also be switched on successfully before its data is
    // used.
    padSensor = SDL_GameControllerHasSensor(pad, SDL_SENSOR_ACCEL) &&
                SDL_GameControllerSetSensorEnabled(pad, SDL_SENSOR_ACCEL, SDL_TRUE) == 0;
    const char* name = SDL_GameControllerName(pad);
    Log::Info(std::string("Game pad connected: ") + (name ? name : "unnamed controller"));
  }

  void ClosePad() {
    if (!pad) return;
    // Buttons held on a pad that goes away are released.
    for (int b = 0; b < kPadButtonCount; ++b) SetKey(JoystickButtonKey(b), false);
    // Kept because the lost device may still be listed when the search for a successor runs. `pad`
    // must be null before that search, since OpenPad refuses while a pad is open.
    const SDL_JoystickID gone = padId;
    SDL_GameControllerClose(pad);
    pad = nullptr;
    padId = -1;
    padSensor = false;
    Log::Info("Game pad disconnected");
    for (int i = 0; i < SDL_NumJoysticks() && !pad; ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) != gone) OpenPad(i);
  }

  void Handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (e.key.repeat) break;
        if (auto key = KeyOf(e.key.keysym.scancode)) SetKey(*key, e.type == SDL_KEYDOWN);
        break;
      case SDL_MOUSEMOTION: {
        // SDL gives this id to mouse events it makes from touches; the finger events already
        // report those.
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        const Vector2 p = ToPixels(e.motion.windowID, float(e.motion.x), float(e.motion.y));
        // Taken from converted positions rather than SDL's relative values, so motion is in pixels
        // with y upwards. Several moves in one poll add up.
        motion += Vector2(p.x - mouse.x, p.y - mouse.y);
        mouse = p;
        if (mouseTouchDown) touches.push_back({TouchEventType::Moved, 0, mouse});
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        const Vector2 p = ToPixels(e.button.windowID, float(e.button.x), float(e.button.y));
        // A button event can carry a position that no motion event announced, so the pointer moves
        // first and the touch below starts in the right place.
        if (!(p == mouse)) {
          motion += Vector2(p.x - mouse.x, p.y - mouse.y);
          mouse = p;
        }
        int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                     : e.button.button == SDL_BUTTON_RIGHT  ? 1
                     : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                            : -1;
        if (button < 0) break;
        SetKey(MouseButtonKey(button), down);
        // Comparing with mouseTouchDown keeps Began and Ended paired: a release whose press was
        // not reported as a touch produces no Ended.
        if (button == 0 && SDL_GetNumTouchDevices() == 0 && down != mouseTouchDown) {
          mouseTouchDown = down;
          touches.push_back({down ? TouchEventType::Began : TouchEventType::Ended, 0, mouse});
        }
        break;
      }
      case SDL_MOUSEWHEEL: {
        // SDL reports reversed values for a flipped wheel; the sign turns them back.
        const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        scroll += Vector2(float(e.wheel.x) * flip, float(e.wheel.y) * flip);
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        Window* w = Window::Current();
        const float width = w ? float(w->width()) : 1.0f, height = w ? float(w->height()) : 1.0f;
        // Finger coordinates run from 0 to 1 with y downwards: (0.25, 0.25) in a 1600x1200
        // drawable becomes (400, 900).
        const Vector2 p(e.tfinger.x * width, (1.0f - e.tfinger.y) * height);
        const bool began = e.type == SDL_FINGERDOWN;
        const int id = FingerId(e.tfinger.touchId, e.tfinger.fingerId, began);
        if (id < 0) break;
        TouchEventType type = began ? TouchEventType::Began
                              : e.type == SDL_FINGERUP ? TouchEventType::Ended
                                                       : TouchEventType::Moved;
        touches.push_back({type, id, p});
        // Frees the id for the next finger, after the Ended event has been recorded with it.
        if (type == TouchEventType::Ended) fingers.erase({e.tfinger.touchId, e.tfinger.fingerId});
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        // For an added device `which` is a device index, but for a removed one it is an instance
        // id, hence the comparison with padId below.
        OpenPad(e.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (pad && e.cdevice.which == padId) ClosePad();
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (!pad || e.cbutton.which != padId) break;
        if (auto b = PadButtonOf(e.cbutton.button))
          SetKey(JoystickButtonKey(*b), e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
      default:
        break;
    }
  }

  Vector3 Acceleration() const {
    float data[3] = {0, 0, 0};
    bool real = false;
    if (sensor && SDL_SensorGetData(sensor, data, 3) == 0) real = true;
    else if (pad && padSensor && SDL_GameControllerGetSensorData(pad, SDL_SENSOR_ACCEL, data, 3) == 0)
      real = true;
    if (real) {
      // SDL reports the reaction to gravity (+9.8 away from the ground) in
      // m/s^2; the game reads the acceleration in g, a phone lying flat being -1 on z.
      return Vector3(-data[0], -data[1], -data[2]) / SDL_STANDARD_GRAVITY;
    }
    Window* w = Window::Current();
    if (!held[int(KeyCode::Mouse1)] || !w) return Vector3(0, 0, -1);
    const float half = float(w->width()) * 0.5f;
    // In a 1280 pixel wide window `half` is 640, so a pointer at x = 960 gives offset 0.5, an
    // angle of 45 degrees and about (0.71, 0, -0.71). The length stays 1 g at every angle.
    const float offset = std::clamp((mouse.x - half) / half, -1.0f, 1.0f);
    const float angle = offset * 1.5707964f;
    return Vector3(std::sin(angle), 0, -std::cos(angle));
  }
};

SdlInputBackend::SdlInputBackend() : impl_(std::make_unique<Impl>()) {
  // SDL drops pad input while no window has the keyboard focus (a window
  // manager that never gives it, a hidden test window); the game decides
  // itself what an unfocused window does, so pads always report.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(kSubsystems) != 0)
    Log::Warning(std::string("Game pads and sensors are not available: ") + SDL_GetError());
  SDL_GameControllerEventState(SDL_ENABLE);
  std::string names;
  int count = 0;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    const char* name = SDL_GameControllerNameForIndex(i);
    names += std::string(count++ ? ", " : "") + (name ? name : "unnamed controller");
    // Called for every controller so that all names get logged; once one pad is open the remaining
    // calls return at once.
    impl_->OpenPad(i);
  }
  Log::Info(count ? "Game controllers found: " + names : std::string("Game controllers found: none"));
  // Stops at the first accelerometer that opens; one that fails leaves `sensor` null and the
  // search goes on.
  for (int i = 0; i < SDL_NumSensors(); ++i)
    if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL && (impl_->sensor = SDL_SensorOpen(i))) break;
}

SdlInputBackend::~SdlInputBackend() {
  // Devices are closed before the subsystems they belong to are shut down.
  if (impl_->pad) SDL_GameControllerClose(impl_->pad);
  if (impl_->sensor) SDL_SensorClose(impl_->sensor);
  SDL_QuitSubSystem(kSubsystems);
}

void SdlInputBackend::Poll(InputPoll& poll) {
  Impl& s = *impl_;
  auto& pending = detail::PendingInputEvents();
  Window* w = Window::Current();
  if (w && w->hasGraphics()) {
    // An unchanged count means nothing has pumped since the last poll. With lastPump 7 and a count
    // of 7 the backend pumps and stores 8; if the frame loop has already pumped, the count is 8
    // and no second pump follows.
    if (w->pumpCount() == s.lastPump) w->PumpEvents();
    s.lastPump = w->pumpCount();
  } else {
    // No window drains SDL's queue in this case, so it is emptied here, and events that are not
    // input are discarded.
    detail::UpdateDevices();
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (detail::IsInputEvent(e)) pending.push_back(e);
  }
  std::vector<SDL_Event> events;
  // Empties the shared queue before handling starts, so anything queued meanwhile waits for the
  // next poll and cannot disturb the loop.
  events.swap(pending);
  for (const SDL_Event& e : events) s.Handle(e);

  poll.keyTransitions = std::move(s.transitions);
  // A moved-from vector has unspecified contents, so it is cleared explicitly before it is filled
  // again.
  s.transitions.clear();
  poll.keysHeld = s.held;
  poll.mousePosition = s.mouse;
  poll.mouseMotion = s.motion;
  poll.scroll = s.scroll;
  s.motion = s.scroll = Vector2();
  poll.touchEvents = std::move(s.touches);
  s.touches.clear();
  poll.touchSupported = SDL_GetNumTouchDevices() > 0;
  poll.padConnected = s.pad != nullptr;
  // Without a pad, padAxes keeps whatever the caller passed in; padConnected tells the two cases
  // apart.
  if (s.pad) {
    auto axis = [&](SDL_GameControllerAxis a) { return SDL_GameControllerGetAxis(s.pad, a); };
    poll.padAxes[int(PadAxis::LeftX)] = StickValue(axis(SDL_CONTROLLER_AXIS_LEFTX));
    // SDL's stick y grows downwards; the minus makes up positive.
    poll.padAxes[int(PadAxis::LeftY)] = -StickValue(axis(SDL_CONTROLLER_AXIS_LEFTY));
    poll.padAxes[int(PadAxis::RightX)] = StickValue(axis(SDL_CONTROLLER_AXIS_RIGHTX));
    poll.padAxes[int(PadAxis::RightY)] = -StickValue(axis(SDL_CONTROLLER_AXIS_RIGHTY));
    poll.padAxes[int(PadAxis::TriggerLeft)] =
        std::clamp(StickValue(axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT)), 0.0f, 1.0f);
    poll.padAxes[int(PadAxis::TriggerRight)] =
        std::clamp(StickValue(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT)), 0.0f, 1.0f);
  }
  poll.acceleration = s.Acceleration();
  poll.focused = !w || w->focused();
}

void SdlInputBackend::Rumble(const PadRumble& rumble) {
  SDL_GameController* pad = impl_->pad;
  if (!pad || !SDL_GameControllerHasRumble(pad)) return;
  // Scales 0..1 to SDL's 16-bit motor strength: 0.5 gives 32767.5, rounded to 32768. Values
  // outside the range are clamped first, since the conversion to Uint16 would wrap.
  const auto motor = [](float v) { return Uint16(std::lround(std::clamp(v, 0.0f, 1.0f) * 65535.0f)); };
  // A pad that refuses (unplugged this instant, driver without force feedback)
  // simply does not shake.
  (void)SDL_GameControllerRumble(pad, motor(rumble.low), motor(rumble.high),
                                 Uint32(std::max(rumble.durationMs, 0)));
}

std::vector<std::string> SdlInputBackend::controllerNames() const {
  std::vector<std::string> out;
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_IsGameController(i)) {
      const char* name = SDL_GameControllerNameForIndex(i);
      out.emplace_back(name ? name : "unnamed controller");
    }
  return out;
}

bool SdlInputBackend::hasAccelerometer() const {
  return impl_->sensor || (impl_->pad && impl_->padSensor);
}

}  // namespace engine
