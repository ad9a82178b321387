// "ShowroomDemo": the showroom stage with buttons that step through its cars,
// and the main menu's share button and reward panels with two coin labels, to
// look at both before the garage and the main menu hold them.
#pragma once

namespace engine {
class Scene;
}

namespace content {

inline constexpr const char* kShowroomDemoSceneName = "ShowroomDemo";
// Objects reached by name: "PreviousCar", "NextCar", "CarName", "CoinsTop",
// "CoinsBottom", and those of the stage and the reward panels.
void BuildShowroomDemoScene(engine::Scene& scene);

}  // namespace content
