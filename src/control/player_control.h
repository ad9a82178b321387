// PlayerControl: the player's vehicle driven by keyboard, game pad, touch
// buttons or tilt. Every frame it turns the input path in use into throttle,
// brake, steer, handbrake and a nitro request for the vehicle's kit car
// controller or motorbike, works the player camera's look and orbit controls
// and view switch, pauses the race and asks for a respawn. Every physics step
// it can switch between keyboard and game pad by which one the player uses.
//
// Names of axes, keys and buttons come from the scene's InputManager. A
// vehicle driven by the second car package reads the player's controls
// itself and gets no driving inputs from here.
//
// While the vehicle's AI driver (OpponentControl) is enabled — after the
// finish with the race set to drive on, after a knockout, in a time trial's
// run-up — the AI drives: this component sends no driving inputs and asks
// for no respawn, but the pause and camera controls still work.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "src/race/race_hooks.h"
#include "src/vehicles/vehicle_controller.h"

namespace game {

class PlayerCamera;

class PlayerControl : public engine::Behaviour, public PlayerDriver {
 public:
  // Which input path runs each frame. Automatic runs the mobile path.
  enum class InputTypes { Desktop = 0, Mobile = 1, Automatic = 2 };
  // The desktop device in use.
  enum class InputController { Keyboard = 0, XboxController = 1 };
  // How the mobile path steers.
  enum class MobileSteerType { TiltToSteer = 0, TouchSteer = 1 };

  PlayerControl() = default;
  PlayerControl(const PlayerControl&) = default;

  // ---- Configuration -----------------------------------------------------------
  InputTypes inputType = InputTypes::Automatic;
  // The kit car controller and the motorbike on this object, found on
  // creation; each empty when the vehicle has none of that kind.
  VehicleController car_controller;
  VehicleController bike_controller;
  InputController inputController = InputController::Keyboard;
  // Switch between keyboard and game pad by which one is used.
  bool autoDetect = true;
  // Set by the touch layout.
  MobileSteerType mobileSteerType = MobileSteerType::TiltToSteer;
  // Throttle held fully open; read from the stored choice at start.
  bool autoAcceleration = false;
  // The player camera, found in the scene at start.
  engine::Ref<PlayerCamera> playerCam;

  // ---- Operations ----------------------------------------------------------------
  // The one place player input reaches the vehicle: throttle 0..1 (sent as 0
  // while `brake` is above 0), brake 0..1, steer about -1..1, handbrake 0..1
  // (the motorbike has none) and the nitro request, to the kit car
  // controller and the motorbike, whichever are present.
  void SendInputs(float accel, float brake, float steer, float handbrake, bool nitro);
  // Puts the vehicle back at its statistics' last passed node, out of
  // collisions for 3 s, when there is a race manager and it is not paused.
  void Respawn();
  // True when any of the first pad's buttons 0..19 is held, or one of its
  // sticks or triggers reads other than 0 (past the dead zone).
  bool DetectControllerInput() const;
  // True while the vehicle's AI driver is enabled and drives it.
  bool aiDriving() const;

 protected:
  // Finds the kit car controller and the motorbike.
  void Awake() override;
  // Needs the input map (else logs and switches off); finds the camera and
  // reads the stored auto-acceleration choice.
  void Start() override;
  // The input path of `inputType`.
  void Update() override;
  // Keyboard <-> game pad switching.
  void FixedUpdate() override;
  // The camera's look requests end with the input.
  void OnDisable() override;

 private:
  void KeyboardPath();
  void PadPath();
  void MobilePath();
  // Look, orbit and view switching shared by both desktop devices.
  void Camera(bool switchView, bool left, bool right, bool back, float orbitX, float orbitY);
  void Drive(float accel, float brake, float steer, float handbrake, bool nitro);
  void ClearLookRequests();

  bool yielded_ = false;          // the AI drove in the previous frame
  bool padWasConnected_ = false;  // a pad was plugged in last frame
  bool missingTouchReported_ = false;
};

}  // namespace game
