// The renderer in the frame loop: every frame it draws the enabled cameras by
// depth, and at the end of the frame takes the screenshots asked for (F12
// included) and lets GL draw the frame while the next frame's game code
// runs; the frame is shown when the next frame's drawing begins, or by the
// present thread as soon as it is drawn. Needs a
// window with graphics. The interface draws between the two (UiSystem,
// added after this system).
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "engine/core/runtime.h"

namespace engine {

class Window;
namespace detail {
class DrawingThread;
class PresentThread;
}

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
  void SetPresentEnabled(bool present);

  // A software rasteriser that draws with this many threads or more is
  // limited by the one thread that sets up every triangle and shows frames.
  static constexpr int kManyRasterThreads = 10;
  // Whether the screen's camera is drawn by two threads, a column of the
  // screen each (see DrawingThread). On by default with a software
  // rasteriser drawing with kManyRasterThreads threads or more when frames
  // are shown by the main thread; GRIDRUSH_SPLIT_DRAWING=0 or 1 decides
  // otherwise. A camera drawn into a texture, through post effects, on part
  // of the screen or over what is there is always drawn by one thread.
  bool splitDrawing() const { return splitDrawing_; }
  void SetSplitDrawing(bool split);
  // The drawing thread when drawing is split, started on first use; null
  // otherwise (also when no second GL context could be had).
  detail::DrawingThread* drawingThread();
  // Where the next split frame cuts the screen (pixels from the left), and
  // the milliseconds each side took to hand its column over: the cut moves
  // towards the slower side's, so that both take about as long.
  int NextSplitColumn(int screenWidth);
  void BalanceSplit(double leftMilliseconds, double rightMilliseconds);

  // Whether frames are shown by a thread of their own (see PresentThread):
  // on by default with a software rasteriser drawing with
  // kManyRasterThreads threads or more, where waiting for a frame to be
  // drawn and copying it to the window would hold the main thread for a
  // millisecond or more; with fewer the extra copy costs more than it
  // saves. GRIDRUSH_PRESENT_THREAD=0 or 1 decides otherwise.
  // Off, the frame goes to the window's own framebuffer and is shown at the
  // start of the next frame's drawing.
  void SetPresentThread(bool on);
  // The present thread when it is on, started on first use; null otherwise
  // (also when frames are not shown or no second GL context could be had).
  detail::PresentThread* presentThread();
  // The GL framebuffer the screen's frame is drawn into (0, the window's,
  // unless the present thread shows it), for whoever draws on the screen
  // after the cameras; 0 without a renderer.
  static unsigned ScreenFramebuffer();

  struct Stats {
    int cameras = 0;
    int drawCalls = 0;
    int triangles = 0;
    // Times GL was let start on the frame's draws before its end (the
    // frame is handed over in parts; see GraphicsDevice::Flush).
    int flushes = 0;
    // Cameras drawn by two threads (see splitDrawing).
    int splitCameras = 0;
    // Wall-clock milliseconds spent handing the cameras to GL, and showing
    // the previous frame (which waits for GL to finish drawing it; with
    // the present thread, only for a target to draw into).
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
  // Ends the present thread; `failed`, for good, as if it never started.
  void StopPresentThread(bool failed);
  Window& window_;
  bool present_ = true;
  bool splitDrawing_ = false;
  bool drawingThreadFailed_ = false;
  float splitFraction_ = 0.5f;
  std::unique_ptr<detail::DrawingThread> drawingThread_;
  bool presentOnThread_ = false;
  bool presentThreadFailed_ = false;
  // Whether to split drawing should the present thread fail to start.
  bool splitWithoutPresentThread_ = false;
  std::unique_ptr<detail::PresentThread> presentThread_;
  std::unique_lock<std::mutex> drawingTurnHeld_;  // the present thread's drawingTurn, this frame
  bool pendingSwap_ = false;
  Stats stats_;
  std::string rendererName_;
};

}  // namespace engine
