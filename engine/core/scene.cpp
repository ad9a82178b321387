// Scene contents and the SceneManager facade.
#include "engine/core/scene.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/runtime_internal.h"
#include "engine/core/transform.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
// Defined here, where GameObject is a complete type; the header only declares it, and the
// unique_ptrs need the full type to delete their objects.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> roots;
  for (const auto& o : objects_)
    if (!o->transform()->parent()) roots.push_back(o.get());
  return roots;
}

namespace detail {
std::vector<RegisteredScene>& SceneRegistry() {
  // Built on first use, so scenes can also be registered from static initialisers of other source
  // files.
  static std::vector<RegisteredScene> scenes;
  return scenes;
}
}  // namespace detail

using detail::FindScene;
using detail::SceneRegistry;

// --- SceneManager ----------------------------------------------------------------

void SceneManager::Register(std::string name, Builder build) {
  int index = FindScene(name);
  if (index >= 0) {
    // Only the builder changes. The scene keeps its place in the list, so build indices already
    // handed out stay valid.
    SceneRegistry()[size_t(index)].build = std::move(build);
    return;
  }
  SceneRegistry().push_back({std::move(name), std::move(build)});
}

std::vector<SceneInfo> SceneManager::registeredScenes() {
  std::vector<SceneInfo> out;
  const auto& scenes = SceneRegistry();
  for (size_t i = 0; i < scenes.size(); ++i) out.push_back({scenes[i].name, int(i)});
  return out;
}

int SceneManager::sceneCountInBuildSettings() { return int(SceneRegistry().size()); }

bool SceneManager::IsRegistered(std::string_view name) { return FindScene(name) >= 0; }

namespace {
int CheckedIndex(std::string_view name) {
  // Returns the index, or -1 after logging, so callers only have to test the sign.
  int index = FindScene(name);
  if (index < 0)
    Log::Error("Scene '" + std::string(name) + "' couldn't be loaded: no scene has that name");
  return index;
}
bool CheckedIndex(int index) {
  bool ok = index >= 0 && index < int(SceneRegistry().size());
  if (!ok)
    Log::Error("Scene " + std::to_string(index) + " couldn't be loaded: there are only " +
               std::to_string(SceneRegistry().size()) + " scenes");
  return ok;
}
}  // namespace

void SceneManager::LoadScene(std::string_view name) {
  if (int index = CheckedIndex(name); index >= 0) LoadScene(index);
}

void SceneManager::LoadScene(int buildIndex) {
  Runtime* rt = Runtime::Current();
  // Without a runtime the request is dropped silently, as the index is checked only when there is
  // one. The null operation marks a load whose progress nobody follows.
  if (rt && CheckedIndex(buildIndex)) rt->QueueSceneLoad(buildIndex, nullptr);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  int index = CheckedIndex(name);
  if (index < 0) {
    // A failed request yields an operation that is already done, never null, so a caller waiting
    // for isDone doesn't wait forever. Its progress stays 0.
    auto failed = std::make_shared<AsyncOperation>();
    failed->isDone = true;
    return failed;
  }
  return LoadSceneAsync(index);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  Runtime* rt = Runtime::Current();
  if (!rt || !CheckedIndex(buildIndex)) {
    op->isDone = true;
    return op;
  }
  // The operation is shared: the runtime gets the same object the caller watches and whose
  // allowSceneActivation the caller may change.
  rt->QueueSceneLoad(buildIndex, op);
  return op;
}

Scene* SceneManager::GetActiveScene() {
  Runtime* rt = Runtime::Current();
  return rt ? rt->activeScene() : nullptr;
}

}  // namespace engine
