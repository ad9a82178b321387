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
std::vector<Behaviour*> Listeners(GameObject& target) {
  std::vector<Behaviour*> out;
  for (const auto& c : target.components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get()))
      if (b->isActiveAndEnabled()) out.push_back(b);
  return out;
}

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
  for (Behaviour* b : Listeners(target)) {
    if (!b->isActiveAndEnabled()) continue;
    switch (phase) {
      case Phase::Enter: Guard(b, "OnTriggerEnter", [&] { b->OnTriggerEnter(other); }); break;
      case Phase::Stay: Guard(b, "OnTriggerStay", [&] { b->OnTriggerStay(other); }); break;
      case Phase::Exit: Guard(b, "OnTriggerExit", [&] { b->OnTriggerExit(other); }); break;
    }
  }
}

void PhysicsEvents::SendCollision(GameObject& target, Phase phase, const Collision& collision) {
  for (Behaviour* b : Listeners(target)) {
    if (!b->isActiveAndEnabled()) continue;
    switch (phase) {
      case Phase::Enter: Guard(b, "OnCollisionEnter", [&] { b->OnCollisionEnter(collision); }); break;
      case Phase::Stay: Guard(b, "OnCollisionStay", [&] { b->OnCollisionStay(collision); }); break;
      case Phase::Exit: Guard(b, "OnCollisionExit", [&] { b->OnCollisionExit(collision); }); break;
    }
  }
}

}  // namespace engine
