// The boost with blur: gated by the second car's nitro, shown by the radial
// blur on the player camera.
#include "src/cameras/blur_manager.h"

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/input/key_code.h"
#include "packages/kit_car/kit_car_controller.h"
#include "packages/screen_filters/radial_blur.h"
#include "packages/second_car/drive_controls.h"
#include "packages/second_car/second_car_controller.h"
#include "src/vehicles/nitro_controller.h"

namespace game {
namespace {
// Nitro (0..100) a boost needs to start; below it boosting ends for good.
constexpr float kLowNitro = 5.0f;
constexpr char kBoostButtonName[] = "BoostButton";
}  // namespace

engine::Ref<BlurManager> BlurManager::instance;

void BlurManager::Start() {
  instance = this;
  if (!raceBtn) raceBtn = engine::GameObject::Find(kBoostButtonName, true);
  SetBlur(false);
  // The nitro controller ends the first boost that runs dry: that ends the
  // blur and the boost flags here too.
  NitroController::boostBlurOff = [] {
    if (BlurManager* blur = instance.get()) blur->DeActiveBlur();
  };
}

void BlurManager::OnDestroy() {
  if (instance.get() != this) return;
  instance = nullptr;
  NitroController::boostBlurOff = nullptr;
}

void BlurManager::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::F)) ActiveBlur();
  if (engine::Input::GetKeyUp(engine::KeyCode::F)) DeActiveBlur();
  const secondcar::SecondCarController* car = secondcar::SecondCarController::currentPlayer.get();
  if (car && car->nitroAmount < kLowNitro) endNitronow = false;
}

void BlurManager::ActiveBlur() {
  const secondcar::SecondCarController* car = secondcar::SecondCarController::currentPlayer.get();
  if (!car || !(car->nitroAmount > kLowNitro) || !endNitronow) return;
  SetButtonPressed(true);
  if (kitcar::KitCarController* kit = kitcar::KitCarController::currentPlayer.get()) {
    if (!raisedNitroEnabled_) nitroEnabledBefore_ = kit->nitroEnabled;
    raisedNitroEnabled_ = true;
    kit->nitroEnabled = true;
    kit->nitroRequested = true;
  }
  SetBlur(true);
}

void BlurManager::DeActiveBlur() {
  if (kitcar::KitCarController* kit = kitcar::KitCarController::currentPlayer.get()) {
    if (raisedNitroEnabled_) kit->nitroEnabled = nitroEnabledBefore_;
    kit->nitroRequested = false;
  }
  raisedNitroEnabled_ = false;
  SetButtonPressed(false);
  SetBlur(false);
}

void BlurManager::SetBlur(bool on) {
  if (!camera) return;
  if (auto* blur = camera->GetComponent<screenfilters::RadialBlur>()) blur->SetEnabled(on);
}

void BlurManager::SetButtonPressed(bool on) {
  if (!raceBtn) return;
  if (auto* button = raceBtn->GetComponentInChildren<secondcar::DriveTouchButton>(true)) button->pressed = on;
}

}  // namespace game
