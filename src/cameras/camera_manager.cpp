// The camera manager: one listener for the scene, one switchable camera
// enabled at a time, the minimap shown while racing.
#include "src/cameras/camera_manager.h"

#include <algorithm>

#include "engine/audio/audio_listener.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "src/cameras/player_camera.h"
#include "src/race/race_manager.h"

namespace game {

void CameraManager::Awake() {
  instance = this;
  // The scene hears from one place: ours. Any other listener goes.
  engine::GameObject* ears = engine::GameObject::Create("AudioListener");
  audioListener = ears->AddComponent<engine::AudioListener>();
  for (engine::AudioListener* other : engine::FindObjectsOfType<engine::AudioListener>(true))
    if (other != audioListener.get()) engine::Destroy(other);
  for (const engine::Ref<engine::Camera>* camera : {&startingGridCamera, &playerCamera, &cinematicCamera}) {
    if (!*camera) continue;
    const bool listed = std::any_of(cameraList.begin(), cameraList.end(),
                                    [&](const auto& c) { return c.get() == camera->get(); });
    if (!listed) cameraList.push_back(*camera);
  }
}

engine::AudioListener* CameraManager::listener() const { return audioListener.get(); }

void CameraManager::Update() {
  RaceManager* race = RaceManager::instance.get();
  if (minimapCamera && race) {
    const bool racing = race->_raceState == RaceState::Racing;
    if (minimapCamera->enabled() != racing) minimapCamera->SetEnabled(racing);
  }
}

void CameraManager::ActivatePlayerCamera() {
  Activate(playerCamera);
  // The race begins (or resumes after the cinematic) with the view at rest
  // behind the car; the grid's first view pulls out from the car.
  if (playerCamera)
    if (auto* view = playerCamera->GetComponent<PlayerCamera>()) view->SnapBehindTarget(true);
}

void CameraManager::ActivateStartingGridCamera() { Activate(startingGridCamera); }

void CameraManager::ActivateCinematicCamera() { Activate(cinematicCamera); }

void CameraManager::Activate(const engine::Ref<engine::Camera>& which) {
  if (!which) return;
  for (const engine::Ref<engine::Camera>& camera : cameraList) {
    if (!camera) continue;
    if (camera.get() == which.get()) {
      camera->SetEnabled(true);
      if (audioListener) {
        engine::Transform* ears = audioListener->transform();
        ears->SetParent(camera->transform(), false);
        ears->SetLocalPosition(engine::Vector3::zero);
        ears->SetLocalRotation(engine::Quaternion::identity);
      }
    } else {
      camera->SetEnabled(false);
    }
  }
}

void CameraManager::SwicthBetweenReplayCameras() {
  if (cinematicCamera && cinematicCamera->enabled()) {
    ActivatePlayerCamera();
    return;
  }
  if (playerCamera && playerCamera->enabled())
    if (auto* view = playerCamera->GetComponent<PlayerCamera>()) view->SwitchCameras();
}

}  // namespace game
