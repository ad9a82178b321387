// Components: what game objects are made of. `Behaviour` adds the enabled flag,
// the lifecycle callbacks the frame loop calls, timed calls and routines.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
class Runtime;

class Behaviour;

class Component : public Object {
 public:
  ~Component() override;

  // The object this component sits on; never null for a live component.
  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  // The object's name and tag.
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  // Same as the object's lookups.
  template <class T> T* GetComponent() const;
  template <class T> std::vector<T*> GetComponents() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;

  // This component as a Behaviour, or null; cheaper than a dynamic cast.
  Behaviour* asBehaviour();

 protected:
  Component() = default;
  // Copies carry the configuration, never the identity or the owner.
  Component(const Component& other) : Object(other) {}
  bool isBehaviour_ = false;  // set by Behaviour's constructors

 private:
  friend class GameObject;
  friend class Runtime;
  friend class Cloning;
  using Cloner = Component* (*)(const Component&);
  GameObject* gameObject_ = nullptr;
  Cloner cloner_ = nullptr;   // copies this component with its concrete type
  bool awoken_ = false;
};

class Behaviour : public Component {
 public:
  ~Behaviour() override;

  bool enabled() const { return enabled_; }
  // Enabling calls OnEnable (and queues Start) when the object is active;
  // disabling calls OnDisable. Routines keep running while disabled.
  void SetEnabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;

  // Timed calls: a named member of this behaviour called after `delay` scaled
  // seconds, or repeatedly every `interval` seconds after a first `delay`.
  // They keep running while the behaviour is disabled or its object inactive,
  // and end when it is destroyed. An interval of 0 or less is refused.
  template <class T>
  void Invoke(std::string name, void (T::*method)(), float delay) {
    ScheduleCall(std::move(name), [this, method] { (static_cast<T*>(this)->*method)(); }, delay,
                 0.0f);
  }
  template <class T>
  void InvokeRepeating(std::string name, void (T::*method)(), float delay, float interval);
  // Cancels every pending call of this behaviour, or those with `name`.
  void CancelInvoke();
  void CancelInvoke(std::string_view name);
  bool IsInvoking() const;
  bool IsInvoking(std::string_view name) const;

  // Starts a routine now (it runs until its first wait). Refused, with a log
  // line, while the object is inactive. `name` lets StopRoutine(name) find it.
  RoutineHandle StartRoutine(Routine routine, std::string name = {});
  void StopRoutine(RoutineHandle handle);
  void StopRoutine(std::string_view name);
  void StopAllRoutines();
  // Routines of this behaviour still running (started and not ended).
  int runningRoutineCount() const;

 protected:
  Behaviour() { isBehaviour_ = true; }
  Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) { isBehaviour_ = true; }

  // Lifecycle, in the order the frame loop calls them (see runtime.h).
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The frame callbacks' empty defaults note that they ran, and the frame
  // loop then stops calling them: an override must not call these.
  virtual void FixedUpdate() { defaults_ |= kDefaultFixedUpdate; }
  virtual void Update() { defaults_ |= kDefaultUpdate; }
  virtual void LateUpdate() { defaults_ |= kDefaultLateUpdate; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Physics events, delivered after each physics step.
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}

  // Rendering: before a camera draws this object's renderer, around each
  // camera's drawing, and the immediate-mode label pass.
  virtual void OnWillRenderObject() {}
  virtual void OnPreRender() {}
  virtual void OnPostRender() {}
  virtual void OnGUI() { defaults_ |= kDefaultGUI; }

 private:
  friend class Runtime;
  friend class GameObject;
  friend class PhysicsEvents;
  friend class RenderEvents;
  void ScheduleCall(std::string name, std::function<void()> call, float delay, float interval);

  // Frame callbacks left to the defaults, as found when those ran.
  enum : std::uint8_t {
    kDefaultFixedUpdate = 1,
    kDefaultUpdate = 2,
    kDefaultLateUpdate = 4,
    kDefaultGUI = 8,
  };
  std::uint8_t defaults_ = 0;
  bool enabled_ = true;
  bool onEnableCalled_ = false;   // OnEnable ran without a matching OnDisable
  bool started_ = false;
  bool startQueued_ = false;
  bool registered_ = false;       // in the frame loop's list
};

inline Behaviour* Component::asBehaviour() { return isBehaviour_ ? static_cast<Behaviour*>(this) : nullptr; }

template <class T>
void Behaviour::InvokeRepeating(std::string name, void (T::*method)(), float delay,
                                float interval) {
  if (interval <= 0.0f) {
    ScheduleCall(std::move(name), nullptr, delay, interval);  // logs the refusal
    return;
  }
  ScheduleCall(std::move(name), [this, method] { (static_cast<T*>(this)->*method)(); }, delay,
               interval);
}

}  // namespace engine

// The lookups above are defined with GameObject.
#include "engine/core/game_object.h"
