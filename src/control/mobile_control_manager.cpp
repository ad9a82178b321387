// The on-screen controls' wiring, the steering kind's panel and when the
// controls show.
#include "src/control/mobile_control_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "packages/kit_car/touch_button.h"
#include "src/cameras/player_camera.h"
#include "src/control/input_manager.h"
#include "src/control/player_control.h"
#include "src/core/scene_objects.h"
#include "src/core/tags_and_layers.h"
#include "src/menus/stored_keys.h"
#include "src/race/race_manager.h"
#include "src/race_ui/race_ui.h"
#include "src/vehicles/vehicle_controller.h"

namespace game {
namespace {

bool commandLineTouch = false;

// The player's own PlayerControl: on the car tagged "Player" (a ghost copy
// of the car carries one too, untagged).
PlayerControl* FindPlayersControl() {
  engine::GameObject* player = engine::GameObject::FindWithTag(tags::Player);
  return player ? player->GetComponent<PlayerControl>() : nullptr;
}

}  // namespace

engine::Ref<MobileControlManager> MobileControlManager::instance;

bool MobileControlManager::TouchLayoutChosen() {
#if defined(__ANDROID__)
  return true;
#else
  return commandLineTouch || stored::TouchControls.Get() == 1;
#endif
}

void MobileControlManager::SetTouchFromCommandLine(bool on) { commandLineTouch = on; }

void MobileControlManager::Awake() {
  instance = this;
  if (!stored::MobileControlType.Has()) stored::MobileControlType.Set(stored::kMobileControlTouch);
  layoutOn_ = TouchLayoutChosen();
  if (!layoutOn_) {
    // Hidden before anything starts: no button is wired, nothing registers
    // with the second car package, keyboard and pad drive as ever.
    SetActive(touchControls, false);
    SetActive(secondCarControls, false);
    SetActive(touchPanel, false);
    SetActive(tiltPanel, false);
  }
}

void MobileControlManager::Start() {
  if (PlayerControl* control = FindPlayersControl()) TakePlayer(control);
}

void MobileControlManager::Update() {
  if (!tookPlayer_) {
    PlayerControl* control = FindPlayersControl();
    if (!control) return;
    TakePlayer(control);
  }
  ShowWhileRacing();
}

void MobileControlManager::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void MobileControlManager::TakePlayer(PlayerControl* control) {
  tookPlayer_ = true;
  playerControl = control;
  secondCar_ = static_cast<bool>(
      VehicleController::FindKind(control->gameObject(), ControllerKind::SecondCar));
  if (layoutOn_) {
    // Only the family that drives this vehicle stays, so only its buttons
    // are wired and only its controls register with their package.
    SetActive(touchControls, !secondCar_);
    SetActive(secondCarControls, secondCar_);
  }
  SetMobileUiButtons();
  if (layoutOn_ && !secondCar_ && control->inputType == PlayerControl::InputTypes::Desktop) {
    // The desktop race played by touch. PlayerControl asks for the panel
    // itself when it starts on the mobile path; it may have started already.
    control->inputType = PlayerControl::InputTypes::Mobile;
    UpdateControls(control);
  }
}

void MobileControlManager::SetMobileUiButtons() {
  InputManager* map = InputManager::instance.get();
  PlayerControl* control = playerControl.get();
  if (!map || !control) return;
  InputManager::MobileInput& m = map->mobileInput;
  using Kind = kitcar::TouchButton::ActionKind;
  for (kitcar::TouchButton* b : GetComponentsInChildren<kitcar::TouchButton>()) {
    switch (b->action) {
      case Kind::Accelerate: m.accelerate = b; break;
      case Kind::Brake: m.brake = b; break;
      case Kind::Handbrake: m.handBrake = b; break;
      case Kind::SteerLeft: m.steerLeft = b; break;
      case Kind::SteerRight: m.steerRight = b; break;
      case Kind::Nitro: m.nitro = b; break;
      case Kind::Respawn:
        b->onClick.AddListener(control, &PlayerControl::Respawn);
        break;
      case Kind::SwitchCamera:
        // The player control finds its camera when it starts, which may be
        // after this: the camera is asked for at the press.
        b->onClick.AddListener([player = engine::Ref<PlayerControl>(control)] {
          if (PlayerControl* p = player.get())
            if (PlayerCamera* cam = p->playerCam.get()) cam->SwitchCameras();
        });
        break;
      case Kind::Pause:
        if (RaceUI* hud = RaceUI::instance.get()) b->onClick.AddListener(hud, &RaceUI::PauseResume);
        break;
    }
  }
}

void MobileControlManager::UpdateControls(PlayerControl* control) {
  if (!control) return;
  const std::string kind = stored::MobileControlType.Get();
  if (kind == stored::kMobileControlTouch) {
    SetActive(touchPanel, true);
    SetActive(tiltPanel, false);
    control->mobileSteerType = PlayerControl::MobileSteerType::TouchSteer;
  } else if (kind == stored::kMobileControlTilt) {
    SetActive(touchPanel, false);
    SetActive(tiltPanel, true);
    control->mobileSteerType = PlayerControl::MobileSteerType::TiltToSteer;
  }
}

void MobileControlManager::ShowWhileRacing() {
  if (!layoutOn_) return;
  const RaceManager* race = RaceManager::instance.get();
  const bool show = !race || race->_raceState == RaceState::Racing;
  if (show == shown_) return;
  shown_ = show;
  SetActive(secondCar_ ? secondCarControls : touchControls, show);
}

}  // namespace game
