// Wheel colliders: the suspension holds the car at its target, a parked car
// stands still, and slip reads as the usual ratios under wheel spin, in a
// slide and under a locked wheel.
#include <cmath>

#include "engine/core/mathf.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "tests/support/physics_fixture.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Rigidbody;
using engine::Vector3;
using engine::WheelCollider;
using engine::WheelHit;

// Drives a four-wheeled car over flat or tilted ground and compares what its wheels report with
// hand-worked physics. MakeCar builds the ground and the car and fills the pointers the tests
// share, so it has to run first. Torque, or a velocity set on the body, then disturbs the car,
// Steps moves the simulation on, and GetGroundHit, rpm and compression are read back. Most tests
// let the springs settle for 50 steps or more before disturbing the car, so the landing does not
// blur the readings.
class WheelColliderTest : public testsupport::PhysicsTest {
 protected:
  void MakeCar(Vector3 at = {0, 0.1f, 0}) {
    ground = testsupport::MakeFlatGround();
    car = testsupport::MakeWheeledCar("Car", at);
    rb = car->GetComponent<Rigidbody>();
    wheels = car->GetComponentsInChildren<WheelCollider>();
  }
  void Torque(float motor, float brake, bool rearOnly = true) {
    for (size_t i = 0; i < wheels.size(); ++i) {
      // Wheels 0 and 1 are the front pair and 2 and 3 the rear, in the order the child search
      // returns them. Both torques are overwritten, so Torque(0, 500) also cuts the drive.
      wheels[i]->motorTorque = (!rearOnly || i >= 2) ? motor : 0.0f;
      wheels[i]->brakeTorque = brake;
    }
  }
  // Null, with an empty wheel list, until MakeCar runs; a loop over the wheels would then check
  // nothing.
  GameObject* ground = nullptr;
  GameObject* car = nullptr;
  Rigidbody* rb = nullptr;
  std::vector<WheelCollider*> wheels;
};

TEST_F(WheelColliderTest, SuspensionRestsAtItsTargetAndReportsTheGround) {
  MakeCar();
  Steps(150);
  for (WheelCollider* w : wheels) {
    EXPECT_TRUE(w->isGrounded());
    EXPECT_NEAR(w->compression(), w->suspensionSpring.targetPosition, 0.05f) << w->name();
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit));
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    // A quarter of the weight: 1200 x 9.81 / 4 = 2943 N, give or take 150 N for springs still
    // moving.
    EXPECT_NEAR(hit.force, 1200.0f * 9.81f / 4.0f, 150.0f);
    EXPECT_EQ(hit.collider->gameObject(), ground);
    EXPECT_FLOAT_EQ(w->sprungMass(), 300.0f);
    // The wheel model sits on the ground.
    Vector3 p;
    Quaternion q;
    w->GetWorldPose(p, q);
    EXPECT_NEAR(p.y, w->radius, 0.01f);
  }
}

TEST_F(WheelColliderTest, AParkedCarStaysWithinACentimetreForAMinute) {
  MakeCar({0, 0.02f, 0});
  Steps(100);  // settle on the springs
  const Vector3 parked = car->transform()->position();
  // At 50 steps a second, 3000 steps make the minute.
  Steps(60 * 50);
  EXPECT_LT((car->transform()->position() - parked).magnitude(), 0.01f);
  // Held by its brakes on a 10 degree slope as well.
  ground->transform()->SetRotation(Quaternion::Euler(-10, 0, 0));
  car->transform()->SetPositionAndRotation({0, 0.3f, 0}, Quaternion::Euler(-10, 0, 0));
  // The slope pulls with about 1200 x 9.81 x sin 10° = 2044 N, while the brakes can hold 4 x 1500
  // / 0.34 = 17600 N, so the wheels stay locked.
  Torque(0, 1500);
  Steps(100);
  const Vector3 onSlope = car->transform()->position();
  Steps(60 * 50);
  EXPECT_LT((car->transform()->position() - onSlope).magnitude(), 0.01f);
}

TEST_F(WheelColliderTest, WheelSpinShowsAsForwardSlip) {
  MakeCar();
  Steps(50);
  // At a 0.34 m radius this asks for about 7350 N from each rear tyre, which carries only some
  // 2900 N, so the wheels break loose.
  Torque(2500, 0);
  Steps(10);
  for (size_t i = 2; i < 4; ++i) {
    WheelHit hit;
    ASSERT_TRUE(wheels[i]->GetGroundHit(hit));
    EXPECT_GT(hit.forwardSlip, 0.4f) << "the driven rear wheels spin";
    EXPECT_GT(wheels[i]->rpm(), 0.0f);
  }
  WheelHit front;
  ASSERT_TRUE(wheels[0]->GetGroundHit(front));
  EXPECT_LT(std::fabs(front.forwardSlip), 0.1f) << "the free front wheels roll";
  EXPECT_GT(car->transform()->position().z, 0.05f) << "and the car moves off";
}

TEST_F(WheelColliderTest, RollingWheelsTurnAtGroundSpeedAndAPushedSlideShowsSidewaysSlip) {
  MakeCar();
  Steps(50);
  rb->SetVelocity({0, 0, 20});
  Steps(25);
  const float speed = rb->velocity().z;
  for (WheelCollider* w : wheels) {
    EXPECT_NEAR(w->rpm(), speed / w->radius * 60.0f / (2.0f * engine::Mathf::PI), 5.0f);
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit));
    EXPECT_LT(std::fabs(hit.forwardSlip), 0.05f);
    EXPECT_LT(std::fabs(hit.sidewaysSlip), 0.05f);
    EXPECT_NEAR(hit.forwardDir.z, 1.0f, 1e-3f);
    EXPECT_NEAR(hit.sidewaysDir.x, 1.0f, 1e-3f);
  }
  // Knocked sideways at speed: every tyre slides.
  rb->SetVelocity({8, 0, speed});
  // One step only, before the tyres scrub the slide away: 8 m/s across about 20 m/s forward is a
  // ratio near 0.4, just above the 0.35 asked for.
  Steps(1);
  for (WheelCollider* w : wheels) {
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit));
    EXPECT_GT(std::fabs(hit.sidewaysSlip), 0.35f);
  }
}

TEST_F(WheelColliderTest, BrakesStopTheCarAndALockedWheelReadsMinusOne) {
  MakeCar();
  Steps(50);
  rb->SetVelocity({0, 0, 25});
  Steps(25);  // the wheels spin up to road speed
  const float before = rb->velocity().z;
  Torque(0, 500);
  Steps(40);
  // 4 x 500 N m at 0.34 m: about 4.9 m/s² on a 1200 kg car.
  EXPECT_NEAR(before - rb->velocity().z, 4.9f * 0.8f, 0.5f) << "braking with grip to spare";
  for (WheelCollider* w : wheels) {
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit));
    EXPECT_LT(std::fabs(hit.forwardSlip), 0.4f) << "not locked";
  }
  // Far beyond what grip can turn against, so the wheels stop within three steps while the car
  // still moves: (0 - v) / v = -1.
  Torque(0, 20000);
  Steps(3);
  for (WheelCollider* w : wheels) {
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit));
    EXPECT_NEAR(hit.forwardSlip, -1.0f, 0.05f) << "locked";
    EXPECT_NEAR(w->rpm(), 0.0f, 1e-3f);
  }
  Steps(300);
  EXPECT_LT(rb->speed(), 0.05f);
}

TEST_F(WheelColliderTest, SteeredWheelsTurnTheCarAndAnAirborneWheelHasNoGround) {
  MakeCar();
  Steps(50);
  rb->SetVelocity({0, 0, 10});
  wheels[0]->steerAngle = wheels[1]->steerAngle = 20.0f;
  Steps(100);
  EXPECT_GT(car->transform()->eulerAngles().y, 20.0f) << "turned right";
  // A left turn reported as, say, 340 degrees would pass the check above; this bound catches it.
  EXPECT_LT(car->transform()->eulerAngles().y, 200.0f);

  car->transform()->SetPosition({0, 5, 0});
  rb->SetVelocity(Vector3::zero);
  // Ground contact is worked out during a step, so the lifted car needs one before its wheels can
  // report the air.
  Steps(1);
  WheelHit hit;
  EXPECT_FALSE(wheels[0]->GetGroundHit(hit));
  EXPECT_FALSE(wheels[0]->isGrounded());
  EXPECT_TRUE(hit.normal == Vector3::zero);
  EXPECT_FLOAT_EQ(wheels[0]->compression(), 0.0f);
}

}  // namespace
