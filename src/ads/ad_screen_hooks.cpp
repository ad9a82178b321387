// Hooks are kept with a handle to their owner, so a screen that went with its
// scene is never called.
#include "src/ads/ad_screen_hooks.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {
namespace {

template <class Fn>
struct Hook {
  // The handle tests false once the component is destroyed, which is how the functions below
  // recognise a dead hook.
  engine::Ref<engine::Component> owner;
  Fn fn;
};

std::vector<Hook<std::function<void(int)>>> gCoinTexts;
std::vector<Hook<std::function<void()>>> gRaceHome;

template <class Fn>
void Add(std::vector<Hook<Fn>>& hooks, engine::Component* owner, Fn fn) {
  // A null owner or an empty function changes nothing, so an earlier hook of that owner stays.
  if (!owner || !fn) return;
  // The owner's old hook goes before the new one is appended, so registering again also moves it
  // to the back, where GoToRaceHome picks.
  std::erase_if(hooks, [owner](const Hook<Fn>& h) { return !h.owner || h.owner.get() == owner; });
  hooks.push_back({owner, std::move(fn)});
}

template <class Fn>
void DropDead(std::vector<Hook<Fn>>& hooks) {
  std::erase_if(hooks, [](const Hook<Fn>& h) { return !h.owner; });
}

}  // namespace

void AdScreenHooks::RegisterMenuCoinTexts(engine::Component* owner,
                                          std::function<void(int coins)> show) {
  Add(gCoinTexts, owner, std::move(show));
}

void AdScreenHooks::RegisterRaceHome(engine::Component* owner, std::function<void()> goToHome) {
  Add(gRaceHome, owner, std::move(goToHome));
}

void AdScreenHooks::Unregister(engine::Component* owner) {
  std::erase_if(gCoinTexts, [owner](const auto& h) { return !h.owner || h.owner.get() == owner; });
  std::erase_if(gRaceHome, [owner](const auto& h) { return !h.owner || h.owner.get() == owner; });
}

bool AdScreenHooks::ShowMenuCoins(int coins) {
  DropDead(gCoinTexts);
  // A copy: a hook may register or unregister while it runs.
  const auto hooks = gCoinTexts;
  // The owner is tested again because an earlier hook in this loop may have destroyed a later
  // one's owner.
  for (const auto& h : hooks)
    if (h.owner) h.fn(coins);
  return !hooks.empty();
}

bool AdScreenHooks::GoToRaceHome() {
  DropDead(gRaceHome);
  if (gRaceHome.empty()) return false;
  // Copied out of the list, since the call may unregister its own hook and destroy the stored
  // function while it runs.
  const auto fn = gRaceHome.back().fn;
  fn();
  return true;
}

void AdScreenHooks::ResetForTests() {
  gCoinTexts.clear();
  gRaceHome.clear();
}

}  // namespace game
