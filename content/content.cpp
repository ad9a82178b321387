// The game's scene list, in build order.
#include "content/content.h"

#include "content/scenes/demo_scene.h"
#include "engine/core/scene.h"

namespace content {

void RegisterAll() {
  engine::SceneManager::Register(kDemoSceneName, BuildDemoScene);
}

}  // namespace content
