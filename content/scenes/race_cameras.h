// The race scene's cameras: the camera manager with the starting-grid view,
// the player camera, the cinematic camera over the track's camera points and
// the minimap.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/vector.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace content {

struct TrackObjects;

// Shows every racer on the minimap by a flat mark in its paint, the size of
// its body seen from above, on the layer only the minimap draws. The minimap
// leaves the cars themselves out: at a few pixels each, their bodies and
// wheels would cost a second drawing of the whole pack every frame.
class MinimapMarkers final : public engine::Behaviour {
 public:
  MinimapMarkers() = default;
  MinimapMarkers(const MinimapMarkers&) = default;

  // Racers are looked for this often (seconds), as they join the race.
  float lookInterval = 0.5f;

 protected:
  void LateUpdate() override;

 private:
  struct Mark {
    engine::Ref<engine::GameObject> racer;
    engine::Ref<engine::Transform> body;  // the racer's largest drawn part
    engine::Ref<engine::GameObject> mark;
    engine::Vector3 offset;               // the mark's centre in the body's space
  };
  void LookForRacers();
  std::vector<Mark> marks_;
  float nextLook_ = 0.0f;
};

// Builds the cameras into the scene being built. The track's camera points
// become children of the "CameraManager" object.
void AddRaceCameras(const TrackObjects& objects);

}  // namespace content
