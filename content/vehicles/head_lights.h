// A car's headlights as one switchable object tagged "CarLights": two lit
// lamp faces over the body's headlamps and a pool of light on the road ahead.
// The race's light switch shows and hides it.
#pragma once

#include "engine/core/vector.h"

namespace engine {
class GameObject;
}

namespace content {

inline constexpr char kHeadLightsName[] = "HeadLights";

struct HeadLightPlace {
  engine::Vector3 left, right;  // lamp faces' centres, in the car's frame
  engine::Vector3 lampSize;     // each face's size
  float groundY = 0;            // the road under the car
  float frontZ = 0;             // the nose
};

// Builds the headlights under `car` and returns them.
engine::GameObject* AddHeadLights(engine::GameObject* car, const HeadLightPlace& place);

}  // namespace content
