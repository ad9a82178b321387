// Long runs of the car physics on a walled course with ramps and bumps:
// seeded random driving never produces NaN, never sinks below the ground,
// never spins faster than its cap; a parked car stays put.
#include <cmath>
#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "packages/kit_car/car_builder.h"
#include "packages/kit_car/kit_car_controller.h"
#include "tests/support/physics_fixture.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using kitcar::KitCarController;

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class CarRobustnessTest : public testsupport::PhysicsTest {
 protected:
  CarRobustnessTest() { testsupport::MakeTestCourse(); }

  KitCarController* MakeCar(const kitcar::CarSetup& setup, Vector3 at) {
    car = kitcar::BuildCar(setup, setup.name);
    car->transform()->SetPosition(at);
    body = car->GetComponent<engine::Rigidbody>();
    auto* kit = car->AddComponent<KitCarController>();
    kit->setup = setup;
    kit->topSpeed = setup.topSpeed * 3.6f;
    return kit;
  }

  // Drives `minutes` of seeded random inputs, checking every step.
  void RandomDrive(const kitcar::CarSetup& setup, std::uint32_t seed, float minutes) {
    engine::RandomSource random(seed);
    KitCarController* kit = MakeCar(setup, {0, 0.1f, -80});
    kit->canDrive = true;
    const int steps = int(minutes * 60.0f * 50.0f);
    int nextChange = 0, upsideDown = 0, failures = 0;
    float lowest = 1e9f, fastestSpin = 0.0f;
    int airborne = 0, respawns = 0;
    float travelled = 0.0f;
    Vector3 last = car->transform()->position();
    for (int i = 0; i < steps && failures < 5; ++i) {
      if (i >= nextChange) {
        nextChange = i + random.Range(50, 200);
        kit->motorInput = random.value() < 0.75f ? random.Range(0.3f, 1.0f) : 0.0f;
        kit->brakeInput = random.value() < 0.15f ? random.Range(0.2f, 1.0f) : 0.0f;
        kit->steerInput = random.Range(-1.0f, 1.0f);
        kit->handbrakeInput = random.value() < 0.15f ? 1.0f : 0.0f;
        kit->nitroRequested = random.value() < 0.15f;
      }
      Steps(1);
      const Vector3 p = car->transform()->position();
      const Vector3 v = body->velocity(), w = body->angularVelocity();
      if (!Finite(p) || !Finite(v) || !Finite(w)) {
        ADD_FAILURE() << "not a number at step " << i;
        ++failures;
        break;
      }
      travelled += (p - last).magnitude();
      last = p;
      bool anyWheelDown = false;
      for (auto* wheel : kitcar::FindWheels(*car)) anyWheelDown = anyWheelDown || wheel->isGrounded();
      airborne += anyWheelDown ? 0 : 1;
      const float com = body->worldCenterOfMass().y;
      lowest = std::min(lowest, com);
      fastestSpin = std::max(fastestSpin, w.magnitude());
      if (com < 0.0f) {
        ADD_FAILURE() << "below the ground at step " << i << ": centre of mass at y " << com;
        ++failures;
      }
      if (w.magnitude() > body->maxAngularVelocity() + 1e-3f) {
        ADD_FAILURE() << "spinning at " << w.magnitude() << " rad/s at step " << i;
        ++failures;
      }
      // On its roof, out of bounds or stuck for 3 s: put back on its wheels
      // somewhere else, every other time lined up for a ramp at full throttle.
      const bool lost = car->transform()->up().y < 0.3f || std::fabs(p.x) > 130 ||
                        std::fabs(p.z) > 130 || v.magnitude() < 1.0f;
      upsideDown = lost ? upsideDown + 1 : 0;
      if (upsideDown > 150) {
        upsideDown = 0;
        ++respawns;
        body->SetVelocity(Vector3::zero);
        body->SetAngularVelocity(Vector3::zero);
        if (respawns % 2 == 0) {
          const float rampX = -56.0f + 40.0f * float(random.Range(0, 4));
          car->transform()->SetPositionAndRotation({rampX, 0.3f, -75.0f}, Quaternion::identity);
          kit->motorInput = 1.0f;
          kit->brakeInput = kit->steerInput = kit->handbrakeInput = 0.0f;
          nextChange = i + 150;
        } else {
          car->transform()->SetPositionAndRotation(
              {random.Range(-90.0f, 90.0f), 0.3f, random.Range(-90.0f, 90.0f)},
              Quaternion::Euler(0, random.Range(0.0f, 360.0f), 0));
        }
      }
    }
    // The run really went places: kilometres driven and jumps off the ramps.
    EXPECT_GT(travelled, 300.0f * minutes);
    EXPECT_GT(airborne, int(minutes * 20.0f));  // some 0.4 s a minute off the ground
    std::printf("[ %s ] %.0f m driven, %.1f s airborne, %d resets, lowest centre of mass %.2f m\n",
                setup.name.c_str(), travelled, float(airborne) * 0.02f, respawns, lowest);
    EXPECT_GT(lowest, 0.0f);
    EXPECT_LE(fastestSpin, body->maxAngularVelocity() + 1e-3f);
  }

  GameObject* car = nullptr;
  engine::Rigidbody* body = nullptr;
};

TEST_F(CarRobustnessTest, AParkedCarMovesLessThanACentimetreInAMinute) {
  KitCarController* kit = MakeCar(kitcar::CarSetup::Sport(), {0, 0.05f, -80});
  Steps(100);
  const Vector3 parked = car->transform()->position();
  Steps(60 * 50);
  EXPECT_LT((car->transform()->position() - parked).magnitude(), 0.01f) << "waiting for the start";
  kit->canDrive = true;  // allowed to drive, but nobody touches the controls
  const Vector3 allowed = car->transform()->position();
  Steps(60 * 50);
  EXPECT_LT((car->transform()->position() - allowed).magnitude(), 0.01f);
}

// Ten simulated minutes in one go (about 9 s under sanitizers).
TEST_F(CarRobustnessTest, TenMinutesOfRandomDrivingStaysSane) {
  RandomDrive(kitcar::CarSetup::Sport(), 7, 10.0f);
}

TEST_F(CarRobustnessTest, EveryOtherSetupSurvivesAMinuteOfRandomDriving) {
  const kitcar::CarSetup setups[] = {kitcar::CarSetup::Compact(), kitcar::CarSetup::Muscle(),
                                     kitcar::CarSetup::Rally()};
  std::uint32_t seed = 11;
  for (const kitcar::CarSetup& s : setups) {
    SCOPED_TRACE(s.name);
    RandomDrive(s, seed++, 1.0f);
    engine::Destroy(car);
    Steps(1);
  }
}

}  // namespace
