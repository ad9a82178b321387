// The garage's showroom stage: the turntable the cars stand on, its lights,
// the three showroom cars and the garage camera that orbits them.
#pragma once

#include <string>
#include <vector>

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace content {

struct ShowroomStage {
  // The showroom models in garage order (index = car index 0 to 2), all
  // hidden; the showroom shows one at a time.
  std::vector<engine::GameObject*> cars;
  // The garage camera, a child of the pivot it orbits.
  engine::GameObject* camera = nullptr;
};

// Builds the stage into `scene`: one showroom model for each of `carNames`
// (vehicle names under "PlayerVehicles/", drawn but not driven), the lights,
// and the orbit camera. When `dragSurfaceParent` (an interface object) is
// given, a full-screen drag surface that turns the camera is put under it as
// its first child, so that buttons added later lie on top of it.
ShowroomStage BuildShowroomStage(engine::Scene& scene, const std::vector<std::string>& carNames,
                                 engine::GameObject* dragSurfaceParent);

}  // namespace content
