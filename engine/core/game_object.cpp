// GameObject: creation, activation, layers, scene-wide lookups, destruction
// requests and the deep copy behind Instantiate.
#include "engine/core/game_object.h"

#include <cassert>

#include "engine/core/layer_mask.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"

namespace engine {

GameObject::GameObject(std::string objectName) : name(std::move(objectName)) {
  auto* t = new Transform();
  t->gameObject_ = this;
  t->cloner_ = [](const Component& c) -> Component* {
    return new Transform(static_cast<const Transform&>(c));
  };
  transform_ = t;
  components_.emplace_back(t);
}

GameObject::~GameObject() = default;

// These three give the header's templates a way up and down the tree, since Transform is only
// forward declared where those templates are first declared.
int GameObject::ChildCount(const GameObject* object) { return object->transform_->childCount(); }
GameObject* GameObject::ChildAt(const GameObject* object, int index) {
  return object->transform_->GetChild(index)->gameObject();
}
GameObject* GameObject::ParentOf(const GameObject* object) {
  Transform* parent = object->transform_->parent();
  return parent ? parent->gameObject() : nullptr;
}

// The scene's list owns the new object and the caller gets a plain pointer. Without a runtime the
// result is null once asserts are compiled out, so callers still have to test for it.
GameObject* GameObject::Create(std::string name) {
  Runtime* rt = Runtime::Current();
  assert(rt && "objects need a running runtime");
  if (!rt) return nullptr;
  Scene* scene = rt->creationScene();
  auto* object = new GameObject(std::move(name));
  object->scene_ = scene;
  scene->objects_.emplace_back(object);
  return object;
}

// Owner and cloner go in before the runtime is told, because OnComponentAdded may run Awake at
// once and Awake may use the owner or copy it. The cached lookups go first too: a remembered "not
// found" for this type would otherwise hide the new component.
void GameObject::Attach(Component* component, Component::Cloner cloner) {
  component->gameObject_ = this;
  component->cloner_ = cloner;
  components_.emplace_back(component);
  ForgetLookups();
  if (Runtime* rt = Runtime::Current()) rt->OnComponentAdded(component);
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer >= LayerMask::kLayerCount) {
    Log::Error("Layer " + std::to_string(layer) + " doesn't exist; '" + name +
               "' keeps its layer");
    return;
  }
  layer_ = layer;
}

void GameObject::SetLayer(std::string_view layerName) {
  int layer = LayerMask::NameToLayer(layerName);
  if (layer < 0) {
    Log::Error("No layer is named '" + std::string(layerName) + "'; '" + name +
               "' keeps its layer");
    return;
  }
  SetLayer(layer);
}


// Works from the top down: each object reads its parent's cached flag, so the parent's must
// already be right when this starts. An object with activeSelf_ true under an inactive parent gets
// false, and so does everything below it.
void GameObject::RefreshActiveInHierarchy() {
  const Transform* parent = transform_->parent();
  activeInHierarchy_ = activeSelf_ && (!parent || parent->gameObject()->activeInHierarchy_);
  const int n = transform_->childCount();
  for (int i = 0; i < n; ++i) transform_->GetChild(i)->gameObject()->RefreshActiveInHierarchy();
}

// Callbacks follow the hierarchy state, not the object's own flag. Switching on a child of an
// inactive parent stores the flag, but the state stays false before and after, so the runtime
// hears nothing until the parent is switched on.
void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  bool wasActive = activeInHierarchy();
  activeSelf_ = active;
  RefreshActiveInHierarchy();
  bool nowActive = activeInHierarchy();
  if (wasActive != nowActive)
    if (Runtime* rt = Runtime::Current()) rt->OnActivationChanged(this, nowActive);
}

namespace detail {
GameObject* VisitSearchable(bool includeInactive, bool (*visit)(GameObject*, void*),
                            void* context) {
  Runtime* rt = Runtime::Current();
  if (!rt) return nullptr;
  for (Scene* scene : {rt->activeScene(), rt->persistentScene()}) {
    // By index: a visit may create objects (they are seen too).
    const auto& objects = scene->objects();
    for (size_t i = 0; i < objects.size(); ++i) {
      GameObject* o = objects[i].get();
      if ((includeInactive || o->activeInHierarchy()) && visit(o, context)) return o;
    }
  }
  return nullptr;
}
}  // namespace detail

// Empty pieces are dropped, so "/A//B/" searches like "A/B", and "" or "/" finds nothing. The
// first name need not be a root: "B/C" also matches a C under B under A.
GameObject* GameObject::Find(std::string_view path, bool includeInactive) {
  // "A/B/C": an object named C whose parent is B whose parent is A.
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    if (slash > start) parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  if (parts.empty()) return nullptr;
  return detail::FindSearchable(includeInactive, [&](GameObject* o) {
    if (o->name != parts.back()) return false;
    const Transform* t = o->transform_;
    // Compares the remaining names from right to left while climbing. For "A/B/C", i = 1 checks
    // the parent against B and i = 0 the grandparent against A. A single name starts at -1 and
    // skips the loop, which is why the size is cast to int before subtracting.
    for (int i = int(parts.size()) - 2; i >= 0; --i) {
      t = t->parent();
      if (!t || t->gameObject()->name != parts[size_t(i)]) return false;
    }
    return true;
  });
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  return detail::FindSearchable(false, [&](GameObject* o) { return o->tag == tag; });
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  // The predicate returns false even on a match, so that the walk goes on to the end instead of
  // stopping at the first object.
  detail::FindSearchable(false, [&](GameObject* o) {
    if (o->tag == tag) out.push_back(o);
    return false;
  });
  return out;
}

void Destroy(Object* object, float delay) {
  if (!object) return;
  if (Runtime* rt = Runtime::Current()) rt->QueueDestroy(object, delay);
}

void DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  if (Runtime* rt = Runtime::Current()) rt->MakePersistent(object);
}

// --- Copying -------------------------------------------------------------------

class Cloning {
 public:
  // Copies one object and then, by recursion, its children, noting original and copy of every
  // object, transform and component in `fixups` for the later retargeting. No lifecycle callback
  // is requested here: Attach is bypassed because it would tell the runtime about components of a
  // half-built tree.
  static GameObject* Copy(const GameObject* source, Transform* parent,
                          detail::CopyFixups& fixups) {
    GameObject* copy = GameObject::Create(source->name);
    copy->tag = source->tag;
    copy->layer_ = source->layer_;
    copy->activeSelf_ = source->activeSelf_;
    fixups.copies[source] = copy;
    fixups.copies[source->transform_] = copy->transform_;
    Transform* t = copy->transform_;
    t->localPosition_ = source->transform_->localPosition_;
    t->localRotation_ = source->transform_->localRotation_;
    t->localScale_ = source->transform_->localScale_;
    if (parent) {
      t->parent_ = parent;
      parent->children_.push_back(t);
    }
    // Starts at 1 because entry 0 is the Transform the constructor made; its pose was copied
    // above.
    for (size_t i = 1; i < source->components_.size(); ++i) {
      const Component* original = source->components_[i].get();
      Component* c = original->cloner_(*original);
      // Component's copy constructor leaves owner and cloner null, so both must be set here.
      // Without the cloner, a copy of this copy would call a null function pointer.
      c->gameObject_ = copy;
      c->cloner_ = original->cloner_;
      copy->components_.emplace_back(c);
      copy->ForgetLookups();
      fixups.copies[original] = c;
    }
    for (Transform* child : source->transform_->children_) Copy(child->gameObject(), t, fixups);
    return copy;
  }

  // The copies' parents were set directly: their hierarchy state follows.
  static void RefreshActive(GameObject* root) { root->RefreshActiveInHierarchy(); }

  // Only a live scene and an active root get callbacks now. The runtime pointer needs no test, as
  // InstantiateImpl has already returned when there is none.
  static void Wake(GameObject* root) {
    Runtime* rt = Runtime::Current();
    if (root->scene_ && root->scene_->isLive() && root->activeInHierarchy())
      rt->OnActivationChanged(root, true);
  }
};

GameObject* InstantiateImpl(const GameObject* original, Transform* parent, const Vector3* position,
                            const Quaternion* rotation) {
  if (!original || original->IsDestroyed()) {
    Log::Error("Instantiate was given an empty object to copy");
    return nullptr;
  }
  Runtime* rt = Runtime::Current();
  if (!rt) return nullptr;
  // Under a parent, the copy belongs to the parent's scene, whichever scene is being built.
  Scene* target = parent ? parent->gameObject()->scene() : rt->creationScene();

  detail::CopyFixups fixups;
  GameObject* root = nullptr;
  {
    Runtime::CreationScope scope(*rt, target);
    detail::ActiveCopyFixups() = &fixups;
    // Copied without its parent even when one is given. The parent is joined further down, so
    // copying an object into its own subtree doesn't add to a child list that the recursion is
    // still walking.
    root = Cloning::Copy(original, nullptr, fixups);
    Cloning::RefreshActive(root);
    detail::ActiveCopyFixups() = nullptr;
  }
  // Waits for the whole tree, since a reference may point to an object copied after its holder.
  for (RefBase* ref : fixups.refs) ref->RetargetToCopy(fixups);

  root->name += "(Clone)";
  Transform* t = root->transform();
  if (!parent && original->transform()->parent()) {
    // A copy of a child starts as a root where the original stands.
    t->SetPositionAndRotation(original->transform()->position(),
                              original->transform()->rotation());
  }
  // Parent first, then position and rotation, because those two are in world space. With a plain
  // parent at x = 10 and a position of x = 3, this order leaves the copy at 3; the other way
  // round, 3 would be kept as the local value and the copy would stand at 13.
  if (parent) t->SetParent(parent, false);
  if (position) t->SetPosition(*position);
  if (rotation) t->SetRotation(*rotation);
  // Comes last, so that Awake and OnEnable see the final name, parent, pose and references.
  Cloning::Wake(root);
  return root;
}

GameObject* Instantiate(const GameObject* original) {
  return InstantiateImpl(original, nullptr, nullptr, nullptr);
}
GameObject* Instantiate(const GameObject* original, Transform* parent) {
  return InstantiateImpl(original, parent, nullptr, nullptr);
}
GameObject* Instantiate(const GameObject* original, const Vector3& position,
                        const Quaternion& rotation) {
  return InstantiateImpl(original, nullptr, &position, &rotation);
}
GameObject* Instantiate(const GameObject* original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent) {
  return InstantiateImpl(original, parent, &position, &rotation);
}

}  // namespace engine
