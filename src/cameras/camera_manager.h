// CameraManager: the race scene's camera switch. It keeps the switchable
// cameras (starting grid, player, cinematic), enables one at a time, carries
// the scene's only audio listener onto it, and shows the minimap while the
// race is running.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "src/race/race_hooks.h"

namespace engine {
class AudioListener;
class Camera;
}  // namespace engine

namespace game {

class CameraManager : public engine::Behaviour, public RaceCameras {
 public:
  CameraManager() = default;
  CameraManager(const CameraManager&) = default;

  // The scene's camera manager, set on creation.
  static inline engine::Ref<CameraManager> instance;

  // ---- Set in the scene ----------------------------------------------------
  engine::Ref<engine::Camera> startingGridCamera;
  // Carries PlayerCamera.
  engine::Ref<engine::Camera> playerCamera;
  // Carries CinematicCamera.
  engine::Ref<engine::Camera> cinematicCamera;
  engine::Ref<engine::Camera> minimapCamera;

  // Each makes that camera the only enabled one of the switchable cameras
  // and moves the listener onto it. An unassigned camera changes nothing.
  void ActivatePlayerCamera() override;
  void ActivateStartingGridCamera() override;
  void ActivateCinematicCamera() override;

  // The replay's camera button: from the cinematic camera back to the player
  // camera; from the player camera its next view (past the last mount point,
  // back to the cinematic camera).
  void SwicthBetweenReplayCameras();

  // The switchable cameras, in order (grid, player, cinematic, those assigned).
  const std::vector<engine::Ref<engine::Camera>>& cameras() const { return cameraList; }
  // The scene's listener, made on creation.
  engine::AudioListener* listener() const;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Activate(const engine::Ref<engine::Camera>& which);

  std::vector<engine::Ref<engine::Camera>> cameraList;
  engine::Ref<engine::AudioListener> audioListener;
};

}  // namespace game
