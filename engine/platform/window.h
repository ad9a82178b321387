// The game's window and its drawing surface: an SDL window with an OpenGL ES
// 3.0-level context, or a null window (headless runs) that only has a size.
// The window also pumps the system's events once per frame.
//
// Rules of use:
// - One window at a time; it becomes Window::Current() when created and stops
//   being it when destroyed. Main thread only.
// - Sizes are drawable pixels (what GL draws into), which may differ from the
//   window's size in screen points on high-density displays.
// - Alt+Enter toggles desktop fullscreen; closing the window asks the frame
//   loop to quit; focus changes are logged and reported to focus listeners.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/vector.h"

namespace engine {

// Waiting for the display's refresh before showing a frame. Adaptive waits
// unless the frame is late (falls back to On where the driver lacks it).
enum class VSyncMode { Off, On, Adaptive };

// "off", "on", "adaptive".
std::string_view VSyncModeName(VSyncMode mode);
// The mode with that name (as above); nullopt otherwise.
std::optional<VSyncMode> ParseVSyncMode(std::string_view name);

// Which GL a window asks for: ES 3.0 first and desktop 3.3 when ES is not
// offered, or only one of them.
enum class GlProfile { Auto, Es, Desktop };

struct WindowSettings {
  std::string title = "Grid Rush";
  // Drawable size at start (pixels); a fullscreen window takes the desktop's.
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  VSyncMode vsync = VSyncMode::On;
  bool resizable = true;
  // False keeps the window off screen (tests that only need a GL context).
  bool visible = true;
  GlProfile gl = GlProfile::Auto;
};

// A second GL context sharing the window's GL objects (buffers, textures,
// shader programs, render buffers), for drawing on another thread. A
// drawing context has a hidden window of its own to be current with; a
// presenting context is current with the window itself and shows its
// frames. It is made on the main thread and then bound by the other
// thread, which owns it from then on. Destroy it on the main thread after
// that thread has let it go.
class SharedGlContext {
 public:
  ~SharedGlContext();
  SharedGlContext(const SharedGlContext&) = delete;
  SharedGlContext& operator=(const SharedGlContext&) = delete;
  // Binds the context to the calling thread (false, with SDL's reason
  // logged, when that fails).
  bool MakeCurrent();
  // Unbinds whatever context the calling thread has and lets go of what
  // SDL keeps for the thread; the last call of a drawing thread.
  static void ReleaseCurrent();
  // A presenting context only, on its thread: shows what it drew on the
  // window, and sets how showing waits for the screen (see VSyncMode).
  void SwapBuffers();
  void SetVSync(VSyncMode mode);

 private:
  friend class Window;
  SharedGlContext() = default;
  void* window_ = nullptr;   // SDL_Window*
  void* context_ = nullptr;  // SDL_GLContext
  bool ownsWindow_ = true;
};

class Window {
 public:
  // A window without a screen or GL context: it keeps the settings' size,
  // never loses focus and reports no events. For headless runs and tests.
  static std::unique_ptr<Window> CreateNull(const WindowSettings& settings);
  // A real window with a GL context made current on this thread. On failure
  // returns null and sets `error` to a sentence for the player; so it does
  // without a display, unless SDL_VIDEODRIVER names SDL's offscreen driver.
  static std::unique_ptr<Window> CreateSdl(const WindowSettings& settings, std::string& error);
  // The window in use, or null.
  static Window* Current();

  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // True for a real window with a GL context.
  bool hasGraphics() const;
  // Drawable size in pixels.
  int width() const { return width_; }
  int height() const { return height_; }
  // The refresh rate of the display the window is on (Hz); 0 when unknown
  // and for a null window.
  int refreshRate() const;
  // "OpenGL ES 3.2 Mesa ..." for a real window, empty otherwise.
  const std::string& glVersion() const { return glVersion_; }

  // Desktop fullscreen on or off (also Alt+Enter). The size follows at once.
  bool fullscreen() const { return fullscreen_; }
  void SetFullscreen(bool fullscreen);
  // Returns false (keeping the mode in use) when the driver refuses `mode`;
  // Adaptive falls back to On first.
  bool SetVSync(VSyncMode mode);
  VSyncMode vsync() const { return vsync_; }
  const std::string& title() const { return title_; }
  void SetTitle(std::string title);

  // Keyboard focus. Listeners hear every change; the id removes them.
  bool focused() const { return focused_; }
  int AddFocusListener(std::function<void(bool focused)> listener);
  void RemoveFocusListener(int id);

  // Reads the system's events: window events are handled here, input events
  // are kept for the SDL input backend, typed text goes to TextInput. Called
  // once per frame by PlatformSystem.
  void PumpEvents();
  // Counts PumpEvents calls (the input backend pumps by itself when nobody did).
  unsigned pumpCount() const { return pumpCount_; }

  // A context sharing this window's GL objects (see SharedGlContext); null
  // for a null window or when the driver refuses one (the reason goes to
  // `error`). The window's own context stays current on this thread.
  std::unique_ptr<SharedGlContext> CreateSharedContext(std::string& error);
  // Likewise, a context to show this window's frames from another thread.
  std::unique_ptr<SharedGlContext> CreatePresentingContext(std::string& error);
  // While a presenting context shows the frames, the window's own context
  // is best current with a hidden window of its own, so that only one
  // context at a time uses the window's surface; its framebuffer 0 is then
  // that hidden window's. False (logged) when SDL refuses; it stays as it was.
  bool SetContextAside(bool aside);

  // Shows the frame just drawn (no-op for a null window).
  void SwapBuffers();

  // The system clipboard (a private one for a null window).
  std::string clipboardText() const;
  void SetClipboardText(const std::string& text);

  // Turns text events (and a phone's on-screen keyboard) on or off.
  void SetTextInputActive(bool active);

  // Posts a left click at `position` (drawable pixels, origin bottom-left) as
  // real mouse events: motion, button down and button up, read by the next
  // PumpEvents. Returns false for a null window.
  bool InjectMouseClick(Vector2 position);

 private:
  struct Sdl;
  Window() = default;
  void SetFocused(bool focused);
  void RefreshSize();

  std::unique_ptr<Sdl> sdl_;
  int width_ = 0, height_ = 0;
  bool fullscreen_ = false;
  bool focused_ = true;
  VSyncMode vsync_ = VSyncMode::On;
  std::string title_;
  std::string glVersion_;
  std::string clipboard_;
  unsigned pumpCount_ = 0;
  int nextListenerId_ = 1;
  std::vector<std::pair<int, std::function<void(bool)>>> focusListeners_;
};

}  // namespace engine
