// Rigid bodies: falling and resting, poses to and from the Transform, the four
// force modes, kinematic moves, constraints, the angular speed cap, centre of
// mass and drag.
#include <algorithm>
#include <cmath>

#include "engine/core/mathf.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "tests/support/physics_fixture.h"

namespace {

using engine::ForceMode;
using engine::GameObject;
using engine::Quaternion;
using engine::Rigidbody;
using engine::RigidbodyConstraints;
using engine::Vector3;
using testsupport::MakeBox;
using testsupport::MakeFlatGround;

// Steps small scenes through the physics world and checks what Rigidbody reports against values
// worked out by hand. A test builds its objects, sets state or queues forces on the body, calls
// Steps to let them act, then reads back velocities and the Transform's pose. One step is 0.02 s,
// so the expected numbers depend on how many steps are run. Most tests switch gravity off first,
// so that only the effect under test moves the body.
class RigidbodyTest : public testsupport::PhysicsTest {};

TEST_F(RigidbodyTest, FallsOntoTheGroundAndRestsWithItsPoseOnTheTransform) {
  MakeFlatGround();
  GameObject* box = MakeBox("Box", {0, 5, 0}, {1, 1, 1}, 10);
  auto* rb = box->GetComponent<Rigidbody>();
  Steps(10);
  EXPECT_LT(box->transform()->position().y, 5.0f) << "the pose reaches the Transform";
  EXPECT_LT(rb->velocity().y, -1.0f);
  // From 5 down to 0.5 is a 4.5 m drop, about 0.96 s or 48 steps under normal gravity. The
  // remaining steps give it time to settle.
  Steps(200);
  EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.03f);
  EXPECT_LT(rb->speed(), 0.05f);
}

TEST_F(RigidbodyTest, MovingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
  world.SetGravity(Vector3::zero);
  GameObject* box = MakeBox("Box", {0, 0, 0}, {1, 1, 1}, 1);
  auto* rb = box->GetComponent<Rigidbody>();
  rb->SetVelocity({1, 0, 0});
  Steps(1);
  // Writing the Transform between steps must move the body itself. The next step then adds 1 m/s *
  // 0.02 s, which is why x is expected at 10.02 and not at 10.
  box->transform()->SetPosition({10, 2, 0});
  Steps(1);
  EXPECT_NEAR(box->transform()->position().x, 10.02f, 1e-3f);
  EXPECT_NEAR(box->transform()->position().y, 2.0f, 1e-4f);
  EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);
  EXPECT_NEAR(rb->position().x, 10.02f, 1e-3f);
}

TEST_F(RigidbodyTest, ForceModesChangeVelocityByTheirRule) {
  // Mass 2, one step of 0.02 s, argument 10 along x.
  struct Case {
    ForceMode mode;
    float expected;
  } cases[] = {{ForceMode::Force, 10.0f / 2.0f * 0.02f},
               {ForceMode::Acceleration, 10.0f * 0.02f},
               {ForceMode::Impulse, 10.0f / 2.0f},
               {ForceMode::VelocityChange, 10.0f}};
  // Without gravity the expected values need no extra term, and each case gets a new box, so no
  // speed carries over from the mode before.
  world.SetGravity(Vector3::zero);
  for (const Case& c : cases) {
    GameObject* box = MakeBox("Box", {0, 0, 0}, {1, 1, 1}, 2);
    auto* rb = box->GetComponent<Rigidbody>();
    // Drag on the spin would take a share of it within the same step and spoil the torque figures
    // below.
    rb->SetAngularDrag(0);
    rb->AddForce({10, 0, 0}, c.mode);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << int(c.mode);
    // Torques follow the same rules about the inertia instead of the mass.
    rb->SetVelocity(Vector3::zero);
    rb->AddTorque({0, 1, 0}, c.mode);
    Steps(1);
    // Force and Impulse divide by the inertia, the other two ignore it. For a solid unit cube of
    // mass 2 it is 2/12 * (1 + 1) = 1/3, so Impulse gives about 3 rad/s and Force about 0.06.
    const float inertia = rb->inertiaTensor().y;
    const float w = rb->angularVelocity().y;
    switch (c.mode) {
      case ForceMode::Force: EXPECT_NEAR(w, 0.02f / inertia, 1e-3f); break;
      case ForceMode::Acceleration: EXPECT_NEAR(w, 0.02f, 1e-4f); break;
      case ForceMode::Impulse: EXPECT_NEAR(w, 1.0f / inertia, 1e-3f); break;
      case ForceMode::VelocityChange: EXPECT_NEAR(w, 1.0f, 1e-4f); break;
    }
    // The next case puts its box at the same spot, so this one has to be gone by then or the two
    // would overlap and push each other.
    engine::Destroy(box);
    Steps(1);
  }
}

TEST_F(RigidbodyTest, ForceAtAPointOffTheCentreAlsoTurnsTheBody) {
  world.SetGravity(Vector3::zero);
  GameObject* box = MakeBox("Box", {0, 0, 0}, {2, 2, 2}, 1);
  auto* rb = box->GetComponent<Rigidbody>();
  // The lever arm (1, 0, 0) crossed with the push (0, 0, 1) gives a torque of (0, -1, 0), hence
  // the negative y spin. The linear part is the full impulse over mass 1, wherever it is applied.
  rb->AddForceAtPosition({0, 0, 1}, {1, 0, 0}, ForceMode::Impulse);
  Steps(1);
  EXPECT_NEAR(rb->velocity().z, 1.0f, 1e-4f);
  EXPECT_LT(rb->angularVelocity().y, -0.1f) << "a push forward on the right turns it left";
}

TEST_F(RigidbodyTest, KinematicBodyFollowsMovesAndPushesDynamicBodies) {
  MakeFlatGround();
  GameObject* pusher = MakeBox("Pusher", {0, 1, 0}, {1, 2, 4}, 100);
  auto* rb = pusher->GetComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  GameObject* crate = MakeBox("Crate", {2, 0.5f, 0}, {1, 1, 1}, 1);
  for (int i = 0; i < 100; ++i) {
    // A new target is given before every step, 0.05 m further on. The pusher's front face starts
    // at x = 0.5 and the crate's near face at 1.5, so they meet after about 20 steps and the crate
    // is pushed for the rest.
    rb->MovePosition({0.05f * float(i + 1), 1, 0});
    Steps(1);
  }
  EXPECT_NEAR(pusher->transform()->position().x, 5.0f, 1e-4f);
  EXPECT_NEAR(pusher->transform()->position().y, 1.0f, 1e-4f) << "gravity leaves it alone";
  EXPECT_GT(crate->transform()->position().x, 5.2f) << "the crate was pushed ahead";
}

TEST_F(RigidbodyTest, FrozenRotationsHoldAboutTheBodysOwnAxes) {
  world.SetGravity(Vector3::zero);
  // Yawed 90 degrees: its own z axis is the world's x axis.
  GameObject* bike = MakeBox("Bike", {0, 0, 0}, {1, 1, 2}, 1);
  bike->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  auto* rb = bike->GetComponent<Rigidbody>();
  rb->SetAngularDrag(0);
  rb->SetConstraints(RigidbodyConstraints::FreezeRotationZ);
  rb->AddTorque({1, 0, 0}, ForceMode::VelocityChange);  // about its own z: frozen
  rb->AddTorque({0, 1, 0}, ForceMode::VelocityChange);  // yaw: free
  Steps(20);
  // Read in the body's own frame, because the yaw has turned it by about 0.4 rad since the start
  // and the frozen axis turns with it.
  const Vector3 w = bike->transform()->InverseTransformDirection(rb->angularVelocity());
  EXPECT_NEAR(w.z, 0.0f, 1e-4f);
  EXPECT_NEAR(w.y, 1.0f, 1e-3f);

  // The yaw from above is still running here, so one step lets the freeze take hold before the
  // reference pose is recorded.
  rb->SetConstraints(RigidbodyConstraints::FreezeAll);
  Steps(1);
  const Vector3 before = bike->transform()->position();
  const Quaternion turned = bike->transform()->rotation();
  // Left free, these would carry the body 1 m along each axis in ten steps and turn it visibly.
  rb->AddForce({5, 5, 5}, ForceMode::VelocityChange);
  rb->AddTorque({3, 3, 3}, ForceMode::VelocityChange);
  Steps(10);
  EXPECT_TRUE(bike->transform()->position() == before);
  EXPECT_LT(Quaternion::Angle(bike->transform()->rotation(), turned), 0.01f);
}

TEST_F(RigidbodyTest, ABodyFrozenAboutOneAxisTurnsSmoothlyAboutTheOtherTwo) {
  // A motorbike: no roll, while it pitches over a bump and yaws into a bend.
  world.SetGravity(Vector3::zero);
  // The three inertias differ widely (about 114, 106 and 20), so pitch and yaw together tend to
  // feed into roll, the axis that is frozen.
  GameObject* bike = MakeBox("Bike", {0, 0, 0}, {0.5f, 0.75f, 2.0f}, 300);
  auto* rb = bike->GetComponent<Rigidbody>();
  rb->SetAngularDrag(0);
  // The cap sits well above the starting speed of sqrt(0.09 + 1) = 1.044, so spin gained by
  // mistake shows up in the maximum and is not hidden by clamping.
  rb->SetMaxAngularVelocity(2.0f);
  rb->SetConstraints(RigidbodyConstraints::FreezeRotationZ);
  rb->SetAngularVelocity({0.3f, 1.0f, 0.0f});
  float fastest = 0.0f;
  for (int i = 0; i < 200; ++i) {
    Steps(1);
    fastest = std::max(fastest, rb->angularVelocity().magnitude());
  }
  EXPECT_LE(fastest, 1.05f) << "no spin is made up";
  const Vector3 w = bike->transform()->InverseTransformDirection(rb->angularVelocity());
  EXPECT_NEAR(w.z, 0.0f, 1e-4f);
}

TEST_F(RigidbodyTest, AngularSpeedNeverExceedsItsCap) {
  world.SetGravity(Vector3::zero);
  GameObject* box = MakeBox("Box", {0, 0, 0}, {1, 1, 1}, 1);
  auto* rb = box->GetComponent<Rigidbody>();
  rb->SetMaxAngularVelocity(2.0f);
  for (int i = 0; i < 20; ++i) {
    // Each impulse is worth hundreds of rad/s on a 1 kg cube, so the cap has to hold again after
    // every step, not just once.
    rb->AddTorque({50, 80, 0}, ForceMode::Impulse);
    Steps(1);
    EXPECT_LE(rb->angularVelocity().magnitude(), 2.0f + 1e-4f);
  }
}

TEST_F(RigidbodyTest, CentreOfMassDefaultsToTheShapesAndCanBeSet) {
  world.SetGravity(Vector3::zero);
  GameObject* car = GameObject::Create("Car");
  auto* rb = car->AddComponent<Rigidbody>();
  GameObject* body = GameObject::Create("Body");
  body->transform()->SetParent(car->transform(), false);
  body->transform()->SetLocalPosition({0, 1, 0});
  // The collider sits on a child and is added after the body, so the default centre must follow
  // shapes that arrive later, with the child's offset included.
  body->AddComponent<engine::BoxCollider>()->SetSize({2, 1, 4});
  EXPECT_TRUE(rb->centerOfMass() == Vector3(0, 1, 0));

  // The car is unrotated at the origin, so the local centre and the world centre have the same
  // coordinates.
  rb->SetCenterOfMass({0, 0.2f, 0.5f});
  EXPECT_TRUE(rb->worldCenterOfMass() == Vector3(0, 0.2f, 0.5f));
  EXPECT_TRUE(car->transform()->position() == Vector3::zero) << "the object stays put";
  // A push through the new centre does not turn the body.
  rb->AddForceAtPosition({0, 0, 10}, rb->worldCenterOfMass(), ForceMode::Impulse);
  Steps(5);
  EXPECT_LT(rb->angularVelocity().magnitude(), 1e-4f);
}

TEST_F(RigidbodyTest, DragSlowsByItsShareEachStep) {
  world.SetGravity(Vector3::zero);
  GameObject* box = MakeBox("Box", {0, 0, 0}, {1, 1, 1}, 1);
  auto* rb = box->GetComponent<Rigidbody>();
  rb->SetDrag(0.5f);
  rb->SetVelocity({10, 0, 0});
  Steps(50);
  // Each step multiplies the speed by 1 - 0.5 * 0.02 = 0.99, giving about 6.050 after 50 steps. A
  // smooth exponential decay would give 6.065, which the tolerance rejects.
  EXPECT_NEAR(rb->velocity().x, 10.0f * std::pow(1.0f - 0.5f * 0.02f, 50.0f), 1e-3f);
}

TEST_F(RigidbodyTest, MassChangesKeepTheBodyMoving) {
  world.SetGravity(Vector3::zero);
  GameObject* box = MakeBox("Box", {0, 0, 0}, {1, 1, 1}, 1500);
  auto* rb = box->GetComponent<Rigidbody>();
  rb->SetVelocity({3, 0, 0});
  Steps(1);
  rb->SetMass(5000);
  rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
  Steps(1);
  EXPECT_NEAR(rb->velocity().x, 3.0f, 1e-4f);
  // 5000 / 5000 adds exactly 1 m/s. Had the body kept its old mass of 1500, it would gain 3.33.
  rb->AddForce({5000, 0, 0}, ForceMode::Impulse);
  Steps(1);
  EXPECT_NEAR(rb->velocity().x, 4.0f, 1e-3f);
  EXPECT_FLOAT_EQ(rb->mass(), 5000.0f);
}

TEST_F(RigidbodyTest, SwitchingToKinematicAndBackKeepsThePose) {
  // As replay playback does: kinematic at odd speeds, dynamic again at normal speed.
  MakeFlatGround();
  GameObject* box = MakeBox("Box", {0, 0.5f, 0}, {1, 1, 1}, 10);
  auto* rb = box->GetComponent<Rigidbody>();
  Steps(20);
  rb->SetIsKinematic(true);
  box->transform()->SetPosition({3, 2, 0});
  Steps(20);
  EXPECT_TRUE(box->transform()->position() == Vector3(3, 2, 0)) << "held where it was placed";
  rb->SetIsKinematic(false);
  // The velocity is set after the switch back, when the body is dynamic again and can carry it.
  rb->SetVelocity({1, 0, 0});
  Steps(1);
  EXPECT_NEAR(rb->velocity().x, 1.0f, 0.01f);
  // The fall from y = 2 to 0.5 takes about 0.55 s, so two seconds leave time to come to rest.
  Steps(100);
  EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.03f) << "falls again once dynamic";
}

TEST_F(RigidbodyTest, ACopiedBodyIsItsOwn) {
  world.SetGravity(Vector3::zero);
  GameObject* box = MakeBox("Box", {0, 0, 0}, {1, 1, 1}, 3);
  auto* rb = box->GetComponent<Rigidbody>();
  rb->SetDrag(0.25f);
  Steps(1);
  // Placed 10 m away so that the two boxes cannot touch and disturb each other.
  GameObject* copy = engine::Instantiate(box, Vector3(10, 0, 0), Quaternion::identity);
  auto* copied = copy->GetComponent<Rigidbody>();
  EXPECT_FLOAT_EQ(copied->mass(), 3.0f);
  EXPECT_FLOAT_EQ(copied->drag(), 0.25f);
  copied->SetVelocity({0, 0, 5});
  Steps(10);
  EXPECT_GT(copy->transform()->position().z, 0.8f);
  EXPECT_TRUE(box->transform()->position() == Vector3::zero) << "the original stays";
  engine::Destroy(box);
  Steps(2);
  // The first ten steps bring the copy to only about 0.97 because of the copied drag, so passing
  // 1.0 shows that it kept moving after the original was destroyed.
  EXPECT_GT(copy->transform()->position().z, 1.0f) << "and the copy lives on without it";
}

}  // namespace
