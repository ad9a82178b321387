// Hands work from the ad networks' worker threads to the game's main loop:
// callbacks are queued where they arrive and run when the main loop drains
// the queue, so stored preferences, texts and scene changes are only ever
// touched by the main loop.
//
// Runs that must repeat frame for frame (headless, on the frame clock) hold
// queued work until the frame that queued it has ended: the frame clock opens
// the gate at the end of each frame, once the networks have answered, so a
// callback always acts in the frame after the one it fell due in, however
// fast the worker threads happen to be.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace game {

class MainLoopHandOver {
 public:
  // Queues `work` to run on the main loop. Any thread.
  void Post(std::function<void()> work);

  // Runs the work queued so far (held work excepted), in order. Work queued
  // while it runs waits for the next call. Main thread only (the ads manager
  // calls it every frame).
  void RunPending();

  // Work waiting to run, held or not. Any thread.
  int pendingCount() const;

  // Holds work queued from now on until the end of the frame it was queued in
  // (true), or lets everything run at the next drain (false, the default).
  static void HoldUntilFrameEnd(bool hold);
  // The frame has ended and the networks have answered: what was queued so
  // far may run. Called by the frame clock at the end of each frame.
  static void FrameEnded();

 private:
  mutable std::mutex mutex_;
  // With the number of frames that had ended when the work was queued.
  std::vector<std::pair<std::uint64_t, std::function<void()>>> pending_;
};

}  // namespace game
