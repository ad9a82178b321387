// CinematicCamera: the replay's camera. It stands at whichever trackside
// camera point is closest to the player's vehicle, looks at it, and zooms in
// on it the further away it is.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Transform;
}

namespace game {

class CinematicCamera : public engine::Behaviour {
 public:
  CinematicCamera() = default;
  CinematicCamera(const CinematicCamera&) = default;

  // The player's vehicle, found by its tag at run time.
  engine::Ref<engine::Transform> target;
  // The parent of the trackside camera points, set in the scene.
  engine::Ref<engine::Transform> CameraPositionsParent;
  // Every object below the parent (filled on start).
  std::vector<engine::Ref<engine::Transform>> cameraPositions;

  // The point last stood at, or null.
  engine::Transform* currentPosition() const { return closestPosition.get(); }

  // The field of view aimed at for a target `distance` metres away: 30
  // degrees up to 30 m, 45 at 60 m, towards 60 far away.
  static float ZoomFor(float distance);

 protected:
  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  engine::Ref<engine::Transform> closestPosition;
};

}  // namespace game
