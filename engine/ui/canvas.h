// The root of an interface: everything below a canvas is laid out in canvas
// units scaled from the reference resolution (1920x1080) to the screen, and
// drawn over the 3D picture in order of sortingOrder (then creation), each
// canvas in hierarchy order (later siblings over earlier ones).
//
// Scale: s = width/refWidth ^ (1 - match) * height/refHeight ^ match, so 0
// matches widths, 1 heights and 0.5 (the default) blends them.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/vector.h"

namespace engine {

class Canvas final : public Behaviour {
 public:
  Canvas() = default;
  Canvas(const Canvas&) = default;
  ~Canvas() override;

  int sortingOrder = 0;
  bool scaleWithScreenSize = true;
  Vector2 referenceResolution{1920.0f, 1080.0f};
  float matchWidthOrHeight = 0.5f;

  // Pixels per canvas unit on the current screen.
  float scaleFactor() const;
  // The canvas's size in canvas units (the screen divided by the scale).
  Vector2 size() const;

  // Root canvases (no canvas above them) that are enabled on active objects,
  // in drawing order.
  static std::vector<Canvas*> RootCanvases();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  int order_ = 0;  // creation order, for equal sorting orders
};

}  // namespace engine
