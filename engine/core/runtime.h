// Runtime: the engine's main loop and the owner of scenes, clocks, routines,
// timed calls and deferred destruction. One exists while the game (or a test)
// runs; the static facades (Time, SceneManager, GameObject::Find, ...) use it.
//
// One frame, in this order:
//   1. systems' BeginFrame (events, input state for this frame)
//   2. Start for behaviours not yet started (repeated until none are pending,
//      so objects created in Start start in the same frame)
//   3. while a physics step is due (0.02 s of scaled time each):
//        FixedUpdate -> systems' FixedStep (physics, contacts, triggers)
//        -> routines waiting for the fixed step
//   4. Update -> routines (next frame, elapsed waits, conditions) -> due timed calls
//   5. LateUpdate
//   6. systems' Render (cameras, UI, labels)
//   7. routines waiting for the end of frame -> deferred destroys -> pending
//      scene load -> systems' EndFrame
// Behaviours added at run time get Awake and OnEnable at once and Start in
// step 2 of the next frame, before their first update; a behaviour never
// receives FixedUpdate, Update or LateUpdate before its Start.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/routine.h"
#include "engine/core/scene.h"

namespace engine {

class Behaviour;
class Component;
class GameObject;
class Object;

// A part of the engine that joins the frame loop (input, physics, renderer,
// audio, platform, stored preferences). Non-owning: the app owns systems and
// removes them before destroying them.
class System {
 public:
  virtual ~System() = default;
  virtual void BeginFrame() {}
  virtual void FixedStep(float /*fixedDeltaTime*/) {}
  virtual void Render() {}
  virtual void EndFrame() {}
  // Before the current scene's objects are destroyed for a scene load.
  virtual void SceneUnloading(Scene& /*scene*/) {}
  // After a new scene became active and its objects woke up.
  virtual void SceneLoaded(Scene& /*scene*/) {}
};

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The runtime in use, or null. A second runtime while one exists is refused (asserts).
  static Runtime* Current();

  void AddSystem(System* system);
  void RemoveSystem(System* system);

  // Runs one frame that took `realSeconds` of real time.
  void Tick(double realSeconds);

  // Replaces the current scene right away (start-up and tests). Returns false
  // (with a log line) for an unknown scene.
  bool LoadSceneNow(std::string_view name);
  // LoadSceneNow in two halves, so that a scene can be built while the
  // window opens. BuildScene runs the scene's builder and returns the scene
  // asleep (null, with a log line, for an unknown name); it may run on
  // another thread as long as nothing else makes, finds or changes objects
  // meanwhile. ActivateBuiltScene (main thread) then replaces the current
  // scene with it and wakes its objects.
  std::unique_ptr<Scene> BuildScene(std::string_view name);
  void ActivateBuiltScene(std::unique_ptr<Scene> scene);

  // The app's quit request (Application::Quit).
  void RequestQuit(int exitCode = 0);
  bool quitRequested() const { return quitRequested_; }
  int exitCode() const { return exitCode_; }

  Scene* activeScene() const { return active_.get(); }
  // Objects kept across scene loads.
  Scene* persistentScene() const { return persistent_.get(); }
  // The store of resource templates: never live, never searched.
  Scene* templateScene() const { return templates_.get(); }
  // Where GameObject::Create puts new objects.
  Scene* creationScene() const;

  // While alive, new objects go to `scene` (used by scene and template builders).
  class CreationScope {
   public:
    CreationScope(Runtime& runtime, Scene* scene);
    ~CreationScope();
    CreationScope(const CreationScope&) = delete;
    CreationScope& operator=(const CreationScope&) = delete;
   private:
    Runtime& runtime_;
  };

  // --- used by the engine's own classes -----------------------------------
  struct Clock {
    double time = 0, unscaledTime = 0, fixedTime = 0, realtime = 0, levelLoadTime = 0;
    float deltaTime = 0, unscaledDeltaTime = 0, fixedDeltaTime = 0.02f;
    float timeScale = 1, maximumDeltaTime = 1.0f / 3.0f;
    int frameCount = 0;
    bool inFixedStep = false;
  };
  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }

  void OnComponentAdded(Component* component);
  void OnActivationChanged(GameObject* root, bool nowActive);
  void OnEnabledChanged(Behaviour* behaviour);
  void QueueDestroy(Object* object, float delay);
  void QueueSceneLoad(int buildIndex, std::shared_ptr<AsyncOperation> async);
  void MakePersistent(GameObject* root);

  void ScheduleCall(Behaviour* owner, std::string name, std::function<void()> call, double delay,
                    double interval);
  void CancelCalls(const Behaviour* owner, std::string_view name, bool allNames);
  bool HasCalls(const Behaviour* owner, std::string_view name, bool allNames) const;

  RoutineHandle StartRoutine(Behaviour* owner, Routine routine, std::string name);
  void StopRoutines(const Behaviour* owner, RoutineHandle handle, std::string_view name,
                    bool all);
  int RunningRoutines(const Behaviour* owner) const;

  // Calls `fn` for every started, active and enabled behaviour (physics and
  // rendering deliver their callbacks through it).
  void ForEachLiveBehaviour(const std::function<void(Behaviour&)>& fn);

 private:
  struct TimedCall;
  struct RoutineEntry;
  struct PendingDestroy;
  struct PendingLoad;

  void RunStarts();
  void RunFixedSteps();
  // Started, live behaviours; those whose callback is known to be the empty
  // default (`skip`, one of Behaviour's default flags) are passed over.
  template <class F> void ForEachUpdatable(std::uint8_t skip, F&& fn);
  void ResumeRoutines(RoutineWait::Kind phase);
  void StepRoutine(RoutineEntry& entry);
  void RunTimedCalls();
  void RunDestroys(bool all);
  void RunSceneLoad();
  void ActivateScene(std::unique_ptr<Scene> scene);
  void WakeObject(GameObject* object);
  void Awaken(Component* component);
  void EnableBehaviour(Behaviour* b);
  void DisableBehaviour(Behaviour* b);
  void DestroyNow(GameObject* object);
  void DestroyNow(Component* component);
  void DestroyScene(std::unique_ptr<Scene>& scene);
  void CompactBehaviours();
  void ForgetOwner(const Behaviour* owner);

  Clock clock_;
  std::vector<System*> systems_;
  std::unique_ptr<Scene> active_, persistent_, templates_;
  std::vector<Scene*> creationStack_;
  std::vector<Behaviour*> behaviours_;       // registration order; null after destruction
  std::vector<Behaviour*> pendingStart_;
  std::vector<std::unique_ptr<TimedCall>> calls_;
  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  std::vector<PendingDestroy> destroys_;
  std::unique_ptr<PendingLoad> load_;
  std::unique_ptr<Scene> staged_;            // built by an asynchronous load
  std::uint64_t nextRoutineId_ = 1, nextCallSeq_ = 1;
  bool quitRequested_ = false;
  int exitCode_ = 0;
  bool behavioursDirty_ = false;
};

// Quitting the game.
class Application {
 public:
  static void Quit(int exitCode = 0);
  static bool isQuitting();
  // The folder the game keeps its own files in (the stored preferences' data
  // folder); empty until the app names it.
  static const std::string& persistentDataPath();
  static void SetPersistentDataPath(std::string path);
};

}  // namespace engine
