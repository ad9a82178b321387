// Inside the render folder only: a thread that shows the frames. Showing a
// frame drawn by a software rasteriser means waiting for it to be drawn and
// copying it to the window, which keeps the main thread from the next frame
// for a millisecond or more. With this thread, the main thread draws each
// frame into one of two targets of the window's size and hands it over;
// this thread waits for GL to finish it, copies it onto the window with a
// context of its own and shows it, while the main thread draws the next
// frame into the other target. The screen shows each frame a little later,
// by at most one frame.
//
// Rules of use (main thread): Target for the frame about to be drawn, then
// Present once it is drawn; Flush before anything needs the screen to show
// every frame handed over.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/platform/window.h"

namespace engine {
class RenderTexture;
}

namespace engine::detail {

class PresentThread {
 public:
  // A thread with a context of its own on `window`; null (with the reason
  // logged) when the driver offers none.
  static std::unique_ptr<PresentThread> Start(Window& window);
  // Shows what was handed over first.
  ~PresentThread();
  PresentThread(const PresentThread&) = delete;
  PresentThread& operator=(const PresentThread&) = delete;

  // The target to draw the next frame into, `width` x `height` with depth
  // (the two targets share one depth buffer; only colour is shown):
  // made when the size changed, and waited for while the thread still reads
  // what it held two frames ago. Null when GL could not make it.
  RenderTexture* Target(int width, int height);
  // Hands over the frame drawn into the last Target, to be shown with
  // `vsync`. Returns at once.
  void Present(VSyncMode vsync);
  // Waits until every frame handed over is on the window.
  void Flush();
  // Held by the main thread from the frame's drawing until its hand-over,
  // and by the present thread while it copies and swaps: the software
  // renderer can fault when one context swaps while another draws.
  std::mutex& drawingTurn() { return drawingTurn_; }

 private:
  PresentThread() = default;
  void Run();

  Window* window_ = nullptr;
  std::unique_ptr<SharedGlContext> context_;
  std::thread thread_;
  std::mutex mutex_;
  std::mutex drawingTurn_;
  std::condition_variable wake_;
  std::shared_ptr<RenderTexture> targets_[2];
  int next_ = 0;  // the target Target hands out
  // Under mutex_.
  bool started_ = false;
  bool failed_ = false;
  bool stopping_ = false;
  bool busy_[2] = {false, false};  // handed over and not yet shown
  struct Frame {
    unsigned texture = 0;
    int width = 0, height = 0;
  };
  Frame frames_[2];                // what the thread reads of each target
  int queued_ = -1;                // the target waiting to be shown
  void* drawn_ = nullptr;          // GLsync: the queued frame is drawn
  VSyncMode vsync_ = VSyncMode::On;
};

}  // namespace engine::detail
