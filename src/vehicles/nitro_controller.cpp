// The player's boost on the second-package car: kept running, refilled once.
#include "src/vehicles/nitro_controller.h"

#include "packages/second_car/second_car_controller.h"

namespace game {

namespace {
// At or below this the car counts as out of boost.
constexpr float kOutOfBoost = 5.0f;
constexpr float kFullBoost = 100.0f;
}  // namespace

engine::Ref<NitroController> NitroController::instance;

secondcar::SecondCarController* NitroController::PlayerCar() {
  return secondcar::SecondCarController::currentPlayer.get();
}

void NitroController::AddNitro() {
  secondcar::SecondCarController* car = PlayerCar();
  if (!car || car->nitroAmount <= kOutOfBoost) return;
  car->boostEnabled = true;
  car->boostEffectsEnabled = true;
  car->StartTurbo();
}

void NitroController::EndNitro() {
  secondcar::SecondCarController* car = PlayerCar();
  if (!car) return;
  car->nitroAmount = kFullBoost;
  car->boostEnabled = false;
  car->boostEffectsEnabled = false;
}

void NitroController::Start() { instance = this; }

void NitroController::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void NitroController::Update() {
  secondcar::SecondCarController* car = PlayerCar();
  if (!car) return;
  if (car->nitroAmount <= kOutOfBoost && endNitronow) {
    endNitronow = false;
    EndNitro();
    if (boostBlurOff) boostBlurOff();
    return;
  }
  AddNitro();
}

}  // namespace game
