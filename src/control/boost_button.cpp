// The boost button's presses from touch, mouse, keyboard and pad.
#include "src/control/boost_button.h"

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "packages/second_car/drive_controls.h"
#include "packages/second_car/second_car_controller.h"
#include "src/control/input_manager.h"

namespace game {

// A button already set is kept; otherwise the one on this object is looked up once. Every later
// use checks for null, so the face and held() work without one.
void BoostButton::Start() {
  if (!touchButton) touchButton = GetComponent<secondcar::DriveTouchButton>();
}

void BoostButton::OnPointerDown(engine::PointerEventData&) { pointerHeld_ = true; }
void BoostButton::OnPointerUp(engine::PointerEventData&) { pointerHeld_ = false; }

void BoostButton::Update() {
  const bool secondCar = secondcar::SecondCarController::currentPlayer.get() != nullptr;
  if (engine::GameObject* f = face.get(); f && f->activeSelf() != secondCar) f->SetActive(secondCar);
  // A pointer still down when the car goes is forgotten, so it does not count as a press once a
  // car of that package is back.
  if (!secondCar) pointerHeld_ = false;

  bool held = pointerHeld_;
  if (const InputManager* map = InputManager::instance.get()) {
    held = held || engine::Input::GetKey(map->keyboardInput.nitroKey);
    if (!map->xboxControllerInput.nitroButton.empty())
      held = held || engine::Input::GetButton(map->xboxControllerInput.nitroButton);
  }
  // Comes after all the sources are joined, so losing the car in mid-press counts as a release and
  // lowers the button's flag below.
  held = held && secondCar;
  if (held != held_) {
    if (secondcar::DriveTouchButton* button = touchButton.get()) button->pressed = held;
    // The face lights up while held.
    if (engine::GameObject* f = face.get())
      if (auto* disc = f->GetComponent<engine::Image>()) disc->color = held ? pressedColor : releasedColor;
  }
  held_ = held;
}

// Update no longer runs to see the release, so the flag is lowered here, but only if this press
// raised it.
void BoostButton::OnDisable() {
  pointerHeld_ = false;
  if (held_)
    if (secondcar::DriveTouchButton* button = touchButton.get()) button->pressed = false;
  held_ = false;
}

}  // namespace game
