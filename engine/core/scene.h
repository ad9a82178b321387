// Scene: a named set of game objects, built by a registered function, and the
// scene manager that loads scenes by name or build index.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class Runtime;

class Scene {
 public:
  const std::string& name() const { return name_; }
  // Position in the registered scene list; -1 for the engine's own scenes.
  int buildIndex() const { return buildIndex_; }
  // Live scenes run callbacks; a scene being built (or the store of
  // resource templates) does not.
  bool isLive() const { return live_; }

  // Root objects in creation order.
  std::vector<GameObject*> GetRootGameObjects() const;
  // Every object of the scene, in creation order.
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

  Scene(std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

 private:
  friend class Runtime;
  friend class GameObject;
  std::string name_;
  int buildIndex_;
  bool live_ = false;
  std::vector<std::unique_ptr<GameObject>> objects_;
};

// Reports the progress of an asynchronous load. Progress runs 0 .. 0.9 while
// the scene is built and reaches 1 when it replaces the current scene.
struct AsyncOperation {
  float progress = 0.0f;
  bool isDone = false;
  // While false the built scene waits at 0.9 and does not replace the current one.
  bool allowSceneActivation = true;
};

struct SceneInfo {
  std::string name;
  int buildIndex;
};

class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;

  // Registers a scene; build indices follow the order of registration.
  // Registering a name again replaces its builder.
  static void Register(std::string name, Builder build);
  static std::vector<SceneInfo> registeredScenes();
  static int sceneCountInBuildSettings();
  static bool IsRegistered(std::string_view name);

  // Replaces the current scene at the end of this frame. An unknown name or
  // index logs an error and changes nothing.
  static void LoadScene(std::string_view name);
  static void LoadScene(int buildIndex);
  // Builds the scene over the next frame, then replaces the current one at
  // the end of the frame after that (when allowed).
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

  // The scene the game is in; never null while a runtime exists.
  static Scene* GetActiveScene();
};

}  // namespace engine
