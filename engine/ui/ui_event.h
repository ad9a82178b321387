// Handlers of a widget (a button's click, a slider's new value): a list of
// calls made in the order they were added. A handler bound to a component
// through AddListener(target, &T::Method) is skipped once that component is
// destroyed, and follows the copy when the widget's object tree is copied.
// A handler that throws is logged and the others still run.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"

namespace engine {

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  // Adds a call; returns an id for RemoveListener.
  int AddListener(Listener listener) {
    listeners_.push_back({nextId_, std::move(listener)});
    return nextId_++;
  }
  // A member of a component (or any object), called while it exists.
  template <class T>
  int AddListener(T* target, void (T::*method)(Args...)) {
    if constexpr (std::is_base_of_v<Object, T>) {
      Ref<T> ref(target);
      return AddListener([ref, method](Args... args) {
        if (T* t = ref.get()) (t->*method)(args...);
      });
    } else {
      return AddListener([target, method](Args... args) { (target->*method)(args...); });
    }
  }
  // A member taking one fixed argument (a mode name, a scene name, an index),
  // as menus bind their buttons.
  template <class T, class A, class V>
  int AddListener(T* target, void (T::*method)(A), V argument) {
    using Stored = std::decay_t<A>;
    Stored value(std::move(argument));
    if constexpr (std::is_base_of_v<Object, T>) {
      Ref<T> ref(target);
      return AddListener([ref, method, value](Args...) {
        if (T* t = ref.get()) (t->*method)(value);
      });
    } else {
      return AddListener([target, method, value](Args...) { (target->*method)(value); });
    }
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return int(listeners_.size()); }

  // Calls every handler with `args`.
  void Invoke(Args... args) const {
    const auto copy = listeners_;  // a handler may add or remove handlers
    for (const Entry& e : copy) {
      try {
        if (e.call) e.call(args...);
      } catch (const std::exception& ex) {
        Log::Error(std::string("A widget handler failed: ") + ex.what());
      } catch (...) {
        Log::Error("A widget handler failed");
      }
    }
  }

 private:
  struct Entry {
    int id;
    Listener call;
  };
  std::vector<Entry> listeners_;
  int nextId_ = 1;
};

}  // namespace engine
