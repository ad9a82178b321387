// The Time facade over the runtime's clock.
#include "engine/core/time.h"

#include <cassert>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {
namespace {
const Runtime::Clock& C() {
  // Stands in while no runtime exists, so reads need no null check: times are 0, the time scale 1
  // and the fixed step 0.02 s.
  static const Runtime::Clock stopped;
  Runtime* rt = Runtime::Current();
  return rt ? rt->clock() : stopped;
}
Runtime::Clock* M() {
  Runtime* rt = Runtime::Current();
  return rt ? &rt->clock() : nullptr;
}
}  // namespace

float Time::deltaTime() { return C().inFixedStep ? C().fixedDeltaTime : C().deltaTime; }
float Time::unscaledDeltaTime() {
  return C().inFixedStep ? C().fixedDeltaTime : C().unscaledDeltaTime;
}
float Time::fixedDeltaTime() { return C().fixedDeltaTime; }
float Time::time() { return float(C().inFixedStep ? C().fixedTime : C().time); }
float Time::unscaledTime() { return float(C().unscaledTime); }
float Time::fixedTime() { return float(C().fixedTime); }
float Time::fixedStepFraction() {
  const Runtime::Clock& c = C();
  // Written as a negated comparison so that NaN is caught as well as 0, before the division below.
  if (c.inFixedStep || !(c.fixedDeltaTime > 0.0f)) return 1.0f;
  // With time 1.05, fixedTime 1.04 and a step of 0.02 this gives 0.5. The result is clamped
  // because the two clocks can be further apart than one step.
  const double f = (c.time - c.fixedTime) / double(c.fixedDeltaTime);
  return f <= 0.0 ? 0.0f : (f >= 1.0 ? 1.0f : float(f));
}
float Time::timeSinceLevelLoad() { return float(C().time - C().levelLoadTime); }
float Time::realtimeSinceStartup() { return float(C().realtime); }
int Time::frameCount() { return C().frameCount; }
float Time::timeScale() { return C().timeScale; }
float Time::maximumDeltaTime() { return C().maximumDeltaTime; }
bool Time::inFixedTimeStep() { return C().inFixedStep; }

void Time::SetTimeScale(float scale) {
  // The negated test also refuses NaN, which a plain check for below 0 would let through.
  if (!(scale >= 0.0f)) {
    Log::Error("The time scale can't be negative; it stays " + std::to_string(C().timeScale));
    return;
  }
  if (auto* c = M()) c->timeScale = scale;
}

void Time::SetFixedDeltaTime(float seconds) {
  if (!(seconds > 0.0f)) {
    Log::Error("The physics step must be longer than 0 s");
    return;
  }
  if (auto* c = M()) c->fixedDeltaTime = seconds;
}

void Time::SetMaximumDeltaTime(float seconds) {
  // Unlike the other setters, refuses a bad value without a log line.
  if (!(seconds > 0.0f)) return;
  if (auto* c = M()) c->maximumDeltaTime = seconds;
}

}  // namespace engine
