// The player's input paths (keyboard, game pad, touch and tilt), the camera
// controls, pause and respawn keys, and the keyboard <-> pad switching.
#include "src/control/player_control.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "src/cameras/player_camera.h"
#include "src/control/input_manager.h"
#include "src/control/mobile_control_manager.h"
#include "src/menus/stored_keys.h"
#include "src/race/race_manager.h"
#include "src/race/statistics.h"

namespace game {
namespace {

using engine::Input;

// A respawned player's car drives through the others for this long.
constexpr float kRespawnIgnoreCollisionSeconds = 3.0f;
// A camera target moving backwards faster than this (m/s, in its own axes)
// makes the camera look back.
constexpr float kReversingLookBackSpeed = -2.0f;

// The pad's sticks and triggers that count as using the pad.
constexpr const char* kPadActivityAxes[] = {"LeftAnalogHorizontal", "LeftAnalogVertical",
                                            "Triggers", "RightAnalogHorizontal",
                                            "RightAnalogVertical"};

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float ClampSteer(float v) { return std::clamp(v, -1.0f, 1.0f); }

}  // namespace

void PlayerControl::Awake() {
  car_controller = VehicleController::FindKind(gameObject(), ControllerKind::KitCar);
  bike_controller = VehicleController::FindKind(gameObject(), ControllerKind::Motorbike);
}

void PlayerControl::Start() {
  if (!InputManager::instance) {
    engine::Log::Error(
        "No Input Manager Found! Please Create an Input Manager by going to "
        "Window/Vantor/RaceComponents");
    SetEnabled(false);
    return;
  }
  if (!playerCam) playerCam = engine::FindObjectOfType<PlayerCamera>();
  autoAcceleration = stored::AutoAcceleration.Get() == stored::kAutoAccelerationOn;
  padWasConnected_ = Input::padConnected();
  if (inputType != InputTypes::Desktop)
    if (MobileControlManager* touch = MobileControlManager::instance.get()) touch->UpdateControls(this);
}

void PlayerControl::Update() {
  if (!InputManager::instance) return;
  // A pad pulled out leaves the keyboard in charge at once, so its keys
  // work even while the race stands paused (no physics steps to switch in).
  const bool padNow = Input::padConnected();
  if (padWasConnected_ && !padNow && inputController == InputController::XboxController) {
    inputController = InputController::Keyboard;
    engine::Log::Info("Switched to Keyboard input");
  }
  padWasConnected_ = padNow;

  // Handing the car to the AI is, for the camera, the input going away.
  const bool ai = aiDriving();
  if (ai && !yielded_) ClearLookRequests();
  yielded_ = ai;

  if (inputType != InputTypes::Desktop)
    MobilePath();
  else if (inputController == InputController::Keyboard)
    KeyboardPath();
  else
    PadPath();
}

void PlayerControl::KeyboardPath() {
  const InputManager::KeyboardInput& k = InputManager::instance->keyboardInput;
  const float vertical = Input::GetAxis(k.verticalAxis);
  Drive(autoAcceleration ? 1.0f : Clamp01(vertical), Clamp01(-vertical),
        ClampSteer(Input::GetAxis(k.horizontalAxis)), Clamp01(Input::GetAxis(k.handbrakeAxis)),
        Input::GetKey(k.nitroKey));
  Camera(Input::GetKeyDown(k.switchCamera), Input::GetKey(k.cameraLookLEFT),
         Input::GetKey(k.cameraLookRIGHT), Input::GetKey(k.cameraLookBACK),
         Input::GetAxis(k.orbitXaxis), Input::GetAxis(k.orbitYaxis));
  if (Input::GetKeyDown(k.pauseKey))
    if (RaceManager* race = RaceManager::instance.get()) race->PauseRace();
  if (Input::GetKeyDown(k.respawnKey) && !yielded_ && !engine::EventSystem::ownsInput()) Respawn();
}

void PlayerControl::PadPath() {
  const InputManager::XboxControllerInput& x = InputManager::instance->xboxControllerInput;
  Drive(autoAcceleration ? 1.0f : Clamp01(Input::GetAxis(x.verticalAxis)),
        Clamp01(Input::GetAxis(x.negativeVerticalAxis)),
        ClampSteer(Input::GetAxis(x.horizontalAxis)),
        Input::GetButton(x.handbrakeButton) ? 1.0f : 0.0f, Input::GetButton(x.nitroButton));
  Camera(Input::GetButtonDown(x.switchCamera), Input::GetButton(x.cameraLookLEFT),
         Input::GetButton(x.cameraLookRIGHT), Input::GetButton(x.cameraLookBACK),
         Input::GetAxis(x.orbitXaxis), Input::GetAxis(x.orbitYaxis));
  if (Input::GetButtonDown(x.pauseButton))
    if (RaceManager* race = RaceManager::instance.get()) race->PauseRace();
  // Held, the button keeps asking: the car stays on its node until let go.
  // A panel that holds the keys (results, pause) keeps them from respawning.
  if (Input::GetButton(x.respawnButton) && !yielded_ && !engine::EventSystem::ownsInput()) Respawn();
}

void PlayerControl::MobilePath() {
  const InputManager::MobileInput& m = InputManager::instance->mobileInput;
  float steer = 0.0f;
  if (mobileSteerType == MobileSteerType::TouchSteer) {
    if (m.steerRight && m.steerLeft) steer = m.steerRight->inputValue() - m.steerLeft->inputValue();
  } else {
    // A phone tilted past 90 degrees steers harder still: not clamped.
    steer = Input::acceleration().x;
  }
  if ((!m.accelerate || !m.brake) && !missingTouchReported_) {
    missingTouchReported_ = true;
    engine::Log::Warning(
        "The touch controls have no accelerate or brake button: they read as let go");
  }
  const float accel = autoAcceleration ? 1.0f : (m.accelerate ? m.accelerate->inputValue() : 0.0f);
  Drive(accel, m.brake ? m.brake->inputValue() : 0.0f, steer,
        m.handBrake ? m.handBrake->inputValue() : 0.0f, m.nitro && m.nitro->pressed);
}

void PlayerControl::Camera(bool switchView, bool left, bool right, bool back, float orbitX,
                           float orbitY) {
  PlayerCamera* cam = playerCam.get();
  if (!cam) return;
  if (switchView) {
    ++cam->index;
    cam->CycleCameraPositions();
  }
  cam->lookLeft = left;
  cam->lookRight = right;
  cam->lookBack = (left && right) || back || cam->velocityDir.z <= kReversingLookBackSpeed;
  cam->orbitX = orbitX;
  cam->orbitY = orbitY;
}

void PlayerControl::Drive(float accel, float brake, float steer, float handbrake, bool nitro) {
  if (!yielded_) SendInputs(accel, brake, steer, handbrake, nitro);
}

void PlayerControl::SendInputs(float accel, float brake, float steer, float handbrake, bool nitro) {
  const float throttle = brake > 0.0f ? 0.0f : accel;
  car_controller.SetInputs(throttle, brake, steer, handbrake);
  car_controller.SetNitroRequest(nitro);
  bike_controller.SetInputs(throttle, brake, steer, handbrake);
  bike_controller.SetNitroRequest(nitro);
}

void PlayerControl::Respawn() {
  RaceManager* race = RaceManager::instance.get();
  // Under the pause panel Return presses its buttons: the car stays put.
  if (!race || race->_raceState == RaceState::Paused) return;
  const Statistics* stats = GetComponent<Statistics>();
  race->RespawnRacer(gameObject(), stats ? stats->lastPassedNode.get() : nullptr,
                     kRespawnIgnoreCollisionSeconds);
}

bool PlayerControl::DetectControllerInput() const {
  for (int button = 0; button < engine::kPadButtonCount; ++button)
    if (Input::GetJoystickButton(button)) return true;
  for (const char* axis : kPadActivityAxes)
    if (Input::GetAxis(axis) != 0.0f) return true;
  return false;
}

bool PlayerControl::aiDriving() const {
  const engine::Behaviour* ai = AsBehaviour(FindHookOn<AiDriver>(gameObject()));
  return ai && ai->isActiveAndEnabled();
}

void PlayerControl::FixedUpdate() {
  if (!autoDetect) return;
  if (inputController == InputController::Keyboard) {
    if (DetectControllerInput()) {
      inputController = InputController::XboxController;
      engine::Log::Info("Switched to Controller input");
    }
    if (inputController == InputController::Keyboard) return;
  }
  if (!DetectControllerInput() && Input::anyKeyDown()) {
    inputController = InputController::Keyboard;
    engine::Log::Info("Switched to Keyboard input");
  }
}

void PlayerControl::OnDisable() { ClearLookRequests(); }

void PlayerControl::ClearLookRequests() {
  if (PlayerCamera* cam = playerCam.get()) cam->lookBack = cam->lookLeft = cam->lookRight = false;
}

}  // namespace game
