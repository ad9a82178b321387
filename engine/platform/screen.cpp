// Screen reads the current window.
#include "engine/platform/screen.h"

#include <SDL.h>

#include "engine/platform/window.h"

namespace engine {

// Looks up the current window on every call, so answers follow a window that is created, resized
// or destroyed, with fixed fallbacks without one.
int Screen::width() { return Window::Current() ? Window::Current()->width() : 1280; }

int Screen::height() { return Window::Current() ? Window::Current()->height() : 720; }

float Screen::dpi() {
  float ddpi = 0;
  // A null window has no SDL video behind it and takes the fallback.
  if (Window::Current() && Window::Current()->hasGraphics() &&
      SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
    return ddpi;
  return 96.0f;
}

bool Screen::fullScreen() { return Window::Current() && Window::Current()->fullscreen(); }

void Screen::SetFullScreen(bool fullscreen) {
  if (Window* w = Window::Current()) w->SetFullscreen(fullscreen);
}

}  // namespace engine
