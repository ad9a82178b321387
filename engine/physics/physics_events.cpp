// Delivery of trigger and contact callbacks to the behaviours of an object.
#include "engine/physics/physics_events.h"

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// The behaviours that hear an event, taken before any of them runs (a
// callback may add components).
// The object's live behaviours, taken before any is called (a callback may
// add or remove components). Small lists stay off the heap.
struct Listeners {
  explicit Listeners(GameObject& target) {
    if (!target.activeInHierarchy()) return;
    for (const auto& c : target.components())
      if (Behaviour* b = c->asBehaviour(); b && b->enabled()) Add(b);
  }
  void Add(Behaviour* b) {
    if (count < kInline) inline_[count] = b;
    else more.push_back(b);
    ++count;
  }
  Behaviour* operator[](size_t i) const { return i < kInline ? inline_[i] : more[i - kInline]; }

  static constexpr size_t kInline = 16;
  Behaviour* inline_[kInline];
  std::vector<Behaviour*> more;
  size_t count = 0;
};

template <class F>
void Guard(Behaviour* b, const char* what, F&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    Log::Error(std::string(what) + " of '" + b->name() + "' failed: " + e.what());
  } catch (...) {
    Log::Error(std::string(what) + " of '" + b->name() + "' failed");
  }
}

}  // namespace

void PhysicsEvents::SendTrigger(GameObject& target, Phase phase, Collider& other) {
  const Listeners listeners(target);
  for (size_t i = 0; i < listeners.count; ++i) {
    Behaviour* b = listeners[i];
    if (!b->isActiveAndEnabled()) continue;
    switch (phase) {
      case Phase::Enter: Guard(b, "OnTriggerEnter", [&] { b->OnTriggerEnter(other); }); break;
      case Phase::Stay: Guard(b, "OnTriggerStay", [&] { b->OnTriggerStay(other); }); break;
      case Phase::Exit: Guard(b, "OnTriggerExit", [&] { b->OnTriggerExit(other); }); break;
    }
  }
}

void PhysicsEvents::SendCollision(GameObject& target, Phase phase, const Collision& collision) {
  const Listeners listeners(target);
  for (size_t i = 0; i < listeners.count; ++i) {
    Behaviour* b = listeners[i];
    if (!b->isActiveAndEnabled()) continue;
    switch (phase) {
      case Phase::Enter: Guard(b, "OnCollisionEnter", [&] { b->OnCollisionEnter(collision); }); break;
      case Phase::Stay: Guard(b, "OnCollisionStay", [&] { b->OnCollisionStay(collision); }); break;
      case Phase::Exit: Guard(b, "OnCollisionExit", [&] { b->OnCollisionExit(collision); }); break;
    }
  }
}

}  // namespace engine
