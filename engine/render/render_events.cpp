// Calling the protected render callbacks of behaviours.
#include "engine/render/render_events.h"

#include <exception>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {
namespace {

using Callback = void (Behaviour::*)();

// Nothing thrown by the callback gets past here, so one failing behaviour neither ends the loop in
// CallAll nor unwinds into the caller.
void Call(Behaviour& b, Callback callback, const char* what) {
  try {
    (b.*callback)();
  } catch (const std::exception& e) {
    Log::Error(std::string(what) + " of '" + b.name() + "' failed: " + e.what());
  } catch (...) {
    Log::Error(std::string(what) + " of '" + b.name() + "' failed");
  }
}

void CallAll(GameObject& object, Callback callback, const char* what) {
  // Gathered before any callback runs, because a callback that changes the object's components
  // could upset a loop over them. Enabled is tested only now: a behaviour switched off by an
  // earlier callback in this list is still called. The bare pointers need every listed behaviour
  // to outlive the second loop.
  std::vector<Behaviour*> list;
  for (const auto& c : object.components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->isActiveAndEnabled()) list.push_back(b);
  for (Behaviour* b : list) Call(*b, callback, what);
}

}  // namespace

// The forms taking a Behaviour leave the enabled test to the caller; those taking a GameObject
// make it in CallAll.
void RenderEvents::WillRenderObject(Behaviour& b) { Call(b, &Behaviour::OnWillRenderObject, "OnWillRenderObject"); }
void RenderEvents::PreRender(Behaviour& b) { Call(b, &Behaviour::OnPreRender, "OnPreRender"); }
void RenderEvents::PostRender(Behaviour& b) { Call(b, &Behaviour::OnPostRender, "OnPostRender"); }
void RenderEvents::GUI(Behaviour& b) {
  // Skipped while the kDefaultGUI bit is set in defaults_.
  if (!(b.defaults_ & Behaviour::kDefaultGUI)) Call(b, &Behaviour::OnGUI, "OnGUI");
}
void RenderEvents::WillRenderObject(GameObject& o) { CallAll(o, &Behaviour::OnWillRenderObject, "OnWillRenderObject"); }
void RenderEvents::PreRender(GameObject& o) { CallAll(o, &Behaviour::OnPreRender, "OnPreRender"); }
void RenderEvents::PostRender(GameObject& o) { CallAll(o, &Behaviour::OnPostRender, "OnPostRender"); }

}  // namespace engine
