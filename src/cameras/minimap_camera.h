// MinimapCamera: the minimap's top-down view of the track around the
// player's vehicle, turned so that the car always points up, drawn square in
// the screen's bottom-left corner whatever the screen's shape.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/rect.h"

namespace engine {
class Transform;
}

namespace game {

class MinimapCamera : public engine::Behaviour {
 public:
  MinimapCamera() = default;
  MinimapCamera(const MinimapCamera&) = default;

  // The player's vehicle, found by its tag at run time.
  engine::Ref<engine::Transform> target;
  // Height above the vehicle, metres, and the map's bottom-left corner and
  // height as fractions of the screen; the width follows to keep it square.
  float altitude = 150.0f;
  float left = 0.015f;
  float bottom = 0.03f;
  float screenHeight = 0.30f;
  // How far ahead of the car the map's centre sits, metres, so more of the
  // road to come shows than of the road behind.
  float lookAhead = 30.0f;

  // The viewport for a screen `width` x `height` pixels.
  engine::Rect ViewportFor(int width, int height) const;

 protected:
  void LateUpdate() override;
};

}  // namespace game
