// A callback slot an ad object fires from its network's worker thread while
// the game sets it from the main thread: setting and firing may overlap.
#pragma once

#include <functional>
#include <mutex>
#include <utility>

namespace house_ads {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // Replaces the handler (null clears it). Any thread.
  void Set(Handler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
  }
  void Clear() { Set(nullptr); }
  // True when a handler is set.
  bool IsSet() const {
    std::lock_guard lock(mutex_);
    return static_cast<bool>(handler_);
  }
  // Calls the handler, if any, outside the lock (a handler may Set or Clear
  // this very event).
  void Fire(Args... args) const {
    Handler copy;
    {
      std::lock_guard lock(mutex_);
      copy = handler_;
    }
    if (copy) copy(args...);
  }

 private:
  mutable std::mutex mutex_;
  Handler handler_;
};

}  // namespace house_ads
