// The clock the simulated ad networks measure latencies and countdowns on:
// real time in the game, or a clock that only moves when told (tests, and
// headless runs that follow the frame loop).
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace house_ads {

class AdClock {
 public:
  virtual ~AdClock() = default;

  // Seconds since the clock started. Any thread.
  virtual double Now() const = 0;

  // The real instant at which Now() will have reached `seconds`, for threads
  // that wait on it; time_point::max() for a clock that only moves when told
  // (its waiters are woken instead). Any thread.
  virtual std::chrono::steady_clock::time_point RealInstantOf(double seconds) const = 0;

  // Adds a function called whenever the clock jumps forward; returns an id for
  // RemoveWaker. Wakers run on the thread that moved the clock and must not
  // add or remove wakers themselves.
  int AddWaker(std::function<void()> waker);
  void RemoveWaker(int id);

 protected:
  // Calls every waker (clocks that jump call it after moving).
  void WakeAll();

 private:
  std::mutex wakersMutex_;
  std::vector<std::pair<int, std::function<void()>>> wakers_;
  int nextWakerId_ = 1;
};

// Real time, from its creation.
class RealAdClock final : public AdClock {
 public:
  RealAdClock();
  double Now() const override;
  std::chrono::steady_clock::time_point RealInstantOf(double seconds) const override;

 private:
  std::chrono::steady_clock::time_point start_;
};

// A clock that stands still until Advance moves it.
class ManualAdClock final : public AdClock {
 public:
  double Now() const override;
  std::chrono::steady_clock::time_point RealInstantOf(double seconds) const override;

  // Moves the clock forward by `seconds` (negative values are ignored) and
  // wakes everything waiting on it. Any thread.
  void Advance(double seconds);

 private:
  mutable std::mutex mutex_;
  double now_ = 0.0;
};

}  // namespace house_ads
