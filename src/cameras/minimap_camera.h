// MinimapCamera: keeps the minimap's top-down view square in the screen's
// bottom-left corner whatever the screen's shape (MinimapFollowTarget keeps
// it over the player's vehicle, turned so that the car always points up).
#pragma once

#include "engine/core/component.h"
#include "engine/render/rect.h"

namespace game {

class MinimapCamera : public engine::Behaviour {
 public:
  MinimapCamera() = default;
  MinimapCamera(const MinimapCamera&) = default;

  // The map's bottom-left corner and height as fractions of the screen; the
  // width follows to keep it square.
  float left = 0.015f;
  float bottom = 0.03f;
  float screenHeight = 0.30f;

  // The viewport for a screen `width` x `height` pixels.
  engine::Rect ViewportFor(int width, int height) const;

 protected:
  void LateUpdate() override;
};

}  // namespace game
