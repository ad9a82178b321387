// A scene that shows what the engine draws, plays and takes in: a lit ground
// with boxes, a particle plume and 3D text, and a panel holding every
// interface widget; the button counts clicks with a sound.
#pragma once

namespace engine {
class Scene;
}

namespace content {

inline constexpr const char* kWidgetDemoSceneName = "WidgetDemo";
// Objects the end-to-end tests reach by name: the button "ClickButton" and
// the text "ClickCount" ("Clicks: 0", then one more per click).
void BuildWidgetDemoScene(engine::Scene& scene);

}  // namespace content
