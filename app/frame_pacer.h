// The frame-rate cap of windowed runs: without vsync (or with a driver that
// ignores it) the loop would draw as fast as the processor allows, keeping
// several cores busy for frames nobody sees.
#pragma once

#include <chrono>

namespace app {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // At most `maxFps` frames a second; 0 or less: no limit.
  explicit FramePacer(int maxFps);

  // Called before each frame with the time now; returns when the frame may
  // begin (now, or later to keep to the cap). A frame that ran late starts
  // at once and the next ones keep to the schedule, catching up by at most
  // one frame: a long stall is not made up for with a burst of frames.
  Clock::time_point FrameStart(Clock::time_point now);

  int maxFps() const { return maxFps_; }

 private:
  int maxFps_;
  Clock::duration length_{};
  Clock::time_point next_{};
  bool first_ = true;
};

}  // namespace app
