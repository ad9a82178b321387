// The screen as game code sees it: the drawable size of the game's window (or
// 1280x720 when there is none) and its fullscreen state.
#pragma once

namespace engine {

class Screen {
 public:
  // Drawable size in pixels.
  static int width();
  static int height();
  // Dots per inch of the display the window is on; 96 when unknown.
  static float dpi();
  // Desktop fullscreen; setting it without a window does nothing.
  static bool fullScreen();
  static void SetFullScreen(bool fullscreen);
};

}  // namespace engine
