// The player camera: its view cycle, the target lookup and the three views,
// applied after all frame updates.
#include "src/cameras/player_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/mathf.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "src/cameras/camera_manager.h"
#include "src/cameras/child_camera_position.h"
#include "src/cameras/replay_playback.h"
#include "src/core/tags_and_layers.h"
#include "src/race/race_hooks.h"

namespace game {
namespace {

// Chase heights of our own vehicles above their origin (the ground under
// the wheels), metres: a little more for the longer, heavier cars so the
// road ahead still shows over the roof, less for the bike.
struct HeightRow {
  std::string_view vehicle;
  float height;
};
constexpr HeightRow kChaseHeights[] = {
    {"Comet", 2.3f},  {"Falcon", 2.35f}, {"Viper", 2.5f},  {"Hornet", 2.35f},
    {"Brute", 2.5f},  {"Dune", 2.45f},   {"Stingray", 2.35f}, {"Arrow", 2.1f},  {"Razor", 2.1f},
};

// Closer than this the chase view does not pull in further (it would sit in
// the car), metres; and how far it stays off what it would otherwise touch.
constexpr float kNearestClearDistance = 1.0f;
constexpr float kClearance = 0.4f;
// How fast a pulled-in view eases back out, metres per second.
constexpr float kEaseOutSpeed = 4.0f;
// A target drawn further than this from where it was drawn last frame, over
// what its speed explains, was put there (a respawn): metres.
constexpr float kJumpSlack = 5.0f;

// The angle clamp of the first-person look: a value beyond a full turn is
// brought back by one turn, then limited.
float ClampAngle(float angle, float min, float max) {
  if (angle < -360.0f) angle += 360.0f;
  if (angle > 360.0f) angle -= 360.0f;
  return engine::Mathf::Clamp(angle, min, max);
}

float YawOf(const engine::Quaternion& q) { return q.eulerAngles().y; }

}  // namespace

float PlayerCamera::ChaseHeightFor(std::string_view vehicleName) {
  for (const HeightRow& row : kChaseHeights)
    if (row.vehicle == vehicleName) return row.height;
  return kDefaultChaseHeight;
}

void PlayerCamera::Start() {
  index = -1;
  if (auto* camera = GetComponent<engine::Camera>()) camera->depth = -1.0f;
  // The height goes by the vehicle model in the scene, the first of ours
  // found; the player's own vehicle decides once it is found.
  height = kDefaultChaseHeight;
  for (const HeightRow& row : kChaseHeights)
    if (engine::GameObject::Find(row.vehicle)) {
      height = row.height;
      break;
    }
  if (obstacleLayers == 0) obstacleLayers = 1u << engine::LayerMask::NameToLayer(layers::Track);
}

void PlayerCamera::SwitchCameras() {
  ++index;
  CycleCameraPositions();
}

void PlayerCamera::CycleCameraPositions() {
  if (index >= 0 && index < int(fixedCamPosition.size())) {
    // Mount points say which view they give; the chase view has no mount.
    const engine::Transform* mount = fixedCamPosition[size_t(index)].get();
    const auto* position = mount ? mount->GetComponent<ChildCameraPosition>() : nullptr;
    cameraMode = position && position->mode == CameraMode::FirstPerson ? CameraMode::FirstPerson
                                                                       : CameraMode::Fixed;
    return;
  }
  if (target) currentRotationAngle = target->eulerAngles().y;
  cameraMode = CameraMode::Chase;
  index = -1;
  // Back from a mount the chase view starts behind the car, not in it.
  SnapBehindTarget();
  const auto* replay = FindHook<ReplayPlayback>();
  if (replay && replay->IsReplayPlaying() && CameraManager::instance)
    CameraManager::instance->ActivateCinematicCamera();
}

void PlayerCamera::SnapBehindTarget(bool keepZoom) {
  snap_ = true;
  snapKeepsZoom_ = keepZoom;
}

void PlayerCamera::FindTarget() {
  engine::GameObject* player = engine::GameObject::FindWithTag(tags::Player);
  if (!player) return;
  target = player->transform();
  rigid = player->GetComponent<engine::Rigidbody>();
  height = ChaseHeightFor(player->name);
  fixedCamPosition.clear();
  for (engine::Transform* t : player->GetComponentsInChildren<engine::Transform>(true))
    if (t->GetComponent<ChildCameraPosition>()) fixedCamPosition.emplace_back(t);
  hasLastTarget_ = false;
  SnapBehindTarget(true);
}

void PlayerCamera::LateUpdate() {
  if (!target) {
    FindTarget();
    return;
  }
  const float dt = engine::Time::deltaTime();
  switch (cameraMode) {
    case CameraMode::Chase:
      ApplyChase(dt);
      break;
    case CameraMode::Fixed:
      ApplyFixed();
      break;
    case CameraMode::FirstPerson:
      ApplyFirstPerson(dt);
      break;
  }
}

void PlayerCamera::ApplyChase(float dt) {
  engine::Transform* self = transform();
  // The vehicle where it is drawn this frame (between its physics steps).
  const engine::Vector3 targetPosition = target->drawnPosition();
  const float targetYaw = YawOf(target->drawnRotation());
  const float speed = rigid ? rigid->speed() : 0.0f;

  // A respawn (or anything that puts the car somewhere at once) snaps.
  if (hasLastTarget_ &&
      (targetPosition - lastTargetPosition_).magnitude() > kJumpSlack + 2.0f * speed * dt)
    SnapBehindTarget();
  lastTargetPosition_ = targetPosition;
  hasLastTarget_ = true;

  wantedHeight = targetPosition.y + height;
  currentHeight = pulledIn_ ? chaseHeight_ : self->position().y;
  currentRotationAngle = pulledIn_ ? chaseYaw_ : YawOf(self->rotation());
  const bool looking = lookLeft || lookRight || lookBack;
  if (!looking) wantedRotationAngle = targetYaw;

  float wantedDistance = distance;
  if (distanceBasedOnVelocity) wantedDistance += speed * distanceMultiplier;
  if (snap_) {
    currentRotationAngle = wantedRotationAngle;
    currentHeight = wantedHeight;
    if (!snapKeepsZoom_) currentDistance = wantedDistance;
    clearDistance_ = 0.0f;
    snap_ = false;
  } else {
    currentRotationAngle =
        engine::Mathf::LerpAngle(currentRotationAngle, wantedRotationAngle, dt * rotationDamping);
    currentHeight = engine::Mathf::Lerp(currentHeight, wantedHeight, dt * heightDamping);
  }
  currentDistance = engine::Mathf::Lerp(currentDistance, wantedDistance, dt * distanceZoomSpeed);
  currentRotation = engine::Quaternion::Euler(0.0f, currentRotationAngle, 0.0f);

  if (rigid) velocityDir = target->InverseTransformDirection(rigid->velocity());

  // Look requests aim the next frame's yaw; a later one wins.
  if (lookLeft) wantedRotationAngle = targetYaw - 90.0f;
  if (lookRight) wantedRotationAngle = targetYaw + 90.0f;
  if (lookBack) wantedRotationAngle = targetYaw + 180.0f;

  wantedPosition = engine::Vector3(targetPosition.x, currentHeight, targetPosition.z) -
                   currentRotation * engine::Vector3::forward * currentDistance;
  const engine::Vector3 lookAt = targetPosition + engine::Vector3::up * lookAtHeight;
  const engine::Vector3 placed = KeepClear(lookAt, wantedPosition, dt);
  pulledIn_ = !(placed == wantedPosition);
  chaseHeight_ = currentHeight;
  chaseYaw_ = currentRotationAngle;
  self->SetPosition(placed);
  self->LookAt(lookAt);
}

engine::Vector3 PlayerCamera::KeepClear(const engine::Vector3& lookAt, const engine::Vector3& wanted,
                                        float dt) {
  const engine::Vector3 away = wanted - lookAt;
  const float full = away.magnitude();
  float shortBy = 0.0f;  // how much nearer than wanted the view must sit
  if (full > kNearestClearDistance && obstacleLayers != 0) {
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(lookAt, away / full, hit, full + kClearance, obstacleLayers))
      shortBy = full - std::max(kNearestClearDistance, hit.distance - kClearance);
  }
  // In at once (never show the inside of a wall), out gently.
  if (shortBy >= clearDistance_)
    clearDistance_ = shortBy;
  else
    clearDistance_ = std::max(shortBy, clearDistance_ - kEaseOutSpeed * dt);
  if (clearDistance_ <= 0.0f || full <= kNearestClearDistance) return wanted;
  const float keep = std::max(kNearestClearDistance, full - clearDistance_);
  return lookAt + away * (keep / full);
}

void PlayerCamera::ApplyFixed() {
  const engine::Transform* mount =
      index >= 0 && index < int(fixedCamPosition.size()) ? fixedCamPosition[size_t(index)].get() : nullptr;
  if (!mount) return;
  transform()->SetPositionAndRotation(mount->drawnPosition(), mount->drawnRotation());
}

void PlayerCamera::ApplyFirstPerson(float dt) {
  const engine::Transform* mount =
      index >= 0 && index < int(fixedCamPosition.size()) ? fixedCamPosition[size_t(index)].get() : nullptr;
  if (allowOrbit) {
    x += orbitX * xSpeed * dt;
    y -= orbitY * ySpeed * dt;
  }
  if (orbitX != 0.0f || orbitY != 0.0f) {
    autoSnapTimer = 0.0f;
  } else {
    autoSnapTimer += dt;
    if (autoSnapTimer >= 1.0f && autoSnapRotation) {
      x = engine::Mathf::Lerp(x, 0.0f, dt * 2.5f);
      y = engine::Mathf::Lerp(y, 0.0f, dt * 2.5f);
    }
  }
  y = ClampAngle(y, yMinLimit, yMaxLimit);
  x = ClampAngle(x, xMinLimit, xMaxLimit);
  if (!mount) return;
  transform()->SetPositionAndRotation(mount->drawnPosition(),
                                      mount->drawnRotation() * engine::Quaternion::Euler(y, x, 0.0f));
}

}  // namespace game
