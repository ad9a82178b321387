// The drive-controller contract: which controller a vehicle is served by, and
// each role on the two car packages' controllers.
#include "src/vehicles/vehicle_controller.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/physics/rigidbody.h"
#include "packages/kit_car/kit_car_controller.h"
#include "packages/second_car/second_car_controller.h"
#include "packages/second_car/second_car_settings.h"
#include "tests/support/engine_fixture.h"

namespace game {
namespace {

using engine::GameObject;
using kitcar::KitCarController;
using secondcar::SecondCarController;

// A motorbike stand-in, served as the motorbike kind while a test installs it.
class TestBike : public engine::Behaviour {
 public:
  // Holds the inputs as the roles stored them, after the handbrake was cleared.
  DriveInputs in;
  bool canDrive = false;
  bool usingNitro = false;
};

// Keeps no state of its own: each call is handed the component to work on, so one object can serve
// any number of bikes.
class TestBikeRoles : public ControllerRoles {
 public:
  // This answer decides whether a vehicle counts as the motorbike kind.
  engine::Behaviour* FindOn(const GameObject& v) const override { return v.GetComponent<TestBike>(); }
  // The whole struct is copied first and the handbrake cleared after it. In the other order the
  // copy would bring the caller's handbrake back.
  void SetInputs(engine::Behaviour& c, const DriveInputs& in) const override {
    Bike(c).in = in;
    Bike(c).in.handbrake = 0.0f;  // no handbrake on a bike
  }
  DriveInputs inputs(const engine::Behaviour& c) const override {
    return static_cast<const TestBike&>(c).in;
  }
  void SetNitroRequest(engine::Behaviour& c, bool on) const override { Bike(c).usingNitro = on; }
  bool nitroRequest(const engine::Behaviour& c) const override {
    return static_cast<const TestBike&>(c).usingNitro;
  }
  void SetCanDrive(engine::Behaviour& c, bool on) const override { Bike(c).canDrive = on; }
  bool canDrive(const engine::Behaviour& c) const override {
    return static_cast<const TestBike&>(c).canDrive;
  }
  // Fixed values, unrelated to the bike's state.
  float currentSpeed(const engine::Behaviour&) const override { return 42.0f; }
  float topSpeed(const engine::Behaviour&) const override { return 160.0f; }
  int currentGear(const engine::Behaviour&) const override { return 3; }
  std::string_view speedUnitName(const engine::Behaviour&) const override { return "MPH"; }

 private:
  // The cast is unchecked, so the component must be one that FindOn returned. The const readers
  // cast for themselves because this takes a non-const reference.
  static TestBike& Bike(engine::Behaviour& c) { return static_cast<TestBike&>(c); }
};

class VehicleControllerTest : public testsupport::EngineTest {
 protected:
  // The roles table and the package's speed unit outlive a test. The body of a destructor runs
  // before the members are destroyed, so the table stops pointing at bikeRoles while that object
  // still exists.
  ~VehicleControllerTest() override {
    // The motorbike's own roles come back for the tests that follow.
    VehicleController::SetRoles(ControllerKind::Motorbike, installedBikeRoles);
    secondcar::SecondCarSettings::speedUnit = secondcar::SpeedUnit::KMH;
  }
  // Read while the fixture is being built, before a test body can replace the entry.
  const ControllerRoles* const installedBikeRoles = VehicleController::Roles(ControllerKind::Motorbike);
  // Registered by address, so it has to live for as long as the table refers to it.
  const TestBikeRoles bikeRoles;
};

TEST_F(VehicleControllerTest, TheKitCarServesEveryRoleThroughItsOwnFields) {
  GameObject* car = GameObject::Create("Car");
  auto* kit = car->AddComponent<KitCarController>();
  const VehicleController c = VehicleController::Find(car);
  ASSERT_TRUE(c);
  EXPECT_EQ(c.kind(), ControllerKind::KitCar);
  EXPECT_EQ(c.component(), kit);

  // The order is motor, brake, steer, handbrake. Four different values make a swapped pair show
  // up.
  c.SetInputs(0.8f, 0.1f, -0.5f, 1.0f);
  EXPECT_EQ(kit->motorInput, 0.8f);
  EXPECT_EQ(kit->brakeInput, 0.1f);
  EXPECT_EQ(kit->steerInput, -0.5f);
  EXPECT_EQ(kit->handbrakeInput, 1.0f);
  EXPECT_EQ(c.inputs().steer, -0.5f);
  c.SetNitroRequest(true);
  EXPECT_TRUE(kit->nitroRequested);
  c.SetCanDrive(true);
  EXPECT_TRUE(kit->canDrive);
  c.SetAiDriven(true);  // no such flag on the kit car: nothing happens
  EXPECT_FALSE(c.hasAiDrivenFlag());
  EXPECT_FALSE(c.aiDriven());

  // The fields are written directly and no frame runs before the reads, so the controller's own
  // update can't change them in between.
  kit->currentSpeed = 87.5f;
  kit->currentGear = 4;
  kit->nitroFill = 0.25f;
  kit->onPenaltySurface = true;
  EXPECT_EQ(c.currentSpeed(), 87.5f);
  EXPECT_EQ(c.displaySpeed(), 87.5f) << "the kit car's speed is shown unrounded";
  EXPECT_EQ(c.topSpeed(), kit->topSpeed);
  EXPECT_EQ(c.currentGear(), 4);
  EXPECT_EQ(c.nitroFill(), 0.25f);
  EXPECT_TRUE(c.onPenaltySurface());
  kit->speedUnit = KitCarController::SpeedUnit::KPH;
  EXPECT_EQ(c.speedUnitName(), "KPH");
  // The same handle gives the new name, so the unit is looked up at each call and not kept from
  // when the vehicle was found.
  kit->speedUnit = KitCarController::SpeedUnit::MPH;
  EXPECT_EQ(c.speedUnitName(), "MPH");
}

TEST_F(VehicleControllerTest, TheSecondCarServesItsRolesWithRoundedSpeedsAndThePackageUnit) {
  GameObject* car = GameObject::Create("Car");
  auto* second = car->AddComponent<SecondCarController>();
  const VehicleController c = VehicleController::Find(car);
  ASSERT_EQ(c.kind(), ControllerKind::SecondCar);

  // The same four inputs passed as one struct; the motor value arrives in this controller's
  // gasInput.
  c.SetInputs({0.6f, 0.2f, 0.3f, 0.5f});
  EXPECT_EQ(second->gasInput, 0.6f);
  EXPECT_EQ(second->brakeInput, 0.2f);
  EXPECT_EQ(second->steerInput, 0.3f);
  EXPECT_EQ(second->handbrakeInput, 0.5f);
  c.SetNitroRequest(true);  // the second car has no nitro request
  EXPECT_FALSE(c.nitroRequest());
  EXPECT_TRUE(c.hasAiDrivenFlag());
  c.SetAiDriven(true);
  EXPECT_TRUE(second->aiDriven);
  c.SetCanDrive(true);
  EXPECT_TRUE(second->canDrive);

  second->currentSpeed = 87.5f;
  EXPECT_EQ(c.currentSpeed(), 87.5f);
  // A speed of 87.5 has a fraction, so the rounded display value must differ from the raw speed
  // checked above.
  EXPECT_EQ(c.displaySpeed(), float(second->RoundedSpeed()));
  EXPECT_EQ(c.topSpeed(), second->maxSpeed);
  // This controller reports no nitro fill through the contract, so the reading is zero.
  EXPECT_EQ(c.nitroFill(), 0.0f);
  EXPECT_EQ(c.speedUnitName(), "KMH");
  EXPECT_EQ(SecondCarSpeedUnitName(), "KMH");
  // The unit belongs to the whole package, not to one car, so a single write changes both the
  // handle's answer and the function that takes no vehicle.
  secondcar::SecondCarSettings::speedUnit = secondcar::SpeedUnit::MPH;
  EXPECT_EQ(c.speedUnitName(), "MPH");
  EXPECT_EQ(SecondCarSpeedUnitName(), "MPH");
}

TEST_F(VehicleControllerTest, ControllersAreSearchedKitCarThenMotorbikeThenSecondCar) {
  VehicleController::SetRoles(ControllerKind::Motorbike, &bikeRoles);
  GameObject* v = GameObject::Create("Vehicle");
  // Controllers are added in the reverse of the search order, so each addition must change the
  // answer. A search that went by order of adding would stay at the second car throughout.
  v->AddComponent<SecondCarController>();
  EXPECT_EQ(VehicleController::Find(v).kind(), ControllerKind::SecondCar);
  v->AddComponent<TestBike>();
  EXPECT_EQ(VehicleController::Find(v).kind(), ControllerKind::Motorbike);
  v->AddComponent<KitCarController>();
  EXPECT_EQ(VehicleController::Find(v).kind(), ControllerKind::KitCar);
  EXPECT_EQ(VehicleController::FindKind(v, ControllerKind::SecondCar).kind(),
            ControllerKind::SecondCar)
      << "a given kind is found whatever else the vehicle carries";
  EXPECT_FALSE(VehicleController::FindKind(v, ControllerKind::None));

  // Clearing the entry takes the motorbike kind out of the search, though the component is still
  // on the vehicle.
  VehicleController::SetRoles(ControllerKind::Motorbike, nullptr);
  GameObject* bike = GameObject::Create("Bike");
  bike->AddComponent<TestBike>();
  EXPECT_FALSE(VehicleController::Find(bike)) << "without motorbike roles a bike is not served";
}

TEST_F(VehicleControllerTest, TheMotorbikeKindTakesNoHandbrake) {
  VehicleController::SetRoles(ControllerKind::Motorbike, &bikeRoles);
  GameObject* v = GameObject::Create("Bike");
  auto* bike = v->AddComponent<TestBike>();
  const VehicleController c = VehicleController::Find(v);
  // The full handbrake passed last must reach the bike as zero.
  c.SetInputs(1.0f, 0.0f, 0.2f, 1.0f);
  EXPECT_EQ(bike->in.handbrake, 0.0f);
  c.SetNitroRequest(true);
  EXPECT_TRUE(bike->usingNitro);
  EXPECT_EQ(c.speedUnitName(), "MPH");
}

TEST_F(VehicleControllerTest, AnEmptyControllerIsHarmlessAndADestroyedOneReadsEmpty) {
  const VehicleController none = VehicleController::Find(GameObject::Create("Crate"));
  EXPECT_FALSE(none);
  EXPECT_EQ(none.kind(), ControllerKind::None);
  // Calls on an empty handle are accepted and dropped, so the flag set on the next line still
  // reads false. Readers give zero, false or an empty name.
  none.SetInputs(1, 1, 1, 1);
  none.SetCanDrive(true);
  EXPECT_FALSE(none.canDrive());
  EXPECT_EQ(none.currentSpeed(), 0.0f);
  EXPECT_EQ(none.speedUnitName(), "");
  // The cast gives the null a pointer type, so the call is made as for a vehicle that isn't there.
  EXPECT_FALSE(VehicleController::Find(static_cast<const GameObject*>(nullptr)));

  GameObject* car = GameObject::Create("Car");
  car->AddComponent<engine::Rigidbody>();
  auto* kit = car->AddComponent<KitCarController>();
  const VehicleController kept = VehicleController::Find(car);
  // Without a filled handle here, the checks for emptiness further down would pass without proving
  // anything.
  ASSERT_TRUE(kept);
  engine::Destroy(kit);
  // Destruction takes effect as the frame runs, so the handle is checked after it. The car itself
  // remains; just its controller is gone.
  RunFrames(1);
  EXPECT_FALSE(kept);
  EXPECT_EQ(kept.kind(), ControllerKind::None);
  kept.SetCanDrive(true);  // writes to nothing
}

}  // namespace
}  // namespace game
