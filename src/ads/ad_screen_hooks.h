// The screens a paid rewarded video reaches: the main menu's coin texts and
// the race's way home. Those screens register here when they are created; the
// ads manager calls whichever are alive. Main thread only.
#pragma once

#include <functional>

namespace engine {
class Component;
}

namespace game {

class AdScreenHooks {
 public:
  AdScreenHooks() = delete;

  // The main menu's coin texts: `show` sets them to the wallet's new total.
  // `owner` is the menu component; once it is destroyed the hook is dropped.
  // Registering an owner again replaces its hook.
  static void RegisterMenuCoinTexts(engine::Component* owner, std::function<void(int coins)> show);
  // The race screen's GoToHome (the skip-level reward leaves the race through
  // it). Same rules as above.
  static void RegisterRaceHome(engine::Component* owner, std::function<void()> goToHome);
  // Drops every hook `owner` registered (its OnDestroy may call it; not required).
  static void Unregister(engine::Component* owner);

  // Called by the ads manager: sets every live menu's coin texts; false when
  // none is registered.
  static bool ShowMenuCoins(int coins);
  // Called by the ads manager: the live race screen goes home; false when
  // there is none (the newest registration wins when several are alive).
  static bool GoToRaceHome();

  // Tests: forgets every hook.
  static void ResetForTests();
};

}  // namespace game
