// The renderer in the frame loop: every frame it draws the enabled cameras by
// depth, and at the end of the frame takes the screenshots asked for (F12
// included) and lets GL draw the frame while the next frame's game code
// runs; the frame is shown when the next frame's drawing begins. Needs a
// window with graphics. The interface draws between the two (UiSystem,
// added after this system).
#pragma once

#include <string>

#include "engine/core/runtime.h"

namespace engine {

class Window;

class RenderSystem final : public System {
 public:
  // Sets up the GL device on the window's context and logs the GL renderer.
  explicit RenderSystem(Window& window);
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  void Render() override;
  void EndFrame() override;

  // The live renderer, or null (headless).
  static RenderSystem* Current();

  // Off: the frame is not shown at the end (benchmarks and tests that read pixels).
  void SetPresentEnabled(bool present) { present_ = present; }

  struct Stats {
    int cameras = 0;
    int drawCalls = 0;
    int triangles = 0;
    // Times GL was let start on the frame's draws before its end (the
    // frame is handed over in parts; see GraphicsDevice::Flush).
    int flushes = 0;
    // Wall-clock milliseconds spent handing the cameras to GL, and showing
    // the previous frame (which waits for GL to finish drawing it).
    double drawMilliseconds = 0;
    double presentMilliseconds = 0;
    double flushMilliseconds = 0;
  };
  // Counts and times of the last frame.
  const Stats& stats() const { return stats_; }
  Stats& mutableStats() { return stats_; }

  // "llvmpipe (LLVM 15.0.6, 256 bits)" and the like.
  const std::string& rendererName() const { return rendererName_; }

 private:
  friend class ScreenCapture;
  Window& window_;
  bool present_ = true;
  bool pendingSwap_ = false;
  Stats stats_;
  std::string rendererName_;
};

}  // namespace engine
