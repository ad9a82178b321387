// The roles of the two car packages' controllers, installed as the kit car and
// second car kinds of the controller lookup.
#include "src/vehicles/car_package_roles.h"

#include <string_view>

#include "engine/core/game_object.h"
#include "packages/kit_car/kit_car_controller.h"
#include "packages/second_car/second_car_controller.h"
#include "packages/second_car/second_car_settings.h"
#include "src/vehicles/vehicle_controller.h"

namespace game {

namespace {

using kitcar::KitCarController;
using secondcar::SecondCarController;

// Maps the shared role interface onto the public fields of KitCarController. The object has no
// state of its own: each call is handed the vehicle or controller it works on, so one instance
// serves every kit car.
class KitCarRoles final : public ControllerRoles {
 public:
  engine::Behaviour* FindOn(const engine::GameObject& vehicle) const override {
    return vehicle.GetComponent<KitCarController>();
  }
  void SetInputs(engine::Behaviour& c, const DriveInputs& in) const override {
    KitCarController& car = Car(c);
    car.motorInput = in.throttle;
    car.brakeInput = in.brake;
    car.steerInput = in.steer;
    car.handbrakeInput = in.handbrake;
  }
  DriveInputs inputs(const engine::Behaviour& c) const override {
    const KitCarController& car = Car(c);
    // The values are positional (throttle, brake, steer, handbrake), so this order has to follow
    // the member order of DriveInputs.
    return {car.motorInput, car.brakeInput, car.steerInput, car.handbrakeInput};
  }
  void SetNitroRequest(engine::Behaviour& c, bool on) const override {
    Car(c).nitroRequested = on;
  }
  bool nitroRequest(const engine::Behaviour& c) const override { return Car(c).nitroRequested; }
  float nitroFill(const engine::Behaviour& c) const override { return Car(c).nitroFill; }
  void SetCanDrive(engine::Behaviour& c, bool on) const override { Car(c).canDrive = on; }
  bool canDrive(const engine::Behaviour& c) const override { return Car(c).canDrive; }
  float currentSpeed(const engine::Behaviour& c) const override { return Car(c).currentSpeed; }
  float topSpeed(const engine::Behaviour& c) const override { return Car(c).topSpeed; }
  int currentGear(const engine::Behaviour& c) const override { return Car(c).currentGear; }
  std::string_view speedUnitName(const engine::Behaviour& c) const override {
    return Car(c).SpeedUnitName();
  }
  bool onPenaltySurface(const engine::Behaviour& c) const override {
    return Car(c).onPenaltySurface;
  }

 private:
  // An unchecked downcast: c must be a KitCarController, such as the one FindOn returns, or the
  // behaviour is undefined.
  static KitCarController& Car(engine::Behaviour& c) { return static_cast<KitCarController&>(c); }
  static const KitCarController& Car(const engine::Behaviour& c) {
    return static_cast<const KitCarController&>(c);
  }
};

// Maps the same interface onto SecondCarController, whose fields differ in places: throttle goes
// to gasInput and top speed comes from maxSpeed. The nitro methods are not overridden, so the
// versions in ControllerRoles answer for this car, while the AI flag and the display speed are
// overridden here and not in KitCarRoles.
class SecondCarRoles final : public ControllerRoles {
 public:
  engine::Behaviour* FindOn(const engine::GameObject& vehicle) const override {
    return vehicle.GetComponent<SecondCarController>();
  }
  void SetInputs(engine::Behaviour& c, const DriveInputs& in) const override {
    SecondCarController& car = Car(c);
    car.gasInput = in.throttle;
    car.brakeInput = in.brake;
    car.steerInput = in.steer;
    car.handbrakeInput = in.handbrake;
  }
  DriveInputs inputs(const engine::Behaviour& c) const override {
    const SecondCarController& car = Car(c);
    return {car.gasInput, car.brakeInput, car.steerInput, car.handbrakeInput};
  }
  void SetCanDrive(engine::Behaviour& c, bool on) const override { Car(c).canDrive = on; }
  bool canDrive(const engine::Behaviour& c) const override { return Car(c).canDrive; }
  bool hasAiDrivenFlag() const override { return true; }
  void SetAiDriven(engine::Behaviour& c, bool on) const override { Car(c).aiDriven = on; }
  bool aiDriven(const engine::Behaviour& c) const override { return Car(c).aiDriven; }
  float currentSpeed(const engine::Behaviour& c) const override { return Car(c).currentSpeed; }
  float topSpeed(const engine::Behaviour& c) const override { return Car(c).maxSpeed; }
  float displaySpeed(const engine::Behaviour& c) const override {
    return float(Car(c).RoundedSpeed());
  }
  int currentGear(const engine::Behaviour& c) const override { return Car(c).currentGear; }
  // The unit belongs to the class and not to one car, so the controller argument goes unused.
  std::string_view speedUnitName(const engine::Behaviour&) const override {
    return SecondCarController::SpeedUnitName();
  }

 private:
  static SecondCarController& Car(engine::Behaviour& c) {
    return static_cast<SecondCarController&>(c);
  }
  static const SecondCarController& Car(const engine::Behaviour& c) {
    return static_cast<const SecondCarController&>(c);
  }
};

// The lookup's slots hold plain pointers to these two objects, so they need static lifetime.
const KitCarRoles kKitCarRoles;
const SecondCarRoles kSecondCarRoles;

}  // namespace

// Fills two of the four slots and leaves the others as they were; InstallMotorbikeRoles fills the
// motorbike's. The kind's integer value is the index, so it must stay below 4, as operator[] makes
// no bounds check.
void InstallBuiltInControllerRoles(std::array<const ControllerRoles*, 4>& slots) {
  slots[int(ControllerKind::KitCar)] = &kKitCarRoles;
  slots[int(ControllerKind::SecondCar)] = &kSecondCarRoles;
}

// Needs no car at hand: the name is read from the package's settings through a static call.
std::string_view SecondCarSpeedUnitName() { return secondcar::SecondCarSettings::SpeedUnitName(); }

}  // namespace game
