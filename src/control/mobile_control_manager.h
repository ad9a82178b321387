// MobileControlManager: the race scene's on-screen controls. For a vehicle
// driven through PlayerControl it wires the touch buttons below it into the
// input map's touch map (pedals, handbrake, steering buttons) or to the
// player's respawn, view switch and pause, and shows the touch-steering or
// the tilt panel by the stored "MobileControlType". A vehicle of the second
// car package reads its own on-screen controls; for it the manager shows
// those instead.
//
// Rules of use:
// - Buttons are wired once, when the player's PlayerControl is first found
//   (at start, or in a later frame when the player's car is spawned after
//   this component started). Buttons on objects inactive at that moment are
//   not wired.
// - On a desktop the on-screen controls show only when the player chose them
//   (the stored "TouchControls", or --touch for one run); then the player's
//   PlayerControl is switched to its mobile path. Otherwise they stay hidden
//   and keyboard and pad drive exactly as without them.
// - They show while the race runs and hide on the grid, the pause, the
//   results and the replay (a finger held on a hidden button lets go).
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace game {

class PlayerControl;

class MobileControlManager : public engine::Behaviour {
 public:
  MobileControlManager() = default;
  MobileControlManager(const MobileControlManager&) = default;

  // The manager of the loaded race scene, empty once it is destroyed.
  static engine::Ref<MobileControlManager> instance;

  // ---- Configuration -----------------------------------------------------------
  // The scene's PlayerControl, found at start (or once the player's car exists).
  engine::Ref<PlayerControl> playerControl;
  // The touch-steering panel (left and right buttons) and the tilt panel.
  engine::Ref<engine::GameObject> touchPanel;
  engine::Ref<engine::GameObject> tiltPanel;
  // Everything shown for a vehicle driven through PlayerControl: both panels,
  // the pedals, the handbrake, the view and respawn buttons.
  engine::Ref<engine::GameObject> touchControls;
  // The second car package's own on-screen controls (steering wheel or
  // left/right buttons, pedals, the in-race switch), shown instead when the
  // player drives one of its cars.
  engine::Ref<engine::GameObject> secondCarControls;

  // ---- Operations ----------------------------------------------------------------
  // Shows the touch panel and steers by the buttons for a stored "Touch", the
  // tilt panel and steering by the accelerometer for "Tilt"; any other value
  // changes nothing. Called by PlayerControl at start on its mobile path.
  void UpdateControls(PlayerControl* control);
  // Wires every active touch button below this object by its action kind.
  // Needs the input map and a found PlayerControl; else does nothing.
  void SetMobileUiButtons();

  // True when this run's races use the on-screen controls: always on a phone,
  // on a desktop when chosen in the settings or on the command line.
  static bool TouchLayoutChosen();
  // The command line's --touch: the on-screen controls for this run whatever
  // the stored choice.
  static void SetTouchFromCommandLine(bool on);

 protected:
  // Becomes `instance`; stores "Touch" when no steering kind is stored yet;
  // hides every control when the on-screen controls are not in use.
  void Awake() override;
  // Finds the player's PlayerControl and wires the buttons.
  void Start() override;
  // Looks for the player until found; shows the controls while racing.
  void Update() override;
  void OnDestroy() override;

 private:
  // Sets the found player up: which controls show, the wiring, the mobile path.
  void TakePlayer(PlayerControl* control);
  void ShowWhileRacing();

  bool layoutOn_ = false;    // the on-screen controls are in use
  bool tookPlayer_ = false;  // the player was found and set up
  bool secondCar_ = false;   // the player drives a second-package car
  bool shown_ = true;        // the in-use controls are active
};

}  // namespace game
