// Calling the protected render callbacks of behaviours.
#include "engine/render/render_events.h"

#include <exception>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// The callbacks are protected members of Behaviour; a pointer to member taken
// through a derived class reaches them without widening Behaviour's interface.
struct Access : Behaviour {
  using Callback = void (Behaviour::*)();
  static Callback WillRender() { return &Access::OnWillRenderObject; }
  static Callback Pre() { return &Access::OnPreRender; }
  static Callback Post() { return &Access::OnPostRender; }
  static Callback Gui() { return &Access::OnGUI; }
};

void Call(Behaviour& b, Access::Callback callback, const char* what) {
  try {
    (b.*callback)();
  } catch (const std::exception& e) {
    Log::Error(std::string(what) + " of '" + b.name() + "' failed: " + e.what());
  } catch (...) {
    Log::Error(std::string(what) + " of '" + b.name() + "' failed");
  }
}

void CallAll(GameObject& object, Access::Callback callback, const char* what) {
  std::vector<Behaviour*> list;
  for (const auto& c : object.components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->isActiveAndEnabled()) list.push_back(b);
  for (Behaviour* b : list) Call(*b, callback, what);
}

}  // namespace

void RenderEvents::WillRenderObject(Behaviour& b) { Call(b, Access::WillRender(), "OnWillRenderObject"); }
void RenderEvents::PreRender(Behaviour& b) { Call(b, Access::Pre(), "OnPreRender"); }
void RenderEvents::PostRender(Behaviour& b) { Call(b, Access::Post(), "OnPostRender"); }
void RenderEvents::GUI(Behaviour& b) { Call(b, Access::Gui(), "OnGUI"); }
void RenderEvents::WillRenderObject(GameObject& o) { CallAll(o, Access::WillRender(), "OnWillRenderObject"); }
void RenderEvents::PreRender(GameObject& o) { CallAll(o, Access::Pre(), "OnPreRender"); }
void RenderEvents::PostRender(GameObject& o) { CallAll(o, Access::Post(), "OnPostRender"); }

}  // namespace engine
