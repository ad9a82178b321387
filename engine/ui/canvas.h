// The root of an interface: everything below a canvas is laid out in canvas
// units scaled from the reference resolution (1920x1080) to the screen, and
// drawn over the 3D picture in order of sortingOrder (then creation), each
// canvas in hierarchy order (later siblings over earlier ones).
//
// Scale: s = width/refWidth ^ (1 - match) * height/refHeight ^ match, so 0
// matches widths, 1 heights and 0.5 (the default) blends them. The player's
// interface scale multiplies s on every canvas that scales with the screen:
// at 1.5 the reference shrinks to two thirds, so everything is half as big
// again and anchored blocks stay in their corners.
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
  // Whether the player's interface scale applies to this canvas (controls
  // with sizes of their own, such as on-screen driving buttons, opt out).
  bool followInterfaceScale = true;
  // Canvas units the layout needs at the least (0: no need). An interface
  // scale above 1 is held down so the canvas never gets smaller than this: a
  // layout drawn to fill its reference stays whole on the screen. Below 1
  // the scale always applies.
  Vector2 leastSize{0.0f, 0.0f};

  // The interface scale this canvas uses on the current screen.
  float appliedInterfaceScale() const;

  // Pixels per canvas unit on the current screen.
  float scaleFactor() const;
  // The canvas's size in canvas units (the screen divided by the scale).
  Vector2 size() const;

  // The player's interface scale, applied to every canvas that scales with
  // the screen from the next layout on (1 by default). Values outside
  // kMinInterfaceScale..kMaxInterfaceScale are clamped; NaN reads as 1.
  static constexpr float kMinInterfaceScale = 0.5f;
  static constexpr float kMaxInterfaceScale = 2.0f;
  static void SetInterfaceScale(float scale);
  static float interfaceScale();

  // Root canvases (no canvas above them) that are enabled on active objects,
  // in drawing order.
  static std::vector<Canvas*> RootCanvases();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Pixels per canvas unit before the interface scale.
  float ScreenScale() const;
  int order_ = 0;  // creation order, for equal sorting orders
};

}  // namespace engine
