// The garage's orbit camera, its pinch zoom and its drag surface.
#include "src/menus/garage_orbit.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/mathf.h"
#include "engine/core/quaternion.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "src/menus/stored_keys.h"

namespace game {
namespace {

using engine::Input;
using engine::KeyCode;
using engine::Mathf;
using engine::PadAxis;

// Touches are ray-cast this far into the scene.
constexpr float kTouchRayLength = 100.0f;
// A collider with this tag does not block the orbit's touches.
constexpr char kTouchPanelTag[] = "tpanel";
// Drag pixels to spin speed (degrees per frame per unit of speed setting).
constexpr float kDragFactor = 0.02f;
// Touch steering's pixels to spin speed.
constexpr float kTouchFactor = 0.01f;
// Pinch pixels to metres.
constexpr float kPinchFactor = 0.05f;
// How fast the distance follows the zoom, per second.
constexpr float kZoomFollow = 5.0f;
// Stick and trigger travel below this is a pad at rest.
constexpr float kPadDeadZone = 0.2f;

// True when the ray from `camera` through `screen` meets nothing within the
// touch ray's length, or meets a touch panel.
bool RayIsFree(const engine::Camera* camera, engine::Vector2 screen) {
  if (!camera) return true;
  const engine::Ray ray = camera->ScreenPointToRay(screen);
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(ray.origin, ray.direction, hit, kTouchRayLength)) return true;
  return hit.collider && hit.collider->gameObject()->CompareTag(kTouchPanelTag);
}

float PadAxisOrRest(PadAxis axis) {
  const float v = Input::GetPadAxis(axis);
  return std::abs(v) < kPadDeadZone ? 0.0f : v;
}

}  // namespace

// ---- PinchZoom ------------------------------------------------------------------

void PinchZoom::Measure() {
  const int touches = Input::touchCount();
  if (touches == 0) {
    // The desktop's stand-in for a pinch: the wheel away from the player
    // brings the camera closer, as fingers coming together do.
    touchWhell = Input::mouseScrollDelta().y * wheelPixels;
    return;
  }
  if (touches != 2) {
    touchWhell = 0.0f;
    return;
  }
  const engine::Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
  // A finger on a collider (a button of the world) is not pinching: the last
  // amount stands.
  if (!RayIsFree(nGuiCam.get(), a.position) || !RayIsFree(nGuiCam.get(), b.position)) return;
  const float before =
      ((a.position - a.deltaPosition) - (b.position - b.deltaPosition)).magnitude();
  const float now = (a.position - b.position).magnitude();
  touchWhell = before - now;
}

// ---- garageOrbit1 -------------------------------------------------------------------

void garageOrbit1::Start() { tDistance = stored::OrbitDistance.Get(); }

void garageOrbit1::OnDrag(engine::PointerEventData& data) {
  velocityX = data.delta.x * xSpeed * kDragFactor;
  velocityY = data.delta.y * ySpeed * kDragFactor;
}

void garageOrbit1::Resetposition() { rotationXAxis = rotationYAxis = 0.0f; }

bool garageOrbit1::isValidTouch(const engine::Touch& touch) const {
  return RayIsFree(nGuiCam.get(), touch.position);
}

void garageOrbit1::mobInput() {
  for (int i = 0; i < Input::touchCount(); ++i) {
    const engine::Touch touch = Input::GetTouch(i);
    if (touch.phase != engine::TouchPhase::Moved || !isValidTouch(touch)) continue;
    velocityX += xSpeed * touch.deltaPosition.x * kTouchFactor;
    velocityY += ySpeed * touch.deltaPosition.y * kTouchFactor;
  }
}

float garageOrbit1::ClampAngle(float angle, float min, float max) {
  if (angle < -360.0f) angle += 360.0f;
  if (angle > 360.0f) angle -= 360.0f;
  return Mathf::Clamp(angle, min, max);
}

void garageOrbit1::ReadKeysAndPad() {
  const float dt = engine::Time::deltaTime();
  // Held keys and a tilted stick keep the spin going at their speed; let go,
  // it coasts to rest like a flick.
  float turn = PadAxisOrRest(PadAxis::RightX), pitch = -PadAxisOrRest(PadAxis::RightY);
  if (Input::GetKey(KeyCode::D)) turn += 1.0f;
  if (Input::GetKey(KeyCode::A)) turn -= 1.0f;
  if (turn != 0.0f) velocityX = Mathf::Clamp(turn, -1.0f, 1.0f) * keyTurnSpeed * dt;
  if (pitch != 0.0f) velocityY = Mathf::Clamp(pitch, -1.0f, 1.0f) * keyTurnSpeed * dt;
  float zoom = PadAxisOrRest(PadAxis::TriggerRight) - PadAxisOrRest(PadAxis::TriggerLeft);
  if (Input::GetKey(KeyCode::W)) zoom += 1.0f;
  if (Input::GetKey(KeyCode::S)) zoom -= 1.0f;
  tDistance -= Mathf::Clamp(zoom, -1.0f, 1.0f) * keyZoomSpeed * dt;
}

void garageOrbit1::LateUpdate() {
  if (!enorbit || !target) return;
  ReadKeysAndPad();
  const float dt = engine::Time::deltaTime();
  rotationYAxis -= velocityX;
  rotationXAxis += velocityY;
  rotationXAxis = ClampAngle(rotationXAxis, yMinLimit, yMaxLimit);
  const engine::Quaternion rotation = engine::Quaternion::Euler(rotationXAxis, rotationYAxis, 0.0f);
  const float pinch = touchZoom ? touchZoom->touchWhell : 0.0f;
  tDistance = Mathf::Clamp(tDistance - kPinchFactor * pinch, distanceMin, distanceMax);
  distance = Mathf::Lerp(distance, tDistance, dt * kZoomFollow);
  transform()->SetLocalRotation(rotation);
  transform()->SetLocalPosition(rotation * engine::Vector3(0.0f, 0.0f, -distance));
  velocityX = Mathf::Lerp(velocityX, 0.0f, dt * smoothTime);
  velocityY = Mathf::Lerp(velocityY, 0.0f, dt * smoothTime);
}

// ---- UI_Drag1 --------------------------------------------------------------------------

void UI_Drag1::OnDrag(engine::PointerEventData& data) {
  if (!Cam) return;
  Cam->Drag = true;
  Cam->OnDrag(data);
}

void UI_Drag1::OnEndDrag(engine::PointerEventData&) {
  if (Cam) Cam->Drag = false;
}

}  // namespace game
