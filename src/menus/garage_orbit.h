// The garage's view controls: the orbit camera around the shown car
// (garageOrbit1), the two-finger zoom amount it reads (PinchZoom), the
// interface surface whose drags turn it (UI_Drag1), and ButtonSelcetions, a
// marker component of the garage's buttons that does nothing.
//
// Rules of use:
// - garageOrbit1 sits on the camera, whose parent is the pivot it orbits; it
//   moves the camera in LateUpdate, after every frame update, and only while
//   `enorbit` is set and `target` is assigned.
// - Drags write the spin speeds (degrees per frame); the spin then slows down
//   by itself, so a flick coasts to rest instead of stopping dead.
// - On the desktop the mouse wheel zooms like a pinch, the pad's right stick
//   turns the camera and its triggers zoom, and A / D, W / S do the same from
//   the keyboard (the arrow keys stay with the menus' focus).
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/vector.h"
#include "engine/ui/event_system.h"

namespace engine {
class Camera;
class GameObject;
struct Touch;
}  // namespace engine

namespace game {

// The pinch amount of the current frame: how many pixels two fingers came
// closer since the previous frame (negative when they spread). The mouse
// wheel stands in for a pinch when no finger is down.
class PinchZoom final : public engine::Behaviour {
 public:
  PinchZoom() = default;
  PinchZoom(const PinchZoom&) = default;

  // The camera touches are ray-cast from (a touch over a collider does not pinch).
  engine::Ref<engine::Camera> nGuiCam;
  // Pixels the fingers came closer this frame; 0 without exactly two fingers.
  float touchWhell = 0.0f;
  // Pinch pixels one notch of the mouse wheel counts as (away from the player
  // zooms in).
  float wheelPixels = 40.0f;

  // Works out this frame's amount (Update calls it; tests may call it).
  void Measure();

 protected:
  void Update() override { Measure(); }
};

class garageOrbit1 final : public engine::Behaviour, public engine::IDragHandler {
 public:
  garageOrbit1() = default;
  garageOrbit1(const garageOrbit1&) = default;

  // Touches are ray-cast from this camera (isValidTouch).
  engine::Ref<engine::Camera> nGuiCam;
  // The orbit runs only while a target is assigned (the shown car's stage).
  engine::Ref<engine::GameObject> target;
  // Current distance of the camera from the pivot, metres.
  float distance = 0.0f;
  // Drag sensitivity per axis.
  float xSpeed = 120.0f, ySpeed = 120.0f;
  // Limits of the vertical angle, degrees.
  float yMinLimit = -20.0f, yMaxLimit = 80.0f;
  // Limits of the zoom distance, metres.
  float distanceMin = 0.5f, distanceMax = 15.0f;
  // How fast the spin slows down (per second).
  float smoothTime = 2.0f;
  // Source of the pinch amount; none: no zoom.
  engine::Ref<PinchZoom> touchZoom;
  // The orbit runs only while set.
  bool enorbit = true;
  // An interface drag is in progress (UI_Drag1 sets and clears it).
  bool Drag = false;
  // Spin speed the keys and the pad's right stick give at full tilt, degrees
  // per second, and their zoom speed in metres per second.
  float keyTurnSpeed = 90.0f, keyZoomSpeed = 6.0f;

  // Drag handler for a drag on the camera's own surface: sets the spin speeds
  // from the drag's delta (pixels).
  void OnDrag(engine::PointerEventData& data) override;
  // Back to the starting angles (both 0).
  void Resetposition();
  // Touch steering (the garage itself does not call it): every valid touch
  // that moved this frame adds to the spin speeds.
  void mobInput();
  // True when the ray from nGuiCam through the touch meets nothing within
  // 100 units, or meets a collider tagged "tpanel".
  bool isValidTouch(const engine::Touch& touch) const;
  // Wraps an angle by one turn below -360 or above 360, then clamps it to min..max.
  static float ClampAngle(float angle, float min, float max);

  // What the camera is doing, for the screens and tests.
  float rotationX() const { return rotationXAxis; }
  float rotationY() const { return rotationYAxis; }
  float spinX() const { return velocityX; }
  float spinY() const { return velocityY; }
  float targetDistance() const { return tDistance; }
  // Sets the spin speeds (degrees per frame), as a drag does.
  void SetSpin(float x, float y) { velocityX = x, velocityY = y; }

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  void ReadKeysAndPad();

  float rotationYAxis = 0.0f, rotationXAxis = 0.0f;
  float velocityX = 0.0f, velocityY = 0.0f;
  float tDistance = 15.0f;
};

// A full-screen interface surface under the garage's buttons: dragging it
// turns the camera.
class UI_Drag1 final : public engine::Behaviour,
                       public engine::IDragHandler,
                       public engine::IEndDragHandler {
 public:
  UI_Drag1() = default;
  UI_Drag1(const UI_Drag1&) = default;

  // The orbit camera it drives.
  engine::Ref<garageOrbit1> Cam;

  void OnDrag(engine::PointerEventData& data) override;
  void OnEndDrag(engine::PointerEventData& data) override;
};

// Marks the garage's buttons; it has no behaviour.
class ButtonSelcetions final : public engine::Behaviour {
 public:
  ButtonSelcetions() = default;
  ButtonSelcetions(const ButtonSelcetions&) = default;
};

}  // namespace game
