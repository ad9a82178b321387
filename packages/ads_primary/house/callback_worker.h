// The thread an ad network answers on: tasks posted with a delay run on it, one
// at a time, once the network's clock has reached their due time. Tasks due at
// the same time run in the order they were posted.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace house_ads {

class AdClock;

class CallbackWorker {
 public:
  // Starts the thread. `clock` must not be null.
  explicit CallbackWorker(std::shared_ptr<AdClock> clock);
  // Stops the thread (see Stop).
  ~CallbackWorker();
  CallbackWorker(const CallbackWorker&) = delete;
  CallbackWorker& operator=(const CallbackWorker&) = delete;

  // Runs `task` on the worker thread once the clock reads now + `delaySeconds`
  // (0 or less: as soon as the thread is free). Returns a ticket for Cancel, or
  // 0 when the worker has been stopped (the task is dropped). Any thread,
  // including the worker's own tasks.
  std::uint64_t Post(double delaySeconds, std::function<void()> task);
  // Drops a task that has not started; true when it was still waiting.
  bool Cancel(std::uint64_t ticket);

  // Blocks until no task is due (none waiting with a due time at or before
  // the clock's now) and none is running, or until `timeout` passes. True when
  // idle. For tests and for loops that step a manual clock; never call it from
  // the worker's own tasks.
  bool WaitUntilIdle(std::chrono::milliseconds timeout);

  // Ends the thread: the task running finishes, waiting tasks are dropped,
  // later Posts are refused. Joins the thread unless called from it. Any
  // thread; a second call does nothing.
  void Stop();

  // True on the worker's own thread.
  bool IsWorkerThread() const;
  std::thread::id threadId() const { return threadId_; }
  const std::shared_ptr<AdClock>& clock() const { return clock_; }

 private:
  struct Shared;
  static void Run(std::shared_ptr<Shared> shared);

  std::shared_ptr<AdClock> clock_;
  std::shared_ptr<Shared> shared_;
  std::mutex threadMutex_;  // guards joining or letting go of thread_
  std::thread thread_;
  std::thread::id threadId_;  // fixed once the thread has started
  int wakerId_ = 0;
};

}  // namespace house_ads
