// Component accessors and the Behaviour's enabled flag, timed calls and routines.
#include "engine/core/component.h"

#include <cassert>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"

namespace engine {

// Components answer questions about their game object by forwarding to it, with fallbacks while
// they have none. Behaviours keep only the enabled flag here; timed calls and routines are passed
// to the current Runtime with this as their owner, and without a runtime the queries report
// nothing running. The promise functions at the end connect Routine to C++ coroutines and turn an
// escaped exception into text.
Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::string none;
  return gameObject_ ? gameObject_->name : none;
}

const std::string& Component::tag() const {
  static const std::string untagged = "Untagged";
  return gameObject_ ? gameObject_->tag : untagged;
}

// Compares through tag(), so a component without a game object matches "Untagged".
bool Component::CompareTag(std::string_view t) const { return tag() == t; }

Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag is stored first, so code reached from this notification already sees the new state.
  // Without a runtime or game object the flag still changes, unannounced.
  if (Runtime* rt = Runtime::Current(); rt && gameObject()) rt->OnEnabledChanged(this);
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && gameObject() && gameObject()->activeInHierarchy();
}

void Behaviour::ScheduleCall(std::string name, std::function<void()> call, float delay,
                             float interval) {
  Runtime* rt = Runtime::Current();
  assert(rt && "timed calls need a running runtime");
  // Where asserts are compiled out, a call scheduled without a runtime is dropped.
  if (rt) rt->ScheduleCall(this, std::move(name), std::move(call), delay, interval);
}

void Behaviour::CancelInvoke() {
  if (Runtime* rt = Runtime::Current()) rt->CancelCalls(this, {}, true);
}

void Behaviour::CancelInvoke(std::string_view name) {
  if (Runtime* rt = Runtime::Current()) rt->CancelCalls(this, name, false);
}

bool Behaviour::IsInvoking() const {
  Runtime* rt = Runtime::Current();
  return rt && rt->HasCalls(this, {}, true);
}

bool Behaviour::IsInvoking(std::string_view name) const {
  Runtime* rt = Runtime::Current();
  return rt && rt->HasCalls(this, name, false);
}

RoutineHandle Behaviour::StartRoutine(Routine routine, std::string name) {
  Runtime* rt = Runtime::Current();
  assert(rt && "routines need a running runtime");
  if (!rt) return {};
  return rt->StartRoutine(this, std::move(routine), std::move(name));
}

void Behaviour::StopRoutine(RoutineHandle handle) {
  // An empty handle stops nothing; the overload below treats an empty name the same way.
  if (!handle) return;
  if (Runtime* rt = Runtime::Current()) rt->StopRoutines(this, handle, {}, false);
}

void Behaviour::StopRoutine(std::string_view name) {
  if (name.empty()) return;
  if (Runtime* rt = Runtime::Current()) rt->StopRoutines(this, {}, name, false);
}

void Behaviour::StopAllRoutines() {
  if (Runtime* rt = Runtime::Current()) rt->StopRoutines(this, {}, {}, true);
}

int Behaviour::runningRoutineCount() const {
  Runtime* rt = Runtime::Current();
  return rt ? rt->RunningRoutines(this) : 0;
}

// --- Routine promise ---------------------------------------------------------

namespace detail {

Routine RoutinePromise::get_return_object() {
  return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this));
}

void RoutinePromise::unhandled_exception() noexcept {
  try {
    // Rethrows the exception being handled, so that the handlers below can sort it by type.
    throw;
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "unknown error";
  }
  // An exception may carry an empty message; failure must still end up non-empty.
  if (failure.empty()) failure = "unknown error";
}

RoutinePromise::ChildAwaiter RoutinePromise::await_transform(Routine&& routine) {
  return {this, routine.Release()};
}

}  // namespace detail
}  // namespace engine
