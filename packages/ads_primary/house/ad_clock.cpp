// Real and manual ad clocks.
#include "packages/ads_primary/house/ad_clock.h"

#include <algorithm>

namespace house_ads {

int AdClock::AddWaker(std::function<void()> waker) {
  std::lock_guard lock(wakersMutex_);
  const int id = nextWakerId_++;
  wakers_.emplace_back(id, std::move(waker));
  return id;
}

void AdClock::RemoveWaker(int id) {
  std::lock_guard lock(wakersMutex_);
  std::erase_if(wakers_, [id](const auto& entry) { return entry.first == id; });
}

void AdClock::WakeAll() {
  // Called under the lock so that a waker removed by a thread being torn down
  // is never called after RemoveWaker returned.
  std::lock_guard lock(wakersMutex_);
  for (const auto& [id, waker] : wakers_) waker();
}

RealAdClock::RealAdClock() : start_(std::chrono::steady_clock::now()) {}

double RealAdClock::Now() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

std::chrono::steady_clock::time_point RealAdClock::RealInstantOf(double seconds) const {
  // Far-future instants are clamped so the conversion cannot overflow.
  const double clamped = std::clamp(seconds, 0.0, 1e9);
  return start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                      std::chrono::duration<double>(clamped));
}

double ManualAdClock::Now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

std::chrono::steady_clock::time_point ManualAdClock::RealInstantOf(double) const {
  return std::chrono::steady_clock::time_point::max();
}

void ManualAdClock::Advance(double seconds) {
  if (!(seconds > 0.0)) return;
  {
    std::lock_guard lock(mutex_);
    now_ += seconds;
  }
  WakeAll();
}

}  // namespace house_ads
