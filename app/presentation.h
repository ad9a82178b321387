// What a run shows and plays: the window (or a null one when headless), its
// event pump, the renderer, the interface and the sound, joined to the frame
// loop in the order they need (the pump before input; the interface's
// events after input; drawing, screenshots and the swap after the game).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/platform/window.h"

namespace engine {
class AudioSystem;
class LogFile;
class PlatformSystem;
class RenderSystem;
class UiSystem;
}  // namespace engine

namespace app {

class Presentation {
 public:
  Presentation();
  ~Presentation();

  // Opens the window, GL, the log file and the sound device (a null window,
  // no renderer and no sound device when headless) and installs the SDL
  // input backend for a window. Returns false with `error` for the player
  // when there is no display or GL context.
  bool Open(bool headless, const engine::WindowSettings& window, const std::vector<std::string>& logLines,
            std::string& error);
  // The event pump: add it first, before anything that reads input.
  void JoinBeforeInput(engine::Runtime& runtime);
  // The interface's events, the renderer and the sound: add after input.
  void JoinAfterInput(engine::Runtime& runtime);
  // Takes every system out of the frame loop (before the runtime goes).
  void Leave(engine::Runtime& runtime);

  bool headless() const { return !window_ || !window_->hasGraphics(); }

 private:
  std::unique_ptr<engine::LogFile> logFile_;
  std::unique_ptr<engine::Window> window_;
  std::unique_ptr<engine::PlatformSystem> platform_;
  std::unique_ptr<engine::RenderSystem> render_;
  std::unique_ptr<engine::UiSystem> ui_;
  std::unique_ptr<engine::AudioSystem> audio_;
};

}  // namespace app
