// Bodies drawn between physics steps: evenly spaced drawn poses at frame
// rates that do not match the step rate, the step poses game code sees left
// alone, children carried along, and jumps made by game code not blended.
#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "tests/support/physics_fixture.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Rigidbody;
using engine::RigidbodyInterpolation;
using engine::Vector3;
using testsupport::MakeBox;

// Compares two poses of moving bodies: the step pose, which advances only when physics steps, and
// the drawn pose, which is blended between the last two steps. Glider launches a box with a steady
// speed and spin, RunFrames advances the clock, and the tests then read both poses from the
// transform. Gravity is off, so the expected motion is uniform and can be worked out from speed
// and frame rate alone.
class InterpolationTest : public testsupport::PhysicsTest {
 protected:
  InterpolationTest() { world.SetGravity(Vector3::zero); }

  // A box gliding along +x at `speed` m/s, turning about y, in a lane of
  // its own.
  GameObject* Glider(const char* name, RigidbodyInterpolation mode, float speed = 10.0f) {
    // Each new box goes 10 m further along z, the first at 0 and the second at 10, so the gliders
    // of one test cannot touch.
    GameObject* box = MakeBox(name, {0, 0, 10.0f * float(lanes_++)}, {1, 1, 1}, 1);
    auto* rb = box->GetComponent<Rigidbody>();
    rb->SetInterpolation(mode);
    // Drag would slow the spin and spoil the constant turn per frame that is expected.
    rb->SetAngularDrag(0.0f);
    rb->SetVelocity({speed, 0, 0});
    rb->SetAngularVelocity({0, 1.0f, 0});
    return box;
  }

 private:
  int lanes_ = 0;
};

TEST_F(InterpolationTest, AGlidingBodyIsDrawnEvenlySpacedAtSixtyAndThirtyFramesASecond) {
  for (const double fps : {60.0, 30.0}) {
    SCOPED_TRACE(fps);
    GameObject* smooth = Glider("Smooth", RigidbodyInterpolation::Interpolate);
    GameObject* raw = Glider("Raw", RigidbodyInterpolation::None);
    // Lets some steps pass before sampling, since a blend needs an earlier step pose to start
    // from.
    RunFrames(3, 1.0 / fps);
    std::vector<float> drawn, stepped, yaw;
    for (int i = 0; i < 30; ++i) {
      RunFrames(1, 1.0 / fps);
      drawn.push_back(smooth->transform()->drawnPosition().x);
      stepped.push_back(raw->transform()->drawnPosition().x);
      yaw.push_back(smooth->transform()->drawnRotation().eulerAngles().y);
    }
    // At 10 m/s a frame covers 0.167 m at 60 fps and 0.333 m at 30. A spin of 1 rad/s is 57.29578
    // degrees a second, so a frame turns 0.955 or 1.91 degrees.
    const float stride = float(10.0 / fps);
    const float turn = float(57.29578 / fps);
    float unevenness = 0.0f;
    for (size_t i = 1; i < drawn.size(); ++i) {
      EXPECT_NEAR(drawn[i] - drawn[i - 1], stride, 2e-3f) << "frame " << i;
      // Yaw wraps at 360. Going from 359.5 to 0.455 gives -359.045; adding 360 and taking the
      // remainder brings back the true turn of 0.955.
      EXPECT_NEAR(std::fmod(yaw[i] - yaw[i - 1] + 360.0f, 360.0f), turn, 0.05f) << "frame " << i;
      unevenness = std::max(unevenness, std::fabs(stepped[i] - stepped[i - 1] - stride));
    }
    // Drawn at its step poses the same body jumps: 0, 1 or 2 steps a frame.
    EXPECT_GT(unevenness, 0.05f);
    engine::Destroy(smooth);
    engine::Destroy(raw);
    RunFrames(1, 1.0 / fps);
  }
}

TEST_F(InterpolationTest, GameCodeAndPhysicsSeeTheSameStepPosesWithOrWithoutIt) {
  GameObject* smooth = Glider("Smooth", RigidbodyInterpolation::Interpolate);
  GameObject* raw = Glider("Raw", RigidbodyInterpolation::None);
  for (int i = 0; i < 40; ++i) {
    RunFrames(1, 1.0 / 60.0);
    const Vector3 a = smooth->transform()->position(), b = raw->transform()->position();
    // Exact equality is intended: blending must not feed back into the simulation, so two equal
    // launches have to give identical step poses.
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z + 10.0f, b.z) << "one lane apart";
    EXPECT_EQ(smooth->transform()->rotation(), raw->transform()->rotation());
    EXPECT_EQ(smooth->GetComponent<Rigidbody>()->position(), smooth->transform()->position());
  }
  // One step behind at most: the drawn pose lies between the last two steps.
  const float x = smooth->transform()->position().x;
  EXPECT_LE(smooth->transform()->drawnPosition().x, x + 1e-5f);
  // One step moves the body 10 m/s times the step length, the furthest the drawn pose may trail.
  // The 1e-5 absorbs rounding.
  EXPECT_GE(smooth->transform()->drawnPosition().x, x - 10.0f * engine::Time::fixedDeltaTime() - 1e-5f);
}

TEST_F(InterpolationTest, WhatHangsBelowTheBodyIsDrawnWithIt) {
  GameObject* body = Glider("Body", RigidbodyInterpolation::Interpolate);
  GameObject* seat = GameObject::Create("Seat");
  seat->transform()->SetParent(body->transform(), false);
  seat->transform()->SetLocalPosition({0, 1, 2});
  RunFrames(7, 1.0 / 60.0);
  const engine::Transform* b = body->transform();
  const engine::Transform* s = seat->transform();
  // The offset is turned by the drawn rotation, not the step rotation, because the seat sits 2 m
  // off the spin axis and swings with the body.
  const Vector3 expected = b->drawnPosition() + b->drawnRotation() * Vector3(0, 1, 2);
  EXPECT_LT((s->drawnPosition() - expected).magnitude(), 1e-4f);
  EXPECT_LT(Quaternion::Angle(s->drawnRotation(), b->drawnRotation()), 0.01f);
  // The matrix is another route to the drawn pose and has to put the local origin at the same
  // point.
  const Vector3 fromMatrix = s->drawnLocalToWorldMatrix().MultiplyPoint(Vector3::zero);
  EXPECT_LT((fromMatrix - expected).magnitude(), 1e-4f);
  // Without this, the test would also pass if the drawn pose were simply the step pose.
  EXPECT_GT((s->drawnPosition() - s->position()).magnitude(), 1e-3f) << "drawn a little behind its step pose";
}

TEST_F(InterpolationTest, APlaceGameCodePutsTheBodyIsDrawnAtOnceAndNotBlendedAcross) {
  GameObject* body = Glider("Body", RigidbodyInterpolation::Interpolate);
  RunFrames(10, 1.0 / 60.0);
  body->transform()->SetPosition({100, 5, 0});
  // Read before another frame runs, so setting the position must itself discard the old blend.
  EXPECT_EQ(body->transform()->drawnPosition(), Vector3(100, 5, 0));
  for (int i = 0; i < 6; ++i) {
    RunFrames(1, 1.0 / 60.0);
    // The body was about 1.7 m along before the jump. A blend from there would draw it far short
    // of 100, while its own glide only raises x.
    EXPECT_GE(body->transform()->drawnPosition().x, 100.0f - 1e-4f) << "frame " << i;
    EXPECT_NEAR(body->transform()->drawnPosition().y, 5.0f, 1e-4f);
  }
}

TEST_F(InterpolationTest, ABodyAtRestOrSwitchedOffIsDrawnWhereItIs) {
  GameObject* body = Glider("Body", RigidbodyInterpolation::Interpolate);
  auto* rb = body->GetComponent<Rigidbody>();
  RunFrames(5, 1.0 / 60.0);
  rb->SetInterpolation(RigidbodyInterpolation::None);
  // Switching off takes effect at once, with no frame in between.
  EXPECT_EQ(body->transform()->drawnPosition(), body->transform()->position());
  rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
  rb->SetVelocity(Vector3::zero);
  rb->SetAngularVelocity(Vector3::zero);
  rb->Sleep();
  // With the body asleep its last two step poses become equal, so the blend gives the same place
  // at whatever fraction.
  RunFrames(5, 1.0 / 60.0);
  EXPECT_LT((body->transform()->drawnPosition() - body->transform()->position()).magnitude(), 1e-5f);
}

}  // namespace
