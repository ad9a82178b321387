// The queue between the ad networks' threads and the main loop.
#include "src/ads/main_loop_hand_over.h"

#include <atomic>

namespace game {
namespace {

std::atomic<bool> gHold{false};
std::atomic<std::uint64_t> gFramesEnded{0};

}  // namespace

void MainLoopHandOver::Post(std::function<void()> work) {
  if (!work) return;
  std::lock_guard lock(mutex_);
  pending_.emplace_back(gFramesEnded.load(), std::move(work));
}

void MainLoopHandOver::RunPending() {
  std::vector<std::pair<std::uint64_t, std::function<void()>>> batch;
  {
    std::lock_guard lock(mutex_);
    if (!gHold.load()) {
      batch.swap(pending_);
    } else {
      // Only work queued before the last frame end: the oldest come first.
      const std::uint64_t ended = gFramesEnded.load();
      size_t ready = 0;
      while (ready < pending_.size() && pending_[ready].first < ended) ++ready;
      batch.assign(std::make_move_iterator(pending_.begin()),
                   std::make_move_iterator(pending_.begin() + ready));
      pending_.erase(pending_.begin(), pending_.begin() + ready);
    }
  }
  for (auto& [frame, work] : batch) work();
}

int MainLoopHandOver::pendingCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(pending_.size());
}

void MainLoopHandOver::HoldUntilFrameEnd(bool hold) { gHold = hold; }

void MainLoopHandOver::FrameEnded() { ++gFramesEnded; }

}  // namespace game
