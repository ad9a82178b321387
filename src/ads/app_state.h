// The application going to the background and coming back, as the game's ads
// hear of it. The platform glue (a window focus listener, or a phone's
// application events) calls Notify; the ads manager listens.
#pragma once

#include <functional>
#include <string_view>

namespace engine {
class Component;
}

namespace game {

enum class AppState {
  Background = 0,
  Foreground = 1,
};

// "Background" or "Foreground".
std::string_view AppStateName(AppState state);

class AppStateEvents {
 public:
  AppStateEvents() = delete;

  // Calls `listener` on every change until `owner` is destroyed. Registering
  // an owner again replaces its listener. Main thread.
  static void Subscribe(engine::Component* owner, std::function<void(AppState)> listener);
  static void Unsubscribe(engine::Component* owner);
  // True when `owner` has a listener.
  static bool IsSubscribed(const engine::Component* owner);

  // The application's state changed. Main thread (from the frame loop's event
  // pump); repeated states are passed on as they come.
  static void Notify(AppState state);

  // Tests: forgets every listener.
  static void ResetForTests();
};

}  // namespace game
