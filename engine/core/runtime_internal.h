// Internal to the runtime's implementation files: the records behind timed
// calls and routines, the scene registry, and the callback guard.
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {
namespace detail {

// Slack for comparing accumulated clocks: 0.02 s added 50 times is not
// exactly 1.0 in binary, and a wait of 1 s must still end after 50 steps.
inline constexpr double kClockSlack = 1e-7;

struct RegisteredScene {
  std::string name;
  SceneManager::Builder build;
};

std::vector<RegisteredScene>& SceneRegistry();

inline int FindScene(std::string_view name) {
  const auto& scenes = SceneRegistry();
  for (size_t i = 0; i < scenes.size(); ++i)
    if (scenes[i].name == name) return int(i);
  return -1;
}

// No exception leaves a callback: it is logged with the object's name and the
// frame goes on.
template <class F>
inline void Guarded(const Component* c, const char* what, F&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    Log::Error(std::string(what) + " of '" + c->name() + "' failed: " + e.what());
  } catch (...) {
    Log::Error(std::string(what) + " of '" + c->name() + "' failed");
  }
}

}  // namespace detail

struct Runtime::TimedCall {
  const Behaviour* owner;
  std::shared_ptr<LifeToken> life;
  std::string name;
  std::function<void()> call;
  double due;
  double interval;  // 0 for a single call
  std::uint64_t seq;
  bool cancelled = false;
};

struct Runtime::RoutineEntry {
  Behaviour* owner;
  std::shared_ptr<LifeToken> life;
  std::string name;
  std::uint64_t id;
  std::vector<Routine::Handle> stack;  // the routine and the nested ones it awaits
  RoutineWait wait;
  double until = 0;
  int waitFrame = 0;
  std::uint64_t waitPhase = 0;
  bool running = false;
  bool finished = false;

  void DestroyFrames() {
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) it->destroy();
    stack.clear();
    finished = true;
  }
};

}  // namespace engine
