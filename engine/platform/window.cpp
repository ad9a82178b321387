// The SDL window with its GL context, the null window, and the event pump.
#include "engine/platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/sdl_event_queue.h"
#include "engine/platform/text_input.h"

namespace engine {
namespace {

// Keeps the game's one window, its GL contexts and the event pump. The window registers itself in
// `current`, through which other platform code finds it; a null window has no `sdl_` and answers
// from plain fields instead. PumpEvents drains SDL's queue, deals with quitting, size, focus and
// typed text itself, and leaves input events in a shared queue for the input backend. Further GL
// contexts are made from the window's own, which must be current at that moment, and can then be
// made current on another thread.
Window* current = nullptr;

// A 32x32 chequered flag on a road-grey ground: the window and task bar icon.
std::array<std::uint32_t, 32 * 32> IconPixels() {
  std::array<std::uint32_t, 32 * 32> px{};
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      std::uint32_t c = 0xFF3A3A3Au;  // ARGB
      // The flag has squares of 6x5 pixels, dark where column plus row is odd: (4, 6) gives 0 + 0
      // and is light, (10, 6) gives 1 + 0 and is dark.
      if (x >= 4 && x < 28 && y >= 6 && y < 26)
        c = (((x - 4) / 6 + (y - 6) / 5) % 2) ? 0xFF101010u : 0xFFF2F2F2u;
      if (x >= 2 && x < 4 && y >= 4) c = 0xFFE8B020u;  // the pole
      px[y * 32 + x] = c;
    }
  return px;
}

}  // namespace

namespace detail {

// One queue for the whole process, built on first use. It has no lock, so pumping and polling
// belong on the same thread.
std::vector<SDL_Event>& PendingInputEvents() {
  static std::vector<SDL_Event> events;
  return events;
}

void UpdateDevices() {
  // SDL updates pads and sensors while pumping only in some set-ups (not
  // when the video part started first); asking each frame makes it certain.
  if (SDL_WasInit(SDL_INIT_JOYSTICK)) SDL_JoystickUpdate();
  if (SDL_WasInit(SDL_INIT_SENSOR)) SDL_SensorUpdate();
}

bool IsInputEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    // The input backend reads axes and sensors as states, so its Handle passes over this event and
    // the four that follow.
    case SDL_CONTROLLERAXISMOTION:
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED:
    case SDL_SENSORUPDATE:
    case SDL_CONTROLLERSENSORUPDATE:
      return true;
    default:
      return false;
  }
}

}  // namespace detail

std::string_view VSyncModeName(VSyncMode mode) {
  switch (mode) {
    case VSyncMode::Off: return "off";
    case VSyncMode::On: return "on";
    case VSyncMode::Adaptive: return "adaptive";
  }
  // Reached only for a value outside the enum, such as one made by a cast.
  return "on";
}

// Compares with VSyncModeName so that both directions share one spelling; a new mode has to be
// added to this list as well as to that switch. The match is exact: "On" gives nullopt.
std::optional<VSyncMode> ParseVSyncMode(std::string_view name) {
  for (VSyncMode m : {VSyncMode::Off, VSyncMode::On, VSyncMode::Adaptive})
    if (VSyncModeName(m) == name) return m;
  return std::nullopt;
}

struct Window::Sdl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  Uint32 id = 0;
  // A hidden window the context is current with while another context
  // shows the frames (see SetContextAside); null until first asked for.
  SDL_Window* aside = nullptr;
  // Tells MakeOwnCurrent which surface the context belongs on.
  bool contextAside = false;
  // Makes the window's own context current where it belongs now.
  void MakeOwnCurrent() const { SDL_GL_MakeCurrent(contextAside ? aside : window, context); }
  // A context sharing the own context's objects, to be current with
  // `surface`; null with SDL's reason in `error`. The own context stays current.
  SDL_GLContext ShareOn(SDL_Window* surface, std::string& error) const {
    // The attributes of the own context are still set: the new one is of
    // the same kind.
    MakeOwnCurrent();
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    SDL_GLContext shared = SDL_GL_CreateContext(surface);
    // The attribute is global to SDL, so it is switched off again at once; otherwise the next
    // context created would share too.
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    if (!shared) error = SDL_GetError();
    // Creating it made it current here; the own context comes back.
    MakeOwnCurrent();
    return shared;
  }
};

namespace {

// A window that is never shown, for a GL context to be current with.
SDL_Window* HiddenGlWindow() {
  return SDL_CreateWindow("Grid Rush drawing", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 16, 16,
                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
}

// SDL's video drivers that show nothing on any screen.
bool OffscreenDriver(std::string_view driver) { return driver == "offscreen" || driver == "dummy"; }

}  // namespace

Window* Window::Current() { return current; }

std::unique_ptr<Window> Window::CreateNull(const WindowSettings& settings) {
  assert(!current && "one window at a time");
  std::unique_ptr<Window> w(new Window());
  // Sizes are at least 1, here and in RefreshSize, because coordinate conversions divide by them.
  w->width_ = std::max(1, settings.width);
  w->height_ = std::max(1, settings.height);
  w->fullscreen_ = settings.fullscreen;
  w->vsync_ = settings.vsync;
  w->title_ = settings.title;
  if (!current) current = w.get();
  return w;
}

std::unique_ptr<Window> Window::CreateSdl(const WindowSettings& settings, std::string& error) {
  assert(!current && "one window at a time");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("The display could not be opened: ") + SDL_GetError();
    return nullptr;
  }
  // With no display SDL falls back to drawing off screen: an invisible game
  // that keeps the processor busy. Only when asked for by name.
  if (const char* driver = SDL_GetCurrentVideoDriver(); driver && OffscreenDriver(driver)) {
    // The variable can hold a list such as "x11,offscreen", so the driver's name is searched for
    // in it rather than compared with it.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (!asked || std::string_view(asked).find(driver) == std::string_view::npos) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
      error = "There is no display to open the game's window on (set DISPLAY or WAYLAND_DISPLAY; "
              "SDL_VIDEODRIVER=offscreen draws without one)";
      return nullptr;
    }
  }
  // Real touches come as finger events; the mouse is turned into touches by
  // the input backend itself when there is no touch screen.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");

  // For failures after the video part has started: takes SDL's reason first, because quitting
  // could change it, and then undoes the SDL_InitSubSystem above.
  auto fail = [&](const std::string& what) -> std::unique_ptr<Window> {
    error = what + ": " + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  };

  // With high-density drawing allowed, the drawable can have more pixels than the window has
  // points, which is why RefreshSize asks for the drawable size.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  flags |= settings.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;

  // OpenGL ES 3.0 first (what phones have); a desktop core 3.3 context, which
  // runs the same "300 es" shaders on Mesa, when ES is not offered.
  struct Attempt {
    int profile, major, minor;
  };
  const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_ES, 3, 0},
                              {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3}};
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  for (const Attempt& a : attempts) {
    // Es leaves only the first attempt and Desktop only the second; any other setting tries both
    // in order.
    if ((settings.gl == GlProfile::Es && a.profile != SDL_GL_CONTEXT_PROFILE_ES) ||
        (settings.gl == GlProfile::Desktop && a.profile == SDL_GL_CONTEXT_PROFILE_ES))
      continue;
    // SDL applies these attributes when the window is created, so they are set before it, and a
    // failed attempt destroys its window instead of trying another context on it. The reset clears
    // what the previous attempt set.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                              SDL_WINDOWPOS_CENTERED, std::max(1, settings.width),
                              std::max(1, settings.height), flags);
    if (!window) return fail("The game window could not be created");
    context = SDL_GL_CreateContext(window);
    if (context) break;
    SDL_DestroyWindow(window);
    window = nullptr;
  }
  if (!context)
    return fail(settings.gl == GlProfile::Es        ? "No OpenGL ES 3.0 context is available"
                : settings.gl == GlProfile::Desktop ? "No OpenGL 3.3 context is available"
                                                    : "No OpenGL ES 3.0 or OpenGL 3.3 context is available");

  std::unique_ptr<Window> w(new Window());
  w->sdl_ = std::make_unique<Sdl>();
  w->sdl_->window = window;
  w->sdl_->context = context;
  w->sdl_->id = SDL_GetWindowID(window);
  w->title_ = settings.title;
  w->fullscreen_ = settings.fullscreen;
  auto icon = IconPixels();
  // The surface borrows the pixels without copying them, so `icon` must outlive it. The masks
  // match the ARGB layout of IconPixels.
  if (SDL_Surface* s = SDL_CreateRGBSurfaceFrom(icon.data(), 32, 32, 32, 32 * 4, 0x00FF0000,
                                                0x0000FF00, 0x000000FF, 0xFF000000)) {
    SDL_SetWindowIcon(window, s);
    SDL_FreeSurface(s);
  }
  using GetString = const unsigned char* (*)(unsigned int);
  // glGetString needs a current context, and SDL_GL_CreateContext has left the new one current.
  if (auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")))
    if (const unsigned char* v = get(0x1F02 /* GL_VERSION */))
      w->glVersion_ = reinterpret_cast<const char*>(v);
  w->RefreshSize();
  // SetVSync leaves vsync_ alone when it fails, so Off is stored first and the interval is then
  // set to 0 to match it.
  w->vsync_ = VSyncMode::Off;
  if (!w->SetVSync(settings.vsync)) SDL_GL_SetSwapInterval(0);
  // SDL can switch text input on by itself when video starts; here it stays off until
  // TextInput::SetActive asks for it.
  SDL_StopTextInput();
  current = w.get();
  return w;
}

Window::~Window() {
  if (sdl_) {
    // The context goes before the windows it can be current with, and the video part goes last.
    SDL_GL_DeleteContext(sdl_->context);
    if (sdl_->aside) SDL_DestroyWindow(sdl_->aside);
    SDL_DestroyWindow(sdl_->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    // Events still queued came from the closed window and must not reach the next one.
    detail::PendingInputEvents().clear();
  }
  if (current == this) current = nullptr;
}

bool Window::hasGraphics() const { return sdl_ != nullptr; }

int Window::refreshRate() const {
  if (!sdl_) return 0;
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(sdl_->window);
  // SDL also reports 0 for an unspecified rate, so 0 stands for unknown as well as for a null
  // window or a failed query.
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return std::max(0, mode.refresh_rate);
}

std::unique_ptr<SharedGlContext> Window::CreateSharedContext(std::string& error) {
  if (!sdl_) {
    error = "there is no GL context to share";
    return nullptr;
  }
  // A context needs a surface to be current with. A hidden window of its own lets another thread
  // use the new context without touching the visible window.
  SDL_Window* hidden = HiddenGlWindow();
  if (!hidden) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_GLContext context = sdl_->ShareOn(hidden, error);
  if (!context) {
    // No SharedGlContext owns the hidden window yet, so it is destroyed by hand; ShareOn has
    // already filled `error`.
    SDL_DestroyWindow(hidden);
    return nullptr;
  }
  std::unique_ptr<SharedGlContext> shared(new SharedGlContext());
  shared->window_ = hidden;
  shared->context_ = context;
  return shared;
}

std::unique_ptr<SharedGlContext> Window::CreatePresentingContext(std::string& error) {
  if (!sdl_) {
    error = "there is no GL context to share";
    return nullptr;
  }
  // Made for the visible window itself, so SwapBuffers on the result shows frames there.
  // SetContextAside can move the window's own context off that surface.
  SDL_GLContext context = sdl_->ShareOn(sdl_->window, error);
  if (!context) return nullptr;
  std::unique_ptr<SharedGlContext> shared(new SharedGlContext());
  shared->window_ = sdl_->window;
  shared->context_ = context;
  // The destructor then deletes the context but leaves the SDL window to this Window, which
  // therefore has to outlive the returned object.
  shared->ownsWindow_ = false;
  return shared;
}

bool Window::SetContextAside(bool aside) {
  if (!sdl_) return false;
  // The hidden window is made on first use and kept for later calls until the destructor.
  if (aside && !sdl_->aside) {
    sdl_->aside = HiddenGlWindow();
    if (!sdl_->aside) {
      Log::Warning(std::string("The window's GL context cannot be set aside: ") + SDL_GetError());
      return false;
    }
  }
  if (SDL_GL_MakeCurrent(aside ? sdl_->aside : sdl_->window, sdl_->context) != 0) {
    Log::Warning(std::string("The window's GL context cannot be moved: ") + SDL_GetError());
    // contextAside still holds the old value, so this puts the context back where it was before
    // the call.
    sdl_->MakeOwnCurrent();
    return false;
  }
  sdl_->contextAside = aside;
  return true;
}

SharedGlContext::~SharedGlContext() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_ && ownsWindow_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
}

void SharedGlContext::SwapBuffers() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }

// The swap interval applies to the context current on the calling thread, so MakeCurrent has to
// come first. When the driver refuses adaptive sync (-1), plain vsync (1) is tried instead.
void SharedGlContext::SetVSync(VSyncMode mode) {
  const int interval = mode == VSyncMode::Off ? 0 : (mode == VSyncMode::On ? 1 : -1);
  if (SDL_GL_SetSwapInterval(interval) != 0 && mode == VSyncMode::Adaptive) SDL_GL_SetSwapInterval(1);
}

bool SharedGlContext::MakeCurrent() {
  if (SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_)) == 0) return true;
  Log::Error(std::string("A drawing thread could not take its GL context: ") + SDL_GetError());
  return false;
}

// Meant as the drawing thread's last use of SDL, because the cleanup below drops SDL's state for
// the calling thread.
void SharedGlContext::ReleaseCurrent() {
  SDL_GL_MakeCurrent(nullptr, nullptr);
  // SDL keeps per-thread state (the current context, its last error) for
  // threads it did not start until they say they are done.
  SDL_TLSCleanup();
}

void Window::RefreshSize() {
  if (!sdl_) return;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(sdl_->window, &w, &h);
  width_ = std::max(1, w);
  height_ = std::max(1, h);
}

void Window::SetFullscreen(bool fullscreen) {
  if (fullscreen == fullscreen_) return;
  // The flag changes only after SDL has agreed, so a refused switch leaves it matching the real
  // window. A null window skips SDL and just stores the flag.
  if (sdl_ && SDL_SetWindowFullscreen(sdl_->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning(std::string("Fullscreen could not be switched: ") + SDL_GetError());
    return;
  }
  fullscreen_ = fullscreen;
  RefreshSize();
  Log::Info(fullscreen ? "Fullscreen on" : "Fullscreen off");
}

bool Window::SetVSync(VSyncMode mode) {
  if (!sdl_) {
    vsync_ = mode;
    return true;
  }
  const int interval = mode == VSyncMode::Off ? 0 : (mode == VSyncMode::On ? 1 : -1);
  if (SDL_GL_SetSwapInterval(interval) == 0) {
    vsync_ = mode;
    return true;
  }
  // When plain vsync stands in for adaptive, On is stored, so vsync_ tells what is in effect
  // rather than what was asked for.
  if (mode == VSyncMode::Adaptive && SDL_GL_SetSwapInterval(1) == 0) {
    Log::Info("Adaptive vsync is not offered by the driver: using vsync on");
    vsync_ = VSyncMode::On;
    return true;
  }
  Log::Info("The driver does not offer vsync " + std::string(VSyncModeName(mode)) + ": frames are not synchronised");
  return false;
}

void Window::SetTitle(std::string title) {
  title_ = std::move(title);
  if (sdl_) SDL_SetWindowTitle(sdl_->window, title_.c_str());
}

int Window::AddFocusListener(std::function<void(bool)> listener) {
  focusListeners_.emplace_back(nextListenerId_, std::move(listener));
  // Ids count upwards and are not handed out again on removal, so removing the same id twice does
  // nothing the second time.
  return nextListenerId_++;
}

void Window::RemoveFocusListener(int id) {
  std::erase_if(focusListeners_, [id](const auto& l) { return l.first == id; });
}

void Window::SetFocused(bool focused) {
  if (focused == focused_) return;
  focused_ = focused;
  Log::Info(focused ? "The game window has the focus again" : "The game window lost the focus");
  // Calls go through a copy, so a listener may add or remove listeners while it runs. One removed
  // during the round is still called in that round.
  auto listeners = focusListeners_;
  for (auto& [id, fn] : listeners)
    if (fn) fn(focused);
}

void Window::PumpEvents() {
  // Counted for a null window too. SdlInputBackend compares the count between polls to see whether
  // a pump has already happened.
  ++pumpCount_;
  if (!sdl_) return;
  auto& pending = detail::PendingInputEvents();
  detail::UpdateDevices();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        Application::Quit(0);
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
            RefreshSize();
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            SetFocused(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            SetFocused(false);
            break;
          default:
            break;
        }
        break;
      case SDL_TEXTINPUT:
        TextInput::Type(e.text.text);
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)) {
          // Repeats are swallowed without switching, or holding the keys down would flip the mode
          // again and again.
          if (!e.key.repeat) SetFullscreen(!fullscreen_);
          // The release of Enter is still queued, but the backend's SetKey ignores it when the key
          // does not count as held.
          break;  // the game never sees Alt+Enter
        }
        pending.push_back(e);
        break;
      default:
        if (detail::IsInputEvent(e)) pending.push_back(e);
        break;
    }
  }
  // Events can pile up when no input backend reads them (scripted runs).
  if (pending.size() > 4096) pending.erase(pending.begin(), pending.end() - 1024);
}

void Window::SwapBuffers() {
  if (sdl_) SDL_GL_SwapWindow(sdl_->window);
}

std::string Window::clipboardText() const {
  if (!sdl_) return clipboard_;
  std::string out;
  // SDL returns a copy that the caller must free with SDL_free, so the text is copied into `out`
  // first. A null result gives an empty string.
  if (char* text = SDL_GetClipboardText()) {
    out = text;
    SDL_free(text);
  }
  return out;
}

void Window::SetClipboardText(const std::string& text) {
  if (!sdl_) {
    clipboard_ = text;
    return;
  }
  if (SDL_SetClipboardText(text.c_str()) != 0)
    Log::Warning(std::string("The clipboard could not be written: ") + SDL_GetError());
}

void Window::SetTextInputActive(bool active) {
  if (!sdl_) return;
  active ? SDL_StartTextInput() : SDL_StopTextInput();
}

bool Window::InjectMouseClick(Vector2 position) {
  if (!sdl_) return false;
  int ww = 0, wh = 0;
  SDL_GetWindowSize(sdl_->window, &ww, &wh);
  // Drawable pixels (origin bottom-left) to window points (origin top-left).
  const int x = int(position.x * float(ww) / float(width_));
  // The reverse of the backend's ToPixels: with 800x600 points over 1600x1200 pixels, (200, 1100)
  // becomes x = 100 and y = 100 * 600 / 1200 = 50.
  const int y = int((float(height_) - position.y) * float(wh) / float(height_));
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = sdl_->id;
  e.motion.x = x;
  e.motion.y = y;
  // The motion goes first so that the pointer is in place when the button events arrive. All three
  // wait in SDL's queue, and the click takes effect only at a later pump and poll.
  SDL_PushEvent(&e);
  for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
    SDL_Event b{};
    b.type = type;
    b.button.windowID = sdl_->id;
    b.button.button = SDL_BUTTON_LEFT;
    b.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    b.button.clicks = 1;
    b.button.x = x;
    b.button.y = y;
    SDL_PushEvent(&b);
  }
  return true;
}

}  // namespace engine
