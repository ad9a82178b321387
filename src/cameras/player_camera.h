// PlayerCamera: the camera that follows the player's vehicle, in a chase view
// behind it, fixed views at the vehicle's mount points, or first-person views
// that the player can look around in.
//
// The player's input writes the look requests and the orbit input every frame
// and switches views; the view itself is applied after all frame updates.
// Every view follows the vehicle where it is drawn (between physics steps),
// so the camera and the car move together at any frame rate. The chase view
// is pulled in towards the car when the track's barriers or walls stand
// between the two.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/quaternion.h"
#include "engine/core/vector.h"

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

class PlayerCamera : public engine::Behaviour {
 public:
  enum class CameraMode { Chase = 0, Fixed = 1, FirstPerson = 2 };

  PlayerCamera() = default;
  PlayerCamera(const PlayerCamera&) = default;

  // ---- Configuration ---------------------------------------------------------
  CameraMode cameraMode = CameraMode::Chase;
  // The player's vehicle, found by its tag at run time.
  engine::Ref<engine::Transform> target;
  // Chase distance at rest and height above the target, metres.
  float distance = 5.0f;
  float height = 1.5f;
  // Height above the target's origin that the chase view looks at, metres.
  float lookAtHeight = 0.5f;
  // Smoothing rates, per second.
  float heightDamping = 5.0f;
  float rotationDamping = 2.5f;
  float distanceZoomSpeed = 5.0f;
  // Extra chase distance per metre per second of speed, seconds.
  float distanceMultiplier = 0.05f;
  bool distanceBasedOnVelocity = true;
  // First-person look speed, degrees per unit of input per second, and limits.
  float xSpeed = 100.0f;
  float ySpeed = 100.0f;
  float yMinLimit = -20.0f;
  float yMaxLimit = 30.0f;
  float xMinLimit = -60.0f;
  float xMaxLimit = 60.0f;
  bool allowOrbit = true;
  bool autoSnapRotation = true;

  // ---- Written and read by the player's input, every frame --------------------
  // The target's velocity in its own axes (z below -2: it is reversing).
  engine::Vector3 velocityDir;
  // Look requests: to the vehicle's left, right, or behind it.
  bool lookLeft = false;
  bool lookRight = false;
  bool lookBack = false;
  // First-person orbit input (a stick or the mouse).
  float orbitX = 0.0f;
  float orbitY = 0.0f;
  // Current mount point, -1 for the chase view. The input raises it and then
  // calls CycleCameraPositions, as SwitchCameras does.
  int index = -1;

  // Next view: the chase view, then each mount point in turn, then back.
  void SwitchCameras();
  // Applies the view `index` selects; past the last mount point, back to the
  // chase view (and, during a replay, to the cinematic camera).
  void CycleCameraPositions();

  // The target's mount points, in hierarchy order (empty until the target is found).
  const std::vector<engine::Ref<engine::Transform>>& mountPoints() const { return fixedCamPosition; }

  // The next chase frame starts at rest behind the vehicle (its yaw, height
  // and distance) instead of swinging there: after a respawn, a view switch
  // or the grid start. `keepZoom` leaves the distance to pull out from where
  // it is (the grid start's pull-out from the car).
  void SnapBehindTarget(bool keepZoom = false);

  // Chase height for a vehicle, by its template name: our own models each
  // have theirs, any other gets kDefaultChaseHeight.
  static float ChaseHeightFor(std::string_view vehicleName);
  static constexpr float kDefaultChaseHeight = 2.5f;

  // Layers the chase view keeps clear of (the track's static geometry).
  std::uint32_t obstacleLayers = 0;

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  void FindTarget();
  void ApplyChase(float dt);
  void ApplyFixed();
  void ApplyFirstPerson(float dt);
  // The chase position moved in towards `lookAt` when something static
  // stands between; eases back out over a few frames.
  engine::Vector3 KeepClear(const engine::Vector3& lookAt, const engine::Vector3& wanted, float dt);

  engine::Ref<engine::Rigidbody> rigid;
  float currentDistance = 0.0f;
  float currentHeight = 0.0f;
  float currentRotationAngle = 0.0f;
  float wantedRotationAngle = 0.0f;
  float wantedHeight = 0.0f;
  engine::Quaternion currentRotation = engine::Quaternion::identity;
  engine::Vector3 wantedPosition;
  float x = 0.0f;
  float y = 0.0f;
  float autoSnapTimer = 0.0f;
  std::vector<engine::Ref<engine::Transform>> fixedCamPosition;
  // Chase state kept apart from the camera's own pose while the view is
  // pulled in, so that pulling in does not feed back into height and yaw.
  bool pulledIn_ = false;
  float clearDistance_ = 0.0f;  // how much nearer the car than wanted the view sits, m
  float chaseHeight_ = 0.0f, chaseYaw_ = 0.0f;
  // Snapping requested for the next chase frame.
  bool snap_ = false, snapKeepsZoom_ = false;
  // Where the target was drawn last frame (respawns show as jumps).
  engine::Vector3 lastTargetPosition_;
  bool hasLastTarget_ = false;
};

}  // namespace game
