// The frame-rate cap.
#include "app/frame_pacer.h"

#include <algorithm>

namespace app {

// Turns a frame-rate cap into start times: the constructor fixes the frame length, and each
// FrameStart call moves the schedule on by it.
FramePacer::FramePacer(int maxFps) : maxFps_(std::max(0, maxFps)) {
  if (maxFps_ > 0)
    length_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / maxFps_));
}

FramePacer::Clock::time_point FramePacer::FrameStart(Clock::time_point now) {
  if (maxFps_ == 0) return now;
  if (first_) {
    first_ = false;
    next_ = now + length_;
    return now;
  }
  Clock::time_point scheduled = next_;
  // With 10 ms frames, a frame 4 ms late leaves 6 ms to the next.
  if (scheduled < now - length_) scheduled = now;  // far behind: forget the debt
  next_ = scheduled + length_;
  return std::max(scheduled, now);
}

}  // namespace app
