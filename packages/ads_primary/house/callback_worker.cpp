// The worker's queue is kept in a block shared with its thread, so a worker
// stopped from inside one of its own tasks can let its thread run down safely.
#include "packages/ads_primary/house/callback_worker.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <utility>

#include "engine/core/log.h"
#include "packages/ads_primary/house/ad_clock.h"

namespace house_ads {

struct CallbackWorker::Shared {
  explicit Shared(std::shared_ptr<AdClock> c) : clock(std::move(c)) {}

  struct Key {
    double due;
    std::uint64_t ticket;  // posting order breaks ties
    bool operator<(const Key& other) const {
      return due != other.due ? due < other.due : ticket < other.ticket;
    }
  };

  // True when nothing is running and nothing waiting is due. Caller holds `mutex`.
  bool IdleLocked() const {
    return !running && (tasks.empty() || tasks.begin()->first.due > clock->Now());
  }

  std::shared_ptr<AdClock> clock;
  std::mutex mutex;
  std::condition_variable wake;  // new task, clock moved, stop
  std::condition_variable idle;  // a task finished or the thread went to wait
  std::map<Key, std::function<void()>> tasks;
  std::uint64_t nextTicket = 1;
  bool running = false;
  bool stopping = false;
};

CallbackWorker::CallbackWorker(std::shared_ptr<AdClock> clock)
    : clock_(std::move(clock)), shared_(std::make_shared<Shared>(clock_)) {
  std::weak_ptr<Shared> weak = shared_;
  wakerId_ = clock_->AddWaker([weak] {
    if (auto shared = weak.lock()) {
      std::lock_guard lock(shared->mutex);
      shared->wake.notify_all();
      shared->idle.notify_all();
    }
  });
  thread_ = std::thread(&CallbackWorker::Run, shared_);
  threadId_ = thread_.get_id();
}

CallbackWorker::~CallbackWorker() { Stop(); }

std::uint64_t CallbackWorker::Post(double delaySeconds, std::function<void()> task) {
  if (!task) return 0;
  std::lock_guard lock(shared_->mutex);
  if (shared_->stopping) return 0;
  const double due = clock_->Now() + (delaySeconds > 0.0 ? delaySeconds : 0.0);
  const std::uint64_t ticket = shared_->nextTicket++;
  shared_->tasks.emplace(Shared::Key{due, ticket}, std::move(task));
  shared_->wake.notify_all();
  return ticket;
}

bool CallbackWorker::Cancel(std::uint64_t ticket) {
  std::function<void()> dropped;  // destroyed outside the lock
  std::lock_guard lock(shared_->mutex);
  for (auto it = shared_->tasks.begin(); it != shared_->tasks.end(); ++it) {
    if (it->first.ticket == ticket) {
      dropped = std::move(it->second);
      shared_->tasks.erase(it);
      shared_->idle.notify_all();
      return true;
    }
  }
  return false;
}

bool CallbackWorker::WaitUntilIdle(std::chrono::milliseconds timeout) {
  std::unique_lock lock(shared_->mutex);
  return shared_->idle.wait_for(lock, timeout,
                                [this] { return shared_->stopping || shared_->IdleLocked(); });
}

void CallbackWorker::Stop() {
  std::map<Shared::Key, std::function<void()>> dropped;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stopping = true;
    dropped.swap(shared_->tasks);
    shared_->wake.notify_all();
    shared_->idle.notify_all();
  }
  clock_->RemoveWaker(wakerId_);
  dropped.clear();  // tasks may own things whose destructors post: the lock is free
  if (IsWorkerThread()) {
    // Stopped from one of its own tasks: the thread cannot join itself, so it
    // is let go (it only touches `shared_`, which it co-owns). Should another
    // thread be joining it right now, that thread finishes the job.
    std::unique_lock lock(threadMutex_, std::try_to_lock);
    if (lock && thread_.joinable()) thread_.detach();
  } else {
    std::lock_guard lock(threadMutex_);
    if (thread_.joinable()) thread_.join();
  }
}

bool CallbackWorker::IsWorkerThread() const { return std::this_thread::get_id() == threadId_; }

void CallbackWorker::Run(std::shared_ptr<Shared> shared) {
  std::unique_lock lock(shared->mutex);
  for (;;) {
    if (shared->stopping) return;
    if (shared->tasks.empty()) {
      shared->idle.notify_all();
      shared->wake.wait(lock);
      continue;
    }
    auto first = shared->tasks.begin();
    const double due = first->first.due;
    if (due > shared->clock->Now()) {
      shared->idle.notify_all();
      const auto until = shared->clock->RealInstantOf(due);
      if (until == std::chrono::steady_clock::time_point::max()) {
        shared->wake.wait(lock);  // a manual clock wakes us when it moves
      } else {
        shared->wake.wait_until(lock, until);
      }
      continue;
    }
    std::function<void()> task = std::move(first->second);
    shared->tasks.erase(first);
    shared->running = true;
    lock.unlock();
    try {
      task();
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("An ad network callback failed: ") + e.what());
    } catch (...) {
      engine::Log::Error("An ad network callback failed.");
    }
    task = nullptr;  // release what the task held before taking the lock again
    lock.lock();
    shared->running = false;
    shared->idle.notify_all();
  }
}

}  // namespace house_ads
