// InputManager: the scene's one map of the names the player's input reads —
// virtual axes and keys for the keyboard, virtual axes and buttons for the
// game pad, and the touch buttons of the on-screen controls. The player's
// input asks it for every name it reads, so a scene can rebind the controls
// by editing the map.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/input/key_code.h"
#include "packages/kit_car/touch_button.h"

namespace game {

class InputManager : public engine::Behaviour {
 public:
  // Keyboard: axis names are virtual axes of the engine's input settings;
  // keys are physical keys.
  struct KeyboardInput {
    std::string verticalAxis = "Vertical";      // up throttle, down brake
    std::string horizontalAxis = "Horizontal";  // steering
    std::string handbrakeAxis = "Jump";
    engine::KeyCode nitroKey = engine::KeyCode::LeftShift;
    engine::KeyCode respawnKey = engine::KeyCode::Return;
    engine::KeyCode pauseKey = engine::KeyCode::Escape;
    engine::KeyCode switchCamera = engine::KeyCode::V;
    engine::KeyCode cameraLookLEFT = engine::KeyCode::Q;
    engine::KeyCode cameraLookRIGHT = engine::KeyCode::E;
    engine::KeyCode cameraLookBACK = engine::KeyCode::C;
    std::string orbitYaxis = "Mouse Y";
    std::string orbitXaxis = "Mouse X";
  };

  // Game pad: every entry names a virtual axis or button of the engine's
  // input settings (SDL's standard controller layout: A south, B east, Y north).
  struct XboxControllerInput {
    std::string verticalAxis = "RT";
    std::string negativeVerticalAxis = "LT";
    std::string horizontalAxis = "LeftAnalogHorizontal";
    std::string handbrakeButton = "B";
    std::string nitroButton = "A";
    std::string respawnButton = "Y";
    std::string pauseButton = "Start";
    std::string switchCamera = "Back";
    std::string cameraLookLEFT = "LB";
    std::string cameraLookRIGHT = "RB";
    std::string cameraLookBACK = "RightAnalogueClick";
    std::string orbitYaxis = "RightAnalogVertical";
    std::string orbitXaxis = "RightAnalogHorizontal";
  };

  // The on-screen controls' buttons; empty until the touch layout fills them.
  struct MobileInput {
    engine::Ref<kitcar::TouchButton> accelerate;
    engine::Ref<kitcar::TouchButton> brake;
    engine::Ref<kitcar::TouchButton> handBrake;
    engine::Ref<kitcar::TouchButton> nitro;
    engine::Ref<kitcar::TouchButton> steerRight;
    engine::Ref<kitcar::TouchButton> steerLeft;
  };

  InputManager() = default;
  InputManager(const InputManager&) = default;

  // The map in use: the one created last, empty once it is destroyed.
  static engine::Ref<InputManager> instance;

  KeyboardInput keyboardInput;
  XboxControllerInput xboxControllerInput;
  MobileInput mobileInput;
  // Keep the map's object (a root object) across scene loads.
  bool dontDestroyOnLoad = false;

 protected:
  // Becomes `instance`; keeps its object across scene loads when asked to.
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace game
