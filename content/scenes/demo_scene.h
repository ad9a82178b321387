// A small scene that shows the engine running until the game's own scenes exist.
#pragma once

namespace engine {
class Scene;
}

namespace content {

inline constexpr const char* kDemoSceneName = "Demo";
void BuildDemoScene(engine::Scene& scene);

}  // namespace content
