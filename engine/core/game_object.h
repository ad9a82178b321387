// GameObject: a named, tagged, layered node of a scene that owns its components
// and has a Transform. Also the scene-wide lookups and object copying.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class Scene;
class Transform;
struct Vector3;
struct Quaternion;

class GameObject final : public Object {
 public:
  // Creates an empty object (with a Transform) in the scene being built, or
  // the active scene. The scene owns it.
  static GameObject* Create(std::string name = "GameObject");

  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";

  // Layer index 0..31 (names in LayerMask). A change reaches physics at its next step.
  int layer() const { return layer_; }
  void SetLayer(int layer);
  // By name ("IgnoreCollision"); an unknown name logs an error and changes nothing.
  void SetLayer(std::string_view layerName);

  Transform* transform() const { return transform_; }
  Scene* scene() const { return scene_; }

  bool activeSelf() const { return activeSelf_; }
  // Active itself and every parent active.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Activating calls Awake (first time), OnEnable and queues Start for the
  // object's and its children's behaviours; deactivating calls OnDisable and
  // ends their routines.
  void SetActive(bool active);

  bool CompareTag(std::string_view t) const { return tag == t; }

  // Adds a component of type T (copy-constructible: objects are copied with
  // all their state). In a live scene, Awake and OnEnable run at once and
  // Start before its first update; in a scene being built, when it goes live.
  template <class T> T* AddComponent();

  // First component of type T on this object, or null.
  template <class T> T* GetComponent() const;
  template <class T> std::vector<T*> GetComponents() const;
  // This object first, then its children depth first in hierarchy order.
  // Inactive objects are skipped unless includeInactive.
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // This object first, then each parent up to the root.
  template <class T> T* GetComponentInParent() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Counts changes to any object tree: components added or removed, objects
  // reparented, copied or destroyed (not switched on or off). What was found
  // below an object, inactive ones included, is still right while this stays
  // the same.
  static std::uint64_t treeVersion() { return treeVersion_; }

  // Scene-wide lookups over the active scene and the objects kept across
  // loads; only objects active in the hierarchy are found (unless
  // includeInactive, for tools and tests). `Find` takes a name or a path
  // "Parent/Child".
  static GameObject* Find(std::string_view nameOrPath, bool includeInactive = false);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

 private:
  friend class Scene;
  friend class Runtime;
  friend class Transform;
  friend class Cloning;
  explicit GameObject(std::string name);
  void Attach(Component* component, Component::Cloner cloner);

  static int ChildCount(const GameObject* object);
  static GameObject* ChildAt(const GameObject* object, int index);
  static GameObject* ParentOf(const GameObject* object);
  template <class T>
  static void Collect(const GameObject* object, bool includeInactive, bool firstOnly,
                      std::vector<T*>& out);

  // The last few GetComponent answers (found or not) by type; forgotten
  // whenever a component joins or leaves.
  struct Lookup {
    const std::type_info* type = nullptr;
    void* found = nullptr;  // the T* found, for the type above
  };
  static constexpr size_t kLookups = 4;
  void ForgetLookups() const {
    lookups_ = {};
    ++treeVersion_;
  }
  static inline std::uint64_t treeVersion_ = 0;
  // Recomputes the cached hierarchy state of this object and those below it.
  void RefreshActiveInHierarchy();

  Scene* scene_ = nullptr;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  mutable std::array<Lookup, kLookups> lookups_{};
  mutable std::uint8_t nextLookup_ = 0;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;  // activeSelf_ here and in every parent, kept up to date
  bool destroyQueued_ = false;
};

// Scene-wide lookups of components (active objects only unless includeInactive).
template <class T> T* FindObjectOfType(bool includeInactive = false);
template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false);

// Destroys an object (with its children) or a component at the end of this
// frame, or at the end of the first frame `delay` scaled seconds from now.
void Destroy(Object* object, float delay = 0.0f);
// Keeps a root object (and its children) alive across scene loads.
void DontDestroyOnLoad(GameObject* object);

// Copies an object tree with every component's state; Refs that pointed into
// the original tree point into the copy. The copy's name gets "(Clone)". The
// copy lands in the scene being built or the active scene, under `parent`
// when given (keeping its local pose), else at the original's local pose or
// at `position`/`rotation`.
GameObject* Instantiate(const GameObject* original);
GameObject* Instantiate(const GameObject* original, Transform* parent);
GameObject* Instantiate(const GameObject* original, const Vector3& position,
                        const Quaternion& rotation);
GameObject* Instantiate(const GameObject* original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent);
// Copies the component's object and returns the copy's matching component.
template <class T> T* Instantiate(const T* component);

// ---------------------------------------------------------------------------
// Template bodies.

namespace detail {
// Calls `visit` for each object of the active scene, then of the objects kept
// across loads, in creation order, until it returns true; returns that object.
// Inactive objects are skipped unless includeInactive.
GameObject* VisitSearchable(bool includeInactive, bool (*visit)(GameObject*, void*), void* context);
template <class F>
GameObject* FindSearchable(bool includeInactive, F&& predicate) {
  return VisitSearchable(
      includeInactive,
      [](GameObject* o, void* c) { return (*static_cast<std::remove_reference_t<F>*>(c))(o); },
      &predicate);
}
}  // namespace detail

template <class T>
T* GameObject::AddComponent() {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
  static_assert(std::is_copy_constructible_v<T>,
                "components must be copy-constructible: objects are copied with their state");
  T* component = new T();
  Attach(component, [](const Component& c) -> Component* {
    return new T(static_cast<const T&>(c));
  });
  return component;
}

template <class T>
T* GameObject::GetComponent() const {
  const std::type_info* type = &typeid(T);
  for (const Lookup& l : lookups_)
    if (l.type == type) return static_cast<T*>(l.found);
  T* result = nullptr;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) {
      result = t;
      break;
    }
  lookups_[nextLookup_] = {type, result};
  nextLookup_ = std::uint8_t((nextLookup_ + 1) % kLookups);
  return result;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  std::vector<T*> out;
  Collect<T>(this, includeInactive, true, out);
  return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  Collect<T>(this, includeInactive, false, out);
  return out;
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
  T* found = nullptr;
  detail::FindSearchable(includeInactive, [&](GameObject* object) {
    found = object->GetComponent<T>();
    return found != nullptr;
  });
  return found;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  detail::FindSearchable(includeInactive, [&](GameObject* object) {
    for (const auto& c : object->components())
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return false;
  });
  return out;
}

template <class T>
T* Instantiate(const T* component) {
  if (!component) return nullptr;
  const GameObject* original = component->gameObject();
  GameObject* copy = Instantiate(original);
  if (!copy) return nullptr;
  // The same position in the component list, so a second component of the
  // same type maps onto its own copy.
  const auto& from = original->components();
  for (size_t i = 0; i < from.size(); ++i)
    if (from[i].get() == component) return dynamic_cast<T*>(copy->components()[i].get());
  return nullptr;
}

template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> std::vector<T*> Component::GetComponents() const {
  return gameObject_->GetComponents<T>();
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}

template <class T>
void GameObject::Collect(const GameObject* object, bool includeInactive, bool firstOnly,
                         std::vector<T*>& out) {
  if (!includeInactive && !object->activeInHierarchy()) return;
  for (const auto& c : object->components_)
    if (auto* t = dynamic_cast<T*>(c.get())) {
      out.push_back(t);
      if (firstOnly) return;
    }
  const int n = ChildCount(object);
  for (int i = 0; i < n; ++i) {
    Collect<T>(ChildAt(object, i), includeInactive, firstOnly, out);
    if (firstOnly && !out.empty()) return;
  }
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const GameObject* o = this; o; o = ParentOf(o))
    if (T* found = o->GetComponent<T>()) return found;
  return nullptr;
}

}  // namespace engine

#include "engine/core/transform.h"
