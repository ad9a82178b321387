// The frame loop, object lifecycles, deferred destruction and scene loading
// (routines and timed calls are in runtime_schedule.cpp). See runtime.h for the order of a frame.
#include "engine/core/runtime.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cassert>
#include <exception>
#include <unordered_set>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime_internal.h"
#include "engine/core/transform.h"

namespace engine {

using detail::FindScene;
using detail::Guarded;
using detail::kClockSlack;
using detail::SceneRegistry;

namespace {

// Drives one engine instance: Tick advances the clock, then runs starts, physics steps, updates,
// routines, timed calls, rendering, destruction and scene changes in a fixed order. Behaviours
// enter behaviours_ in Awaken and pendingStart_ in EnableBehaviour, and get their frame callbacks
// once RunStarts has started them. Destruction nulls their slots in both lists instead of erasing
// them, so index-based walks keep their place until CompactBehaviours closes the gaps. A scene's
// live_ flag decides whether its objects get lifecycle callbacks, which lets a scene be built
// quietly and then woken as a whole by ActivateScene.
Runtime* current = nullptr;

// Pre-order walk of an object tree.
template <class F>
void WalkTree(GameObject* object, F&& fn) {
  fn(object);
  Transform* t = object->transform();
  for (int i = 0; i < t->childCount(); ++i) WalkTree(t->GetChild(i)->gameObject(), fn);
}

}  // namespace

// A queued destruction. It holds the life token, not the object, because the target may be freed
// by other means before its turn comes.
struct Runtime::PendingDestroy {
  std::shared_ptr<LifeToken> life;
  double due;
};

// The single outstanding scene request. buildIndex must be a valid index into SceneRegistry(),
// since RunSceneLoad uses it directly.
struct Runtime::PendingLoad {
  int buildIndex;
  std::shared_ptr<AsyncOperation> async;  // null for a synchronous load
};

// ---------------------------------------------------------------------------

Runtime::Runtime() {
  assert(current == nullptr && "only one Runtime at a time");
  current = this;
  active_ = std::make_unique<Scene>("Untitled", -1);
  active_->live_ = true;
  persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
  persistent_->live_ = true;
  // Not marked live, unlike the two scenes above, so the activation hooks return early for its
  // objects and DestroyScene runs no callbacks on them.
  templates_ = std::make_unique<Scene>("Templates", -1);
}

Runtime::~Runtime() {
  // The scenes go while `current` still points here, so OnDisable and OnDestroy callbacks can
  // still reach the runtime. Routine frames that remain are destroyed afterwards.
  DestroyScene(active_);
  DestroyScene(persistent_);
  DestroyScene(staged_);
  DestroyScene(templates_);
  for (auto& r : routines_) r->DestroyFrames();
  routines_.clear();
  calls_.clear();
  if (current == this) current = nullptr;
}

Runtime* Runtime::Current() { return current; }

// Systems are borrowed pointers, held once each; registration order is the order in which their
// hooks run.
void Runtime::AddSystem(System* system) {
  if (std::find(systems_.begin(), systems_.end(), system) == systems_.end())
    systems_.push_back(system);
}

void Runtime::RemoveSystem(System* system) {
  systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

// The innermost open CreationScope wins; with none open the answer is the active scene.
Scene* Runtime::creationScene() const {
  return creationStack_.empty() ? active_.get() : creationStack_.back();
}

Runtime::CreationScope::CreationScope(Runtime& runtime, Scene* scene) : runtime_(runtime) {
  runtime_.creationStack_.push_back(scene);
}
// Pops whatever is on top, so scopes must end in the reverse order of their construction, as block
// locals do.
Runtime::CreationScope::~CreationScope() { runtime_.creationStack_.pop_back(); }

// Only records the request. Tick doesn't look at it, so the frame in progress runs to its end.
void Runtime::RequestQuit(int exitCode) {
  quitRequested_ = true;
  exitCode_ = exitCode;
}

// --- The frame ---------------------------------------------------------------

void Runtime::Tick(double realSeconds) {
  Clock& c = clock_;
  if (realSeconds < 0) realSeconds = 0;
  c.frameCount++;
  c.realtime += realSeconds;
  // With a limit of 0.1 and a time scale of 0.5, a 2 second stall adds 2 to realtime, 0.1 to
  // unscaledTime and 0.05 to time.
  c.unscaledDeltaTime = float(std::min(realSeconds, double(c.maximumDeltaTime)));
  c.deltaTime = c.unscaledDeltaTime * c.timeScale;
  c.unscaledTime += c.unscaledDeltaTime;
  c.time += c.deltaTime;

  // Walks a copy so that a hook may add or remove systems. One removed during the loop is still
  // called in that pass and has to stay alive until then.
  for (System* s : std::vector<System*>(systems_)) s->BeginFrame();
  // Runs before physics and updates, so a behaviour's Start precedes its first FixedUpdate and
  // Update. One enabled during Update waits for the next frame.
  RunStarts();
  RunFixedSteps();
  ForEachUpdatable(Behaviour::kDefaultUpdate, [](Behaviour& b) { Guarded(&b, "Update", [&] { b.Update(); }); });
  ResumeRoutines(RoutineWait::Kind::NextFrame);
  RunTimedCalls();
  ForEachUpdatable(Behaviour::kDefaultLateUpdate,
                   [](Behaviour& b) { Guarded(&b, "LateUpdate", [&] { b.LateUpdate(); }); });
  for (System* s : std::vector<System*>(systems_)) s->Render();
  ResumeRoutines(RoutineWait::Kind::EndOfFrame);
  // Queued destruction waits until rendering and end-of-frame routines are done. Compaction
  // follows both it and the scene load, since either can leave null slots.
  RunDestroys(false);
  RunSceneLoad();
  CompactBehaviours();
  for (System* s : std::vector<System*>(systems_)) s->EndFrame();
}

void Runtime::RunStarts() {
  while (!pendingStart_.empty()) {
    std::vector<Behaviour*> batch;
    // Start may enable other behaviours, which pushes into pendingStart_. Swapping the queue out
    // keeps this iteration valid, and the outer loop starts the newcomers in the same frame.
    batch.swap(pendingStart_);
    for (Behaviour* b : batch) {
      if (!b) continue;  // destroyed while queued
      // Cleared before the check below, so that a behaviour skipped as inactive can be queued
      // again by EnableBehaviour.
      b->startQueued_ = false;
      if (b->started_ || !b->isActiveAndEnabled()) continue;  // queued again when enabled
      // Set before the call, so a Start that disables and re-enables its own behaviour doesn't
      // queue it a second time.
      b->started_ = true;
      Guarded(b, "Start", [&] { b->Start(); });
    }
  }
}

void Runtime::RunFixedSteps() {
  Clock& c = clock_;
  // With fixedDeltaTime 0.02, fixedTime 1.00 and time 1.05, steps run to 1.02 and 1.04 and the
  // rest carries over to later frames. The slack admits a step that rounding left just short.
  // fixedDeltaTime must be positive for the loop to end.
  while (c.fixedTime + c.fixedDeltaTime <= c.time + kClockSlack) {
    c.fixedTime += c.fixedDeltaTime;
    c.inFixedStep = true;
    ForEachUpdatable(Behaviour::kDefaultFixedUpdate,
                     [](Behaviour& b) { Guarded(&b, "FixedUpdate", [&] { b.FixedUpdate(); }); });
    for (System* s : std::vector<System*>(systems_)) s->FixedStep(c.fixedDeltaTime);
    ResumeRoutines(RoutineWait::Kind::FixedStep);
    c.inFixedStep = false;
  }
}

template <class F>
void Runtime::ForEachUpdatable(std::uint8_t skip, F&& fn) {
  // Behaviours added during the walk are not started yet, so the walk may
  // stop at the size it began with.
  const size_t n = behaviours_.size();
  // Access by index tolerates the vector reallocating when a callback adds behaviours.
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (b && !(b->defaults_ & skip) && b->started_ && b->isActiveAndEnabled()) fn(*b);
  }
}

void Runtime::ForEachLiveBehaviour(const std::function<void(Behaviour&)>& fn) {
  // A mask of 0 matches no bit in defaults_, so started, active and enabled behaviours are visited
  // whichever bits they carry.
  ForEachUpdatable(0, fn);
}

// --- Lifecycle -----------------------------------------------------------------

void Runtime::Awaken(Component* component) {
  if (component->awoken_) return;
  // Set before Awake, so a callback that leads back here for the same component does nothing.
  // Registration comes before Awake too, which makes the order of waking the update order.
  component->awoken_ = true;
  if (auto* b = dynamic_cast<Behaviour*>(component)) {
    if (!b->registered_) {
      b->registered_ = true;
      behaviours_.push_back(b);
    }
    Guarded(b, "Awake", [&] { b->Awake(); });
  }
}

void Runtime::EnableBehaviour(Behaviour* b) {
  // onEnableCalled_ pairs each OnEnable with one OnDisable: repeated requests stop here until
  // DisableBehaviour clears it.
  if (b->onEnableCalled_ || !b->enabled_) return;
  b->onEnableCalled_ = true;
  Guarded(b, "OnEnable", [&] { b->OnEnable(); });
  // A behaviour whose OnEnable switched it off again is still queued; RunStarts drops it.
  if (!b->started_ && !b->startQueued_) {
    b->startQueued_ = true;
    pendingStart_.push_back(b);
  }
}

void Runtime::DisableBehaviour(Behaviour* b) {
  if (!b->onEnableCalled_) return;
  b->onEnableCalled_ = false;
  Guarded(b, "OnDisable", [&] { b->OnDisable(); });
}

void Runtime::WakeObject(GameObject* object) {
  // Awake then OnEnable, component by component, for every object of the
  // tree that is active in the hierarchy.
  if (!object->activeSelf_) return;
  // The count is fixed up front because components added by a callback are woken through
  // OnComponentAdded. The second bound in the loop covers components removed meanwhile.
  const size_t n = object->components_.size();
  for (size_t i = 0; i < n && i < object->components_.size(); ++i) {
    Component* c = object->components_[i].get();
    if (!object->activeInHierarchy()) return;  // a callback deactivated it
    Awaken(c);
    if (auto* b = dynamic_cast<Behaviour*>(c)) EnableBehaviour(b);
  }
  Transform* t = object->transform_;
  // Children follow after the parent's own components. An inactive child returns at the
  // activeSelf_ check, which leaves its whole subtree asleep.
  for (int i = 0; i < t->childCount(); ++i) WakeObject(t->GetChild(i)->gameObject());
}

void Runtime::OnComponentAdded(Component* component) {
  GameObject* object = component->gameObject();
  // In a scene that isn't live, or on an inactive object, the component stays asleep until
  // WakeObject reaches it.
  if (!object->scene_ || !object->scene_->live_ || !object->activeInHierarchy()) return;
  Awaken(component);
  if (auto* b = dynamic_cast<Behaviour*>(component)) EnableBehaviour(b);
}

void Runtime::OnActivationChanged(GameObject* root, bool nowActive) {
  if (!root->scene_ || !root->scene_->live_) return;
  if (nowActive) {
    WakeObject(root);
    return;
  }
  // Deactivated: every object below that was active in the hierarchy.
  std::vector<GameObject*> affected;
  std::function<void(GameObject*)> walk = [&](GameObject* o) {
    affected.push_back(o);
    Transform* t = o->transform_;
    for (int i = 0; i < t->childCount(); ++i) {
      GameObject* child = t->GetChild(i)->gameObject();
      if (child->activeSelf_) walk(child);
    }
  };
  walk(root);
  // The objects were collected before any callback ran, so an OnDisable that changes the hierarchy
  // doesn't alter which ones are handled.
  for (GameObject* o : affected)
    for (auto& c : o->components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
        DisableBehaviour(b);
        // Deactivating an object also ends its routines; merely disabling a behaviour, as in
        // OnEnabledChanged, leaves them alone.
        StopRoutines(b, {}, {}, true);
      }
}

void Runtime::OnEnabledChanged(Behaviour* b) {
  GameObject* object = b->gameObject();
  if (!object->scene_ || !object->scene_->live_ || !object->activeInHierarchy()) return;
  if (b->enabled_) {
    Awaken(b);
    EnableBehaviour(b);
  } else {
    DisableBehaviour(b);
  }
}

// --- Destruction -----------------------------------------------------------------

void Runtime::QueueDestroy(Object* object, float delay) {
  if (!object || object->IsDestroyed()) return;
  // Tree walks use an object's transform without a null check, so it may only go together with its
  // object.
  if (dynamic_cast<Transform*>(object)) {
    Log::Error("A Transform can't be destroyed; destroy its object instead");
    return;
  }
  // A delay of 0 or less becomes -1, which is due in the next pass. A positive one counts scaled
  // time: queued at 10 with delay 2 it falls due at 12, and it stands still while the time scale
  // is 0.
  double due = delay > 0 ? clock_.time + delay : -1.0;
  destroys_.push_back({object->lifeToken(), due});
}

void Runtime::RunDestroys(bool all) {
  // Destroying may queue more (OnDestroy destroying others): keep going until
  // nothing due is left.
  for (int guard = 0; guard < 64; ++guard) {
    // The rounds are capped at 64 so that callbacks which keep queuing destruction can't hold the
    // frame forever; what is left waits for the next call.
    std::vector<PendingDestroy> due;
    // Due entries leave destroys_ before any callback runs, because OnDestroy may push into it.
    // std::partition doesn't keep order, so don't rely on requests of one pass being handled in
    // the order they were queued.
    auto keep = std::partition(destroys_.begin(), destroys_.end(), [&](const PendingDestroy& d) {
      return !(all || d.due < 0 || d.due <= clock_.time + kClockSlack);
    });
    due.assign(std::make_move_iterator(keep), std::make_move_iterator(destroys_.end()));
    destroys_.erase(keep, destroys_.end());
    if (due.empty()) return;
    for (PendingDestroy& d : due) {
      Object* object = d.life->object;
      // Already gone, for example a child queued along with its parent, or an object queued twice.
      if (!object) continue;
      if (auto* go = dynamic_cast<GameObject*>(object))
        DestroyNow(go);
      else if (auto* c = dynamic_cast<Component*>(object))
        DestroyNow(c);
    }
  }
}

// Has to run before a behaviour is freed: routines, timed calls and both lists refer to it by raw
// pointer.
void Runtime::ForgetOwner(const Behaviour* owner) {
  StopRoutines(owner, {}, {}, true);
  CancelCalls(owner, {}, true);
  for (Behaviour*& b : pendingStart_)
    if (b == owner) b = nullptr;
  for (Behaviour*& b : behaviours_)
    if (b == owner) {
      b = nullptr;
      behavioursDirty_ = true;
    }
}

void Runtime::DestroyNow(Component* component) {
  GameObject* object = component->gameObject();
  if (auto* b = dynamic_cast<Behaviour*>(component)) {
    bool live = object->scene_ && object->scene_->live_;
    if (live) DisableBehaviour(b);
    // OnDestroy goes only to behaviours that had their Awake, and after OnDisable.
    if (live && b->awoken_) Guarded(b, "OnDestroy", [&] { b->OnDestroy(); });
    ForgetOwner(b);
  }
  auto& list = object->components_;
  // Searched for only now, because the callbacks above may have changed the component list.
  auto it = std::find_if(list.begin(), list.end(),
                         [&](const std::unique_ptr<Component>& c) { return c.get() == component; });
  if (it != list.end()) {
    (*it)->MarkDestroyed();
    list.erase(it);
    object->ForgetLookups();
  }
}

void Runtime::DestroyNow(GameObject* object) {
  if (object->IsDestroyed()) return;
  Scene* scene = object->scene_;
  bool live = scene && scene->live_;
  std::vector<GameObject*> tree;
  WalkTree(object, [&](GameObject* o) { tree.push_back(o); });

  if (live) {
    // The whole tree gets OnDisable before the first OnDestroy, so an OnDestroy callback can still
    // reach the tree's other objects in memory.
    for (GameObject* o : tree)
      for (auto& c : o->components_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) DisableBehaviour(b);
    for (GameObject* o : tree)
      for (auto& c : o->components_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get()))
          if (b->awoken_) Guarded(b, "OnDestroy", [&] { b->OnDestroy(); });
  }
  // Done after the callbacks, since those may have started routines or timed calls on behaviours
  // that are about to go.
  for (GameObject* o : tree)
    for (auto& c : o->components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) ForgetOwner(b);

  // Off the parent, then free the whole tree.
  if (Transform* parent = object->transform_->parent_) {
    auto& siblings = parent->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), object->transform_),
                   siblings.end());
    object->transform_->parent_ = nullptr;
  }
  ++GameObject::treeVersion_;
  std::unordered_set<GameObject*> doomed(tree.begin(), tree.end());
  for (GameObject* o : tree) {
    for (auto& c : o->components_) c->MarkDestroyed();
    o->MarkDestroyed();
  }
  if (scene) {
    auto& objects = scene->objects_;
    std::vector<std::unique_ptr<GameObject>> freed;
    // Stable, so the surviving objects keep their creation order.
    auto keep = std::stable_partition(objects.begin(), objects.end(),
                                      [&](const auto& o) { return !doomed.count(o.get()); });
    freed.assign(std::make_move_iterator(keep), std::make_move_iterator(objects.end()));
    objects.erase(keep, objects.end());
    // Freed here, after the scene list no longer holds them.
  }
}

void Runtime::DestroyScene(std::unique_ptr<Scene>& scene) {
  if (!scene) return;
  // Every callback first (OnDisable for all, then OnDestroy for all), then the
  // memory. The callbacks see a snapshot: objects they create go with the scene.
  std::vector<GameObject*> objects;
  for (auto& o : scene->objects_) objects.push_back(o.get());
  // Returns a copy, so that a callback may add components to the object while its behaviours are
  // being visited.
  auto behavioursOf = [](GameObject* o) {
    std::vector<Behaviour*> out;
    for (auto& c : o->components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) out.push_back(b);
    return out;
  };
  if (scene->live_) {
    for (GameObject* o : objects)
      for (Behaviour* b : behavioursOf(o)) DisableBehaviour(b);
    for (GameObject* o : objects)
      for (Behaviour* b : behavioursOf(o))
        if (b->awoken_) Guarded(b, "OnDestroy", [&] { b->OnDestroy(); });
  }
  scene->live_ = false;
  // Goes over the scene's own list rather than the snapshot, so that objects created by the
  // callbacks are forgotten and marked as well.
  for (auto& o : scene->objects_) {
    for (auto& c : o->components_) {
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) ForgetOwner(b);
      c->MarkDestroyed();
    }
    o->MarkDestroyed();
  }
  scene.reset();
}

void Runtime::CompactBehaviours() {
  // Erasing shifts the later slots, so this must not run inside a ForEachUpdatable walk. The order
  // of the remaining behaviours is kept.
  if (!behavioursDirty_) return;
  behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr),
                    behaviours_.end());
  pendingStart_.erase(std::remove(pendingStart_.begin(), pendingStart_.end(), nullptr),
                      pendingStart_.end());
  behavioursDirty_ = false;
}

void Runtime::MakePersistent(GameObject* root) {
  if (!root || root->scene_ == persistent_.get()) return;
  if (root->transform_->parent_) {
    Log::Warning("Only root objects can be kept across scene loads; keeping the root of '" +
                 root->name + "'");
    root = root->transform_->root()->gameObject();
    if (root->scene_ == persistent_.get()) return;
  }
  Scene* from = root->scene_;
  std::vector<GameObject*> tree;
  WalkTree(root, [&](GameObject* o) { tree.push_back(o); });
  std::unordered_set<GameObject*> moving(tree.begin(), tree.end());
  auto& objects = from->objects_;
  auto keep = std::stable_partition(objects.begin(), objects.end(),
                                    [&](const auto& o) { return !moving.count(o.get()); });
  // The scene pointer and the ownership move together. The objects stay at their addresses and get
  // no OnDisable or OnEnable, so running behaviours carry on undisturbed.
  for (auto it = keep; it != objects.end(); ++it) {
    (*it)->scene_ = persistent_.get();
    persistent_->objects_.push_back(std::move(*it));
  }
  objects.erase(keep, objects.end());
}

// --- Scene loading -------------------------------------------------------------

void Runtime::QueueSceneLoad(int buildIndex, std::shared_ptr<AsyncOperation> async) {
  // The staged scene was built for the old request; left in place, RunSceneLoad would activate it
  // for the new one.
  if (load_ && load_->async && staged_) DestroyScene(staged_);  // a newer request wins
  load_ = std::make_unique<PendingLoad>(PendingLoad{buildIndex, std::move(async)});
}

// Swaps the scene at once instead of at the end of a frame. An unknown name leaves the current
// scene untouched.
bool Runtime::LoadSceneNow(std::string_view name) {
  std::unique_ptr<Scene> scene = BuildScene(name);
  if (!scene) return false;
  ActivateBuiltScene(std::move(scene));
  return true;
}

std::unique_ptr<Scene> Runtime::BuildScene(std::string_view name) {
  int index = FindScene(name);
  if (index < 0) {
    Log::Error("Scene '" + std::string(name) + "' couldn't be loaded: no scene has that name");
    return nullptr;
  }
  const detail::RegisteredScene& entry = SceneRegistry()[size_t(index)];
  auto scene = std::make_unique<Scene>(entry.name, index);
  {
    // The new scene isn't live yet, so what the builder creates gets no callbacks until
    // ActivateScene wakes it.
    CreationScope scope(*this, scene.get());
    entry.build(*scene);
  }
  return scene;
}

void Runtime::ActivateBuiltScene(std::unique_ptr<Scene> scene) {
  if (scene) ActivateScene(std::move(scene));
}

void Runtime::RunSceneLoad() {
  if (!load_) return;
  const detail::RegisteredScene& entry = SceneRegistry()[size_t(load_->buildIndex)];
  if (load_->async) {
    // An asynchronous load takes at least two frames: the first builds the scene and reports 0.9,
    // and a later one swaps it in once allowSceneActivation is set. The current scene keeps
    // running in between.
    if (!staged_) {
      staged_ = std::make_unique<Scene>(entry.name, load_->buildIndex);
      CreationScope scope(*this, staged_.get());
      entry.build(*staged_);
      load_->async->progress = 0.9f;
      return;  // replaces the current scene at the end of a later frame
    }
    if (!load_->async->allowSceneActivation) return;
    // load_ is cleared before activation because a callback of the new scene may queue another
    // load, which a later reset would throw away. The local copy keeps the operation reachable for
    // the final update.
    auto async = load_->async;
    load_.reset();
    ActivateScene(std::move(staged_));
    async->progress = 1.0f;
    async->isDone = true;
    return;
  }
  auto scene = std::make_unique<Scene>(entry.name, load_->buildIndex);
  // Cleared before the build for the same reason: a load requested by the builder or by an Awake
  // survives until the next frame.
  load_.reset();
  {
    CreationScope scope(*this, scene.get());
    entry.build(*scene);
  }
  ActivateScene(std::move(scene));
}

namespace {

// The scene just left gave its memory back to the allocator, which keeps it
// for the process; handing the free pages to the system keeps a long evening
// of play from holding on to the peak of its heaviest scene for good.
void ReturnFreeMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace

void Runtime::ActivateScene(std::unique_ptr<Scene> scene) {
  for (System* s : std::vector<System*>(systems_)) s->SceneUnloading(*active_);
  // Passing true also carries out destructions whose delay hasn't run out, including those of
  // persistent objects.
  RunDestroys(true);
  DestroyScene(active_);
  CompactBehaviours();
  ReturnFreeMemory();
  active_ = std::move(scene);
  clock_.levelLoadTime = clock_.time;
  // Must come before waking, so that components added by an Awake callback are woken through
  // OnComponentAdded.
  active_->live_ = true;
  // Creation order: a scene's objects wake in the order its builder made them.
  for (size_t i = 0; i < active_->objects_.size(); ++i) {
    // Awake may append objects to this list, which is why it is indexed and its size read afresh
    // on each pass. Only roots are woken here, as WakeObject descends by itself; waking something
    // twice is harmless because of the awoken_ and onEnableCalled_ flags.
    GameObject* o = active_->objects_[i].get();
    if (!o->transform_->parent_) WakeObject(o);
  }
  for (System* s : std::vector<System*>(systems_)) s->SceneLoaded(*active_);
}

// ---------------------------------------------------------------------------

void Application::Quit(int exitCode) {
  if (Runtime* rt = Runtime::Current()) rt->RequestQuit(exitCode);
}

bool Application::isQuitting() {
  // Without a runtime the answer is false.
  Runtime* rt = Runtime::Current();
  return rt && rt->quitRequested();
}

namespace {
std::string& PersistentDataPath() {
  // Independent of any Runtime, so the path can be set before one exists and outlives it.
  static std::string path;
  return path;
}
}  // namespace

const std::string& Application::persistentDataPath() { return PersistentDataPath(); }
void Application::SetPersistentDataPath(std::string path) { PersistentDataPath() = std::move(path); }

}  // namespace engine
