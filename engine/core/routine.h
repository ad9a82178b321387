// Routines: behaviours spread over frames, written as C++20 coroutines.
//
//   engine::Routine Countdown() {
//     for (int i = 3; i > 0; --i) {
//       ShowNumber(i);
//       co_await engine::WaitForSeconds(1.0f);
//     }
//   }
//   ...
//   StartRoutine(Countdown());
//
// A routine belongs to the behaviour that started it: it runs at once until its
// first wait, resumes on the main loop at the point its wait names, and ends
// when it returns, when it is stopped, or when its object is deactivated or
// destroyed. Write routines as member functions (not capturing lambdas): the
// coroutine keeps `this`, never the lambda.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace engine {

class Routine;

// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind {
    NextFrame,      // resume in the next frame, after Update
    ScaledTime,     // resume once scaled time reaches `until`
    RealTime,       // resume once unscaled time reaches `until`
    EndOfFrame,     // resume at the end of this frame, after rendering
    FixedStep,      // resume after the next physics step
    Condition,      // resume in the first frame (after Update) where `condition` holds
  };
  Kind kind = Kind::NextFrame;
  double seconds = 0;  // for the two time waits: how long, from the moment of waiting
  std::function<bool()> condition;
};

namespace detail {

struct RoutinePromise {
  RoutineWait wait;
  std::coroutine_handle<RoutinePromise> child;  // a nested routine to run first
  std::string failure;                          // what an escaping exception said

  Routine get_return_object();
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() noexcept {}
  void unhandled_exception() noexcept;

  // `co_await WaitForSeconds(...)` and friends.
  struct WaitAwaiter {
    RoutinePromise* promise;
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) noexcept { promise->wait = std::move(wait); }
    void await_resume() const noexcept {}
  };
  WaitAwaiter await_transform(RoutineWait wait) { return {this, std::move(wait)}; }

  // `co_await Other()` runs the nested routine to its end first.
  struct ChildAwaiter {
    RoutinePromise* promise;
    std::coroutine_handle<RoutinePromise> child;
    bool await_ready() const noexcept { return !child; }
    void await_suspend(std::coroutine_handle<>) noexcept { promise->child = child; }
    void await_resume() const noexcept {}
  };
  ChildAwaiter await_transform(Routine&& routine);
};

}  // namespace detail

// The coroutine object a routine function returns. Move-only; hand it to
// Behaviour::StartRoutine. A routine that is never started is discarded.
class Routine {
 public:
  using promise_type = detail::RoutinePromise;
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle handle) : handle_(handle) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Discard();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Discard(); }

  bool valid() const { return bool(handle_); }
  // Gives up ownership of the coroutine (the scheduler takes it).
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  void Discard() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Identifies a started routine, for StopRoutine. Empty when the start failed.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

// Waits (use with co_await inside a routine).
inline RoutineWait NextFrame() { return {RoutineWait::Kind::NextFrame, 0, {}}; }
// Scaled seconds: stands still while the time scale is 0.
inline RoutineWait WaitForSeconds(float seconds) {
  return {RoutineWait::Kind::ScaledTime, seconds, {}};
}
// Unscaled seconds: runs on while the game is paused.
inline RoutineWait WaitForSecondsRealtime(float seconds) {
  return {RoutineWait::Kind::RealTime, seconds, {}};
}
inline RoutineWait WaitForEndOfFrame() { return {RoutineWait::Kind::EndOfFrame, 0, {}}; }
inline RoutineWait WaitForFixedUpdate() { return {RoutineWait::Kind::FixedStep, 0, {}}; }
inline RoutineWait WaitUntil(std::function<bool()> condition) {
  return {RoutineWait::Kind::Condition, 0, std::move(condition)};
}
inline RoutineWait WaitWhile(std::function<bool()> condition) {
  return {RoutineWait::Kind::Condition, 0,
          [c = std::move(condition)] { return !c(); }};
}

}  // namespace engine
