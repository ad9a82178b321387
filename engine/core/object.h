// Base of everything that lives in a scene (game objects and components), and
// `Ref`, the handle that reads as empty once its object has been destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

namespace engine {

class Object;

// Shared between an object and every Ref to it; `object` becomes null when the
// object is destroyed, so no Ref ever dangles.
struct LifeToken {
  Object* object = nullptr;
};

class RefBase;

namespace detail {
// While an object tree is being copied, every Ref copied along with it is
// tracked here, so that once all copies exist the Refs that point into the
// original tree can be pointed at the corresponding copies.
struct CopyFixups {
  std::unordered_set<RefBase*> refs;
  std::unordered_map<const Object*, Object*> copies;  // original -> copy
};
CopyFixups*& ActiveCopyFixups();
}  // namespace detail

class Object {
 public:
  virtual ~Object();

  // A number unique to this object for the whole run (copies get new ones).
  int GetInstanceID() const { return instanceId_; }

  // Destroyed objects read as empty through every Ref. True from the moment
  // the destruction actually happens (end of frame), not when it is requested.
  bool IsDestroyed() const { return life_->object == nullptr; }

  const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }

  // Objects (game objects, components, ...) alive in the process right now:
  // a count that keeps growing from one scene to the next is a leak.
  static long liveCount();

 protected:
  Object();
  // A copy is a new object: new id, new life token.
  Object(const Object&);
  Object& operator=(const Object&) = delete;

  // Called by the owner just before the memory goes: empties every Ref.
  void MarkDestroyed() { life_->object = nullptr; }
  friend class Scene;
  friend class GameObject;

 private:
  int instanceId_;
  std::shared_ptr<LifeToken> life_;
};

// Type-independent part of Ref (the copy fix-up works on it).
class RefBase {
 public:
  RefBase() = default;
  explicit RefBase(Object* object) : token_(object ? object->lifeToken() : nullptr) {}
  RefBase(const RefBase& other) : token_(other.token_) { Track(); }
  RefBase(RefBase&& other) noexcept : token_(std::move(other.token_)) { Track(); }
  RefBase& operator=(const RefBase& other) {
    token_ = other.token_;
    Track();
    return *this;
  }
  RefBase& operator=(RefBase&& other) noexcept {
    token_ = std::move(other.token_);
    Track();
    return *this;
  }
  ~RefBase() {
    if (auto* fixups = detail::ActiveCopyFixups()) fixups->refs.erase(this);
  }

  // The object, or null when empty or destroyed.
  Object* object() const { return token_ ? token_->object : nullptr; }
  explicit operator bool() const { return object() != nullptr; }
  void Reset() { token_.reset(); }

  // Points this Ref at the copy of its target, when the target was copied.
  void RetargetToCopy(const detail::CopyFixups& fixups);

 private:
  void Track() {
    if (auto* fixups = detail::ActiveCopyFixups()) fixups->refs.insert(this);
  }
  std::shared_ptr<LifeToken> token_;
};

// A non-owning reference kept across frames: reads as null once the object is
// destroyed. Copying an object tree remaps Refs that point inside the tree.
template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : RefBase(AsObject(object)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : RefBase(other) {}

  Ref& operator=(T* object) {
    *this = Ref(object);
    return *this;
  }
  Ref& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }

  T* get() const { return static_cast<T*>(object()); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  operator T*() const { return get(); }

 private:
  static Object* AsObject(T* object) { return object; }
};

}  // namespace engine
