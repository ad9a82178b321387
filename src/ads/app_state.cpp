// Application-state listeners, held with a handle to their owner.
#include "src/ads/app_state.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {
namespace {

// Keeps one program-wide list of callbacks, each tied to a component, and passes state changes to
// them in the order they subscribed. Entries whose owner is gone are swept out by Unsubscribe and
// Notify, so a destroyed component need not unsubscribe. The list has no lock, so every call must
// come from the same thread.
struct Listener {
  engine::Ref<engine::Component> owner;
  std::function<void(AppState)> fn;
};
std::vector<Listener> gListeners;

}  // namespace

std::string_view AppStateName(AppState state) {
  switch (state) {
    case AppState::Background:
      return "Background";
    case AppState::Foreground:
      return "Foreground";
  }
  return "";
}

void AppStateEvents::Subscribe(engine::Component* owner, std::function<void(AppState)> listener) {
  if (!owner || !listener) return;
  // Keeps one entry per owner; subscribing again also moves the owner to the end of the calling
  // order.
  Unsubscribe(owner);
  gListeners.push_back({owner, std::move(listener)});
}

void AppStateEvents::Unsubscribe(engine::Component* owner) {
  std::erase_if(gListeners,
                [owner](const Listener& l) { return !l.owner || l.owner.get() == owner; });
}

bool AppStateEvents::IsSubscribed(const engine::Component* owner) {
  return std::any_of(gListeners.begin(), gListeners.end(),
                     [owner](const Listener& l) { return l.owner && l.owner.get() == owner; });
}

void AppStateEvents::Notify(AppState state) {
  std::erase_if(gListeners, [](const Listener& l) { return !l.owner; });
  // Walks a copy, since a listener may subscribe or unsubscribe and so change gListeners under the
  // loop. One added meanwhile first hears the next change; one removed is still called this time
  // while its owner lives.
  const auto listeners = gListeners;
  for (const auto& l : listeners)
    if (l.owner) l.fn(state);
}

void AppStateEvents::ResetForTests() { gListeners.clear(); }

}  // namespace game
