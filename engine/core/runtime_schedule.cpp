// Timed calls and routines: scheduling, resuming at their phase of the frame,
// stopping, and ending with their behaviour.
#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/runtime_internal.h"

namespace engine {

using detail::Guarded;
using detail::kClockSlack;

// --- Timed calls -------------------------------------------------------------------

void Runtime::ScheduleCall(Behaviour* owner, std::string name, std::function<void()> call,
                           double delay, double interval) {
  if (!call) {
    Log::Error("Repeating call '" + name + "' of '" + owner->name() +
               "' needs an interval above 0; it was not scheduled");
    return;
  }
  // A negative delay counts as none. The due time is scaled time, so a call comes no closer while
  // the time scale is 0.
  if (delay < 0) delay = 0;
  calls_.push_back(std::make_unique<TimedCall>(TimedCall{
      owner, owner->lifeToken(), std::move(name), std::move(call), clock_.time + delay, interval,
      nextCallSeq_++}));
}

void Runtime::CancelCalls(const Behaviour* owner, std::string_view name, bool allNames) {
  // Only marks the calls; RunTimedCalls removes the marked entries once its loop has ended. Calls
  // of other owners with the same name are left alone.
  for (auto& c : calls_)
    if (c->owner == owner && (allNames || c->name == name)) c->cancelled = true;
}

bool Runtime::HasCalls(const Behaviour* owner, std::string_view name, bool allNames) const {
  // Cancelled calls can still be in the list until the next clean-up, so they are passed over
  // here.
  for (const auto& c : calls_)
    if (!c->cancelled && c->owner == owner && (allNames || c->name == name)) return true;
  return false;
}

void Runtime::RunTimedCalls() {
  // Due calls in order of due time, then of scheduling. A repeating call that
  // fell behind catches up, at most kCatchUp times in one frame.
  constexpr int kCatchUp = 100;
  // Fixed for the whole pass. A call made with delay 0 from inside another timed call is already
  // due and runs in this same pass.
  const double now = clock_.time + kClockSlack;
  // Each round runs one call and searches the list afresh, because the call before it may have
  // added or cancelled entries. The limit is shared by all calls of the frame; whatever is still
  // due after it waits for the next frame.
  for (int round = 0; round < kCatchUp; ++round) {
    TimedCall* next = nullptr;
    for (auto& c : calls_)
      if (!c->cancelled && c->due <= now &&
          (!next || c->due < next->due || (c->due == next->due && c->seq < next->seq)))
        next = c.get();
    if (!next) break;
    // The owner is gone, so its call is dropped without being run.
    if (!next->life->object) {
      next->cancelled = true;
      continue;
    }
    if (next->interval > 0) {
      // Counts on from the old due time rather than from now, so the rhythm doesn't drift. With an
      // interval of 0.5, a due time of 1.0 and a clock at 2.1, the call runs for 1.0, 1.5 and 2.0
      // in this frame and is next due at 2.5.
      next->due += next->interval;
    } else {
      // Marked before it runs, so HasCalls no longer reports a single call from inside that call.
      next->cancelled = true;
    }
    auto call = next->call;  // the call may schedule or cancel others
    Guarded(next->owner, ("Timed call '" + next->name + "'").c_str(), call);
  }
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(),
                              [](const std::unique_ptr<TimedCall>& c) { return c->cancelled; }),
               calls_.end());
}

// --- Routines ------------------------------------------------------------------------

RoutineHandle Runtime::StartRoutine(Behaviour* owner, Routine routine, std::string name) {
  // An invalid routine gives an empty handle without a log line.
  if (!routine.valid()) return {};
  GameObject* object = owner->gameObject();
  if (!object || !object->activeInHierarchy()) {
    Log::Error("Routine '" + (name.empty() ? std::string("(unnamed)") : name) +
               "' couldn't be started because '" + owner->name() + "' is inactive");
    return {};
  }
  auto entry = std::make_unique<RoutineEntry>();
  entry->owner = owner;
  entry->life = owner->lifeToken();
  entry->name = std::move(name);
  entry->id = nextRoutineId_++;
  // The entry owns the coroutine frame from here on; StepRoutine or DestroyFrames destroys it.
  entry->stack.push_back(routine.Release());
  // The entry lives on the heap, so this pointer stays good even if the routine starts others and
  // routines_ has to grow.
  RoutineEntry* e = entry.get();
  routines_.push_back(std::move(entry));
  // Runs the routine up to its first wait before returning. The handle may therefore name a
  // routine that has already finished.
  StepRoutine(*e);
  return RoutineHandle{e->id};
}

void Runtime::StepRoutine(RoutineEntry& e) {
  e.running = true;
  // The top of the stack is the innermost routine. The loop goes on until one of them really
  // waits, all have ended, or the entry is stopped or has failed.
  while (!e.stack.empty() && !e.finished) {
    Routine::Handle h = e.stack.back();
    h.resume();
    if (!h.promise().failure.empty()) {
      Log::Error("Routine '" + e.name + "' of '" + e.owner->name() +
                 "' failed: " + h.promise().failure);
      e.DestroyFrames();
      break;
    }
    if (h.done()) {
      h.destroy();
      e.stack.pop_back();
      continue;  // resume the routine that awaited this one
    }
    // Taking the child out of the promise leaves none behind, so it isn't pushed a second time
    // when this routine resumes.
    if (Routine::Handle child = std::exchange(h.promise().child, {})) {
      e.stack.push_back(child);
      continue;  // a nested routine runs at once
    }
    e.wait = h.promise().wait;
    e.waitFrame = clock_.frameCount;
    e.waitPhase = nextRoutineId_;  // see ResumeRoutines
    if (e.wait.kind == RoutineWait::Kind::ScaledTime) e.until = clock_.time + e.wait.seconds;
    if (e.wait.kind == RoutineWait::Kind::RealTime) e.until = clock_.unscaledTime + e.wait.seconds;
    break;
  }
  e.running = false;
  // StopRoutines only sets the flag while the routine runs, since a coroutine frame must not be
  // destroyed while it executes. Here it has suspended and its frames can go.
  if (e.finished)
    e.DestroyFrames();  // stopped from inside, or failed
  else if (e.stack.empty())
    e.finished = true;
}

void Runtime::ResumeRoutines(RoutineWait::Kind phase) {
  // A routine is due in a phase only if it began waiting before the phase
  // began; waits of the update phase also never end in the frame they began.
  const std::uint64_t phaseMark = nextRoutineId_++;
  // Routines started during this phase are appended beyond n and not visited. The loop uses an
  // index because such an append may move the vector's storage.
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry* e = routines_[i].get();
    if (e->finished || e->running || e->waitPhase > phaseMark) continue;
    if (!e->life->object) {
      e->DestroyFrames();
      continue;
    }
    bool due = false;
    using K = RoutineWait::Kind;
    switch (e->wait.kind) {
      case K::EndOfFrame: due = phase == K::EndOfFrame; break;
      case K::FixedStep: due = phase == K::FixedStep; break;
      case K::NextFrame: due = phase == K::NextFrame && e->waitFrame < clock_.frameCount; break;
      case K::ScaledTime:
        // Timed waits need a later frame too, so a wait of 0 seconds still lasts until the next
        // one.
        due = phase == K::NextFrame && e->waitFrame < clock_.frameCount &&
              clock_.time + kClockSlack >= e->until;
        break;
      case K::RealTime:
        due = phase == K::NextFrame && e->waitFrame < clock_.frameCount &&
              clock_.unscaledTime + kClockSlack >= e->until;
        break;
      case K::Condition:
        if (phase == K::NextFrame && e->waitFrame < clock_.frameCount) {
          try {
            // A missing condition counts as fulfilled.
            due = !e->wait.condition || e->wait.condition();
          } catch (...) {
            Log::Error("The wait condition of routine '" + e->name + "' failed");
            e->DestroyFrames();
          }
        }
        break;
    }
    // Evaluating the condition may have ended the routine, by throwing or by stopping it.
    if (due && !e->finished) StepRoutine(*e);
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](const std::unique_ptr<RoutineEntry>& e) {
                                   return e->finished && !e->running;
                                 }),
                  routines_.end());
}

void Runtime::StopRoutines(const Behaviour* owner, RoutineHandle handle, std::string_view name,
                           bool all) {
  for (auto& e : routines_) {
    if (e->owner != owner || e->finished) continue;
    // A handle takes precedence over the name, which is compared only when the handle is empty. An
    // empty name matches nothing, so unnamed routines are stopped by handle or with all.
    bool match = all || (handle && e->id == handle.id) || (!handle && !name.empty() && e->name == name);
    if (!match) continue;
    if (e->running) {
      // Stopping itself from inside: the frames go once it has suspended.
      e->finished = true;
    } else {
      e->DestroyFrames();
    }
  }
}

int Runtime::RunningRoutines(const Behaviour* owner) const {
  int n = 0;
  // Finished entries stay in the list until the next ResumeRoutines clears them, so they aren't
  // counted.
  for (const auto& e : routines_) n += (e->owner == owner && !e->finished) ? 1 : 0;
  return n;
}

}  // namespace engine
