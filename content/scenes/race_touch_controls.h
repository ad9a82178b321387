// The race scene's on-screen controls, on a canvas of their own over the HUD:
// steering under the left thumb (two arrow buttons, the tilt panel, or the
// second car package's steering wheel), the pedals and the handbrake under
// the right, the view and respawn buttons under the HUD's pause button.
// With them in use the speedometer moves, smaller, beside the pedals and the
// minimap to the right edge, so the thumbs' corners are free.
#pragma once

namespace game {
class MobileControlManager;
}

namespace content {

// Creates the object "MobileControls" with its MobileControlManager. Call it
// after the HUD and the race cameras are built. Objects reached by name:
// "MobileControls/TouchControls/TouchPanel/SteerLeft" and ".../SteerRight",
// ".../TouchControls/TiltPanel", ".../TouchControls/Accelerate", "Brake",
// "Handbrake", "View", "Respawn"; "MobileControls/SecondCarControls" with
// "SteeringWheel", "LeftRightButtons/SteerLeft" and "SteerRight",
// "Accelerate", "Brake", "Handbrake", "View", "Respawn", "ToButtons", "ToWheel".
game::MobileControlManager* BuildTouchControls();

}  // namespace content
