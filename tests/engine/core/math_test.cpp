// Vectors, quaternions, matrices, colours and Mathf: the handedness and Euler
// conventions the game relies on, round trips, and the scalar helper tables.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/mathf.h"
#include "engine/core/matrix4x4.h"
#include "engine/core/quaternion.h"
#include "engine/core/random.h"
#include "engine/core/vector.h"

namespace engine {
namespace {

::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected,
                                float tolerance = 1e-5f) {
  // Compares component by component, without the vector's own approximate equality, so each call
  // can choose its tolerance. A NaN fails every <= and so counts as a mismatch.
  const Vector3 d = actual - expected;
  if (std::fabs(d.x) <= tolerance && std::fabs(d.y) <= tolerance && std::fabs(d.z) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs expected ("
         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Same rotation: q and -q count as equal.
::testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b,
                                        float toleranceDegrees = 1e-2f) {
  // Relies on Angle ignoring the sign of a quaternion, which a later test checks directly.
  const float angle = Quaternion::Angle(a, b);
  if (angle <= toleranceDegrees) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "rotations differ by " << angle << " degrees: (" << a.x << ", " << a.y << ", " << a.z
         << ", " << a.w << ") vs (" << b.x << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}

// Angles equal modulo 360.
::testing::AssertionResult SameAngle(float actual, float expected, float tolerance = 1e-3f) {
  // Measures the short way round, so 359.9995 and 0 are 0.0005 apart instead of nearly a full
  // turn.
  const float d = std::fabs(Mathf::DeltaAngle(actual, expected));
  if (d <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual << " vs " << expected << " (mod 360)";
}

// ---------------------------------------------------------------------------
// Handedness and Euler order.

TEST(QuaternionTest, PositiveTurnsFollowTheLeftHandedConvention) {
  // About +Y, forward turns towards right; about +X, forward dips down;
  // about +Z, right rolls up.
  EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3::up) * Vector3::forward, Vector3::right));
  EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3::right) * Vector3::forward, Vector3::down));
  EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3::forward) * Vector3::right, Vector3::up));
  EXPECT_TRUE(Near(Quaternion::Euler(0, 90, 0) * Vector3::forward, Vector3::right));
  // A turn that is not a right angle shows that degrees are converted: the result is (0.5, 0,
  // 0.866).
  EXPECT_TRUE(Near(Quaternion::Euler(0, 30, 0) * Vector3::forward,
                   Vector3(std::sin(30 * Mathf::Deg2Rad), 0, std::cos(30 * Mathf::Deg2Rad))));
  // The cross product and signed angle agree with the same turn.
  EXPECT_TRUE(Near(Vector3::Cross(Vector3::up, Vector3::forward), Vector3::right));
  // Together with the line above, this fixes the order of the operands; swapping them would flip
  // the sign.
  EXPECT_TRUE(Near(Vector3::Cross(Vector3::forward, Vector3::right), Vector3::up));
  // Positive angles run from forward to right about up, the same sense as a positive yaw.
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90.0f, 1e-4f);
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::left, Vector3::up), -90.0f, 1e-4f);
}

TEST(QuaternionTest, EulerAppliesZThenXThenY) {
  // Pitch 90 then yaw 90: forward first dips to down, and yaw leaves down alone.
  // The other order would give right.
  EXPECT_TRUE(Near(Quaternion::Euler(90, 90, 0) * Vector3::forward, Vector3::down));
  // Roll 90 then yaw 90: up rolls to left, then yaws to forward.
  EXPECT_TRUE(Near(Quaternion::Euler(0, 90, 90) * Vector3::up, Vector3::forward));
  // Roll 90 then pitch 90: up rolls to left, which pitch leaves alone.
  EXPECT_TRUE(Near(Quaternion::Euler(90, 0, 90) * Vector3::up, Vector3::left));

  // Each row is x, y, z in degrees. The rows include a pitch of exactly 90 and angles beyond a
  // full turn, where Euler must still equal the product of single turns.
  const float cases[][3] = {{10, 20, 30}, {-45, 170, 80}, {89, -30, 200}, {300, 45, -60},
                            {90, 10, 20}, {0, 0, 123},    {725, -400, 33}};
  for (const auto& c : cases) {
    // The rightmost factor acts first, so this product rolls about z, then pitches about x, then
    // yaws about y.
    const Quaternion composed = Quaternion::AngleAxis(c[1], Vector3::up) *
                                Quaternion::AngleAxis(c[0], Vector3::right) *
                                Quaternion::AngleAxis(c[2], Vector3::forward);
    EXPECT_TRUE(SameRotation(Quaternion::Euler(c[0], c[1], c[2]), composed))
        << c[0] << ", " << c[1] << ", " << c[2];
  }
}

TEST(QuaternionTest, MultiplicationAppliesTheRightOperandFirst) {
  const Quaternion yaw = Quaternion::Euler(0, 90, 0);
  const Quaternion pitch = Quaternion::Euler(90, 0, 0);
  // Pitch first (forward -> down), then yaw: still down.
  EXPECT_TRUE(Near((yaw * pitch) * Vector3::forward, Vector3::down));
  // Rotating the vector twice must agree with rotating it once by the product.
  EXPECT_TRUE(Near(yaw * (pitch * Vector3::forward), Vector3::down));
  // Yaw first (forward -> right), then pitch: right is the pitch axis, so right.
  EXPECT_TRUE(Near((pitch * yaw) * Vector3::forward, Vector3::right));
  // Ties the product to Euler: yaw times pitch is Euler(90, 90, 0), since Euler applies pitch
  // before yaw.
  EXPECT_TRUE(SameRotation(yaw * pitch, Quaternion::Euler(90, 90, 0)));
}

TEST(QuaternionTest, EulerAnglesRoundTripInCanonicalRange) {
  // Angles already in eulerAngles' own range come back as they went in.
  const float canonical[][3] = {{0, 0, 0},      {10, 20, 30},   {45, 350, 5},    {89, 180, 270},
                                {271, 90, 359}, {300, 0.5f, 0}, {359, 359, 359}, {30, 200, 170}};
  // The pitches stay within 0 to 90 or 270 to 360, so each row has one canonical form and the
  // angles themselves can be compared.
  for (const auto& c : canonical) {
    const Vector3 e = Quaternion::Euler(c[0], c[1], c[2]).eulerAngles();
    EXPECT_TRUE(SameAngle(e.x, c[0], 2e-3f) && SameAngle(e.y, c[1], 2e-3f) &&
                SameAngle(e.z, c[2], 2e-3f))
        << c[0] << ", " << c[1] << ", " << c[2] << " -> " << e.x << ", " << e.y << ", " << e.z;
  }

  // Anything else, including straight up/down and negative or large angles,
  // comes back as angles in [0, 360) that give the same rotation.
  const float other[][3] = {{90, 30, 0},    {90, 30, 40},    {-90, 10, 20},    {270, 0, 15},
                            {120, 10, 10},  {-30, -60, -90}, {540, 720, -360}, {180, 0, 0},
                            {89.99f, 5, 5}, {-0.0f, 0, 0}};
  for (const auto& c : other) {
    const Quaternion q = Quaternion::Euler(c[0], c[1], c[2]);
    const Vector3 e = q.eulerAngles();
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.0f);
      // The upper bound is strict because of rounding: a tiny negative angle such as -0.000001
      // plus 360 becomes exactly 360 in a float, and must come out as 0.
      EXPECT_LT(e[i], 360.0f);
    }
    // Compares rotations and not angles, because different triples can describe the same rotation.
    // At a pitch of 90, for example, yaw and roll turn about the same axis.
    EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q)) << c[0] << ", " << c[1] << ", " << c[2];
  }

  // Random rotations reach combinations the tables do not list. Again only the rotation has to
  // survive the round trip.
  RandomSource random(7);
  for (int i = 0; i < 500; ++i) {
    const Quaternion q = random.rotation();
    const Vector3 e = q.eulerAngles();
    EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q));
  }
}

TEST(QuaternionTest, RollReadsFromZAndTiltIsRemovedByZeroingXAndZ) {
  // The racer's roll is the z Euler angle; a heading is recovered by dropping
  // the tilt parts of the quaternion.
  const Quaternion q = Quaternion::Euler(0, 40, 100);
  EXPECT_NEAR(q.eulerAngles().z, 100.0f, 1e-3f);
  // Angles are reported in [0, 360), so a roll of -100 reads as 260. Code that needs a signed roll
  // has to wrap it.
  EXPECT_NEAR(Quaternion::Euler(0, 40, -100).eulerAngles().z, 260.0f, 1e-3f);
  // With yaw 40 and roll 100 the y and w parts are sin 20 and cos 20, both multiplied by cos 50.
  // Normalising cancels the shared factor, which leaves a pure yaw of 40. There is no pitch in
  // this rotation, so the recovery is exact.
  const Quaternion heading = Quaternion::Normalize(Quaternion(0, q.y, 0, q.w));
  EXPECT_NEAR(heading.eulerAngles().y, 40.0f, 1e-3f);
}

// ---------------------------------------------------------------------------
// Building rotations.

TEST(QuaternionTest, LookRotationPointsForwardAndKeepsUpUp) {
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::forward), Quaternion::identity));
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::right), Quaternion::Euler(0, 90, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::back), Quaternion::Euler(0, 180, 0)));
  // A zero direction has nowhere to point, and the defined answer is no rotation.
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::zero), Quaternion::identity));

  // Covers level, steep, vertical and almost vertical directions; none of the longer ones is
  // normalised beforehand.
  const Vector3 directions[] = {{1, 0, 0}, {0, 0, -1}, {3, 4, 5},     {-2, 0.5f, -7},
                                {0, 1, 0}, {0, -1, 0}, {1e-3f, 1, 0}, {0.2f, -0.9f, 0.1f}};
  for (const Vector3& d : directions) {
    const Quaternion q = Quaternion::LookRotation(d);
    // The result must be a unit quaternion whatever the length of the direction.
    EXPECT_NEAR(std::sqrt(Quaternion::Dot(q, q)), 1.0f, 1e-5f);
    EXPECT_TRUE(Near(q * Vector3::forward, d.normalized())) << d.x << ", " << d.y << ", " << d.z;
    // Leaves out the two vertical directions and (0.001, 1, 0), whose height is about 0.9999995 of
    // its length. Their right and up axes are not checked.
    if (std::fabs(d.normalized().y) < 0.999f) {
      // Not looking straight up or down: no roll, right stays level, up stays up.
      EXPECT_NEAR((q * Vector3::right).y, 0.0f, 1e-5f);
      EXPECT_GT((q * Vector3::up).y, 0.0f);
    }
  }

  // A custom up vector: a car lying on its right side looking forward.
  const Quaternion side = Quaternion::LookRotation(Vector3::forward, Vector3::left);
  // Left is perpendicular to forward, so the requested up vector can be met exactly.
  EXPECT_TRUE(Near(side * Vector3::up, Vector3::left));
  // Forward parallel to up: the shortest turn from +Z, so looking straight up
  // tips the top backwards.
  EXPECT_TRUE(
      Near(Quaternion::LookRotation(Vector3::up, Vector3::up) * Vector3::up, Vector3::back));
  // Here forward is exactly opposite to up. Only the viewing direction is checked, because the
  // roll is not settled by the two inputs.
  EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3::back, Vector3::forward) * Vector3::forward,
                   Vector3::back));
  EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3(0, 0, 3), Vector3::back) * Vector3::forward,
                   Vector3::forward));
}

TEST(QuaternionTest, FromToRotationTakesOneDirectionToTheOther) {
  // Includes equal directions, exact opposites and pairs of different lengths. Opposites are the
  // hard case, since their cross product is zero and gives no axis to turn about.
  const Vector3 pairs[][2] = {{{1, 0, 0}, {0, 1, 0}},     {{0, 0, 1}, {0, 0, 1}},
                              {{0, 0, 1}, {0, 0, -5}},    {{1, 0, 0}, {-1, 0, 0}},
                              {{2, 3, 4}, {-4, 1, 0.5f}}, {{0, 1, 0}, {0, -1, 0}}};
  for (const auto& p : pairs) {
    const Quaternion q = Quaternion::FromToRotation(p[0], p[1]);
    EXPECT_TRUE(Near(q * p[0].normalized(), p[1].normalized()));
    // The turn must also be the shortest one: its angle equals the angle between the two
    // directions, with no added twist.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, q), Vector3::Angle(p[0], p[1]), 1e-2f);
  }
  // A zero vector has no direction to turn from, so nothing is rotated.
  EXPECT_TRUE(
      SameRotation(Quaternion::FromToRotation(Vector3::zero, Vector3::up), Quaternion::identity));
}

TEST(QuaternionTest, InverseAngleAxisAndBlends) {
  const Quaternion q = Quaternion::Euler(20, 130, -45);
  EXPECT_TRUE(SameRotation(Quaternion::Inverse(q) * q, Quaternion::identity, 1e-3f));
  // Undoing a rotation must restore a vector as well as cancel in the quaternion product.
  EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)), Vector3(1, 2, 3), 1e-4f));

  float angle = 0;
  Vector3 axis;
  // The axis has length 2, so this also shows that AngleAxis accepts an axis that is not
  // normalised and that a unit axis is read back.
  Quaternion::AngleAxis(70, Vector3(0, 2, 0)).ToAngleAxis(angle, axis);
  EXPECT_NEAR(angle, 70.0f, 1e-4f);
  EXPECT_TRUE(Near(axis, Vector3::up));
  // A zero axis gives no rotation instead of dividing by a zero length.
  EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(30, Vector3::zero), Quaternion::identity));

  // Angle is accurate for small angles too, and ignores the sign of q.
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::Euler(0, 0.05f, 0)), 0.05f,
              1e-4f);
  // Negating all four parts gives the same rotation, so the angle between the two must be 0 and
  // not 360.
  const Quaternion negated(-q.x, -q.y, -q.z, -q.w);
  EXPECT_NEAR(Quaternion::Angle(q, negated), 0.0f, 1e-2f);

  // Blends take the short way round, stop at the ends and keep unit length.
  const Quaternion a = Quaternion::Euler(0, 10, 0);
  // From 10 to 350 the short way is 20 degrees backwards through 0, not 340 forwards.
  const Quaternion b = Quaternion::Euler(0, 350, 0);
  for (float t : {-1.0f, 0.0f, 0.25f, 0.5f, 1.0f, 2.0f}) {
    const float clamped = Mathf::Clamp01(t);
    // At t = 0.5 this gives 0, and at t = 1 it gives -10, the same yaw as 350. Values of t below 0
    // or above 1 are held at the ends.
    const float expectedYaw = 10.0f - 20.0f * clamped;
    // Both blends are also handed -b, the same rotation from the other hemisphere.
    const Quaternion flipped(-b.x, -b.y, -b.z, -b.w);
    // A plain component blend towards the negated end would go the long way round, so both
    // functions have to choose the nearer sign themselves.
    for (const Quaternion& end : {b, flipped}) {
      const Quaternion s = Quaternion::Slerp(a, end, t);
      const Quaternion l = Quaternion::Lerp(a, end, t);
      EXPECT_NEAR(std::sqrt(Quaternion::Dot(s, s)), 1.0f, 1e-5f);
      EXPECT_NEAR(std::sqrt(Quaternion::Dot(l, l)), 1.0f, 1e-5f);
      EXPECT_TRUE(SameAngle(s.eulerAngles().y, expectedYaw, 1e-2f)) << t;
      // Lerp blends the components in a straight line and so does not turn at a quite even rate,
      // hence the wider tolerance than for Slerp.
      EXPECT_TRUE(SameAngle(l.eulerAngles().y, expectedYaw, 0.2f)) << t;
    }
  }
}

// Walks from one rotation to the other in steps of 7 degrees, checking that no step is too long
// and that each one gets closer.
TEST(QuaternionTest, RotateTowardsTurnsAtMostTheStepAndLandsExactly) {
  const Quaternion from = Quaternion::Euler(10, 20, 30);
  const Quaternion to = Quaternion::Euler(-40, 200, 5);
  Quaternion current = from;
  float previous = Quaternion::Angle(current, to);
  int steps = 0;
  // The loop ends only when the angle is exactly 0, so the last step has to return the target
  // itself. The limit of 1000 keeps a failure from looping forever.
  while (Quaternion::Angle(current, to) > 0.0f && steps < 1000) {
    const Quaternion next = Quaternion::RotateTowards(current, to, 7.0f);
    // The slack covers float error in measuring the angle.
    EXPECT_LE(Quaternion::Angle(current, next), 7.0f + 1e-2f);
    const float remaining = Quaternion::Angle(next, to);
    EXPECT_LT(remaining, previous);
    previous = remaining;
    current = next;
    ++steps;
  }
  EXPECT_LT(steps, 1000);
  EXPECT_TRUE(SameRotation(current, to, 1e-3f));
}

// ---------------------------------------------------------------------------
// Matrices.

TEST(Matrix4x4Test, RotateMatchesQuaternionTimesVector) {
  RandomSource random(11);
  for (int i = 0; i < 200; ++i) {
    const Quaternion q = random.rotation();
    const Vector3 v = random.insideUnitSphere() * 10.0f;
    // The vectors can be up to 10 long, so the absolute tolerance is wider than the default.
    EXPECT_TRUE(Near(Matrix4x4::Rotate(q).MultiplyVector(v), q * v, 1e-4f));
  }
}

TEST(Matrix4x4Test, TrsTransformsPointsAndDirections) {
  const Vector3 pos(1, 2, 3);
  const Quaternion rot = Quaternion::Euler(0, 90, 0);
  const Vector3 scale(2, 3, 4);
  const Matrix4x4 trs = Matrix4x4::TRS(pos, rot, scale);
  // Scale (1,0,0) to (2,0,0), yaw 90 turns +X to -Z, then move by pos.
  EXPECT_TRUE(Near(trs.MultiplyPoint3x4(Vector3(1, 0, 0)), Vector3(1, 2, 1)));
  // Scale makes (0, 0, 4), yaw 90 turns +Z to +X giving (4, 0, 0), and adding the position gives
  // (5, 2, 3).
  EXPECT_TRUE(Near(trs.MultiplyPoint(Vector3(0, 0, 1)), Vector3(5, 2, 3)));
  // A direction is scaled and rotated but not moved: y becomes 3, yaw leaves it alone, and the
  // position is not added.
  EXPECT_TRUE(Near(trs.MultiplyVector(Vector3(0, 1, 0)), Vector3(0, 3, 0)));
  // Position, scale and rotation can be read back out of the combined matrix.
  EXPECT_TRUE(Near(trs.GetPosition(), pos));
  EXPECT_TRUE(Near(trs.lossyScale(), scale));
  EXPECT_TRUE(SameRotation(trs.rotation(), rot));

  const Matrix4x4 composed =
      Matrix4x4::Translate(pos) * Matrix4x4::Rotate(rot) * Matrix4x4::Scale(scale);
  // The rightmost matrix acts first, so scaling happens before rotation and translation. Another
  // order would skew or shift the result.
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(composed[i], trs[i], 1e-6f) << i;

  // Column-major storage: translation sits in elements 12..14, and (row, column) reads it.
  EXPECT_EQ(trs.data()[12], 1.0f);
  // Row 1 of column 3 is the y of the position, 2.
  EXPECT_EQ(trs(1, 3), 2.0f);
  EXPECT_EQ(trs.GetColumn(3).z, 3.0f);
  EXPECT_EQ(trs.GetRow(3).w, 1.0f);
  // Transposing moves the translation from the last column to the last row, so (3, 0) now holds
  // the x of the position.
  EXPECT_EQ(trs.transpose()(3, 0), 1.0f);
  EXPECT_TRUE(Matrix4x4::identity.isIdentity());
}

TEST(Matrix4x4Test, InverseTimesMatrixIsIdentity) {
  RandomSource random(5);
  // The first, second and last of these are not built from position, rotation and scale, so the
  // inverse has to be a general one. A shortcut for rigid transforms would fail on them.
  std::vector<Matrix4x4> matrices = {
      Matrix4x4::Perspective(60, 16.0f / 9.0f, 0.3f, 1000),
      Matrix4x4::Ortho(-4, 6, -2, 3, 0.1f, 50),
      Matrix4x4::LookAt(Vector3(3, 4, -5), Vector3(0, 1, 0), Vector3::up),
      Matrix4x4(Vector4(2, 1, 0, 3), Vector4(-1, 4, 2, 0), Vector4(0.5f, 0, 3, 1),
                Vector4(1, -2, 1, 5)),
  };
  for (int i = 0; i < 20; ++i) {
    // Each scale is at least 0.1, which keeps these matrices invertible and the rounding error
    // small.
    matrices.push_back(Matrix4x4::TRS(
        random.insideUnitSphere() * 100.0f, random.rotation(),
        Vector3(random.Range(0.1f, 5.0f), random.Range(0.1f, 5.0f), random.Range(0.1f, 5.0f))));
  }
  for (const Matrix4x4& m : matrices) {
    const Matrix4x4 product = m.inverse() * m;
    for (int row = 0; row < 4; ++row) {
      for (int column = 0; column < 4; ++column) {
        // Checks every element against the identity: 1 on the diagonal and 0 elsewhere.
        EXPECT_NEAR(product(row, column), row == column ? 1.0f : 0.0f, 1e-4f);
      }
    }
  }
  // The determinant of a pure scale is the product of its factors, 2 x 3 x 4 = 24.
  EXPECT_NEAR(Matrix4x4::Scale(Vector3(2, 3, 4)).determinant(), 24.0f, 1e-5f);
  // Singular matrices have no inverse: zero comes back.
  EXPECT_EQ(Matrix4x4::Scale(Vector3(1, 0, 1)).inverse(), Matrix4x4::zero);
}

TEST(Matrix4x4Test, ProjectionsMapTheViewVolumeToGlClipSpace) {
  // A vertical field of 90 degrees, aspect 2, near plane 1 and far plane 100. The camera looks
  // along -Z in view space, so points in front of it have negative z.
  const Matrix4x4 p = Matrix4x4::Perspective(90, 2, 1, 100);
  EXPECT_TRUE(Near(p.MultiplyPoint(Vector3(0, 0, -1)), Vector3(0, 0, -1)));
  // Depth runs from -1 at the near plane to 1 at the far plane. The far end is less exact and gets
  // a wider tolerance.
  EXPECT_TRUE(Near(p.MultiplyPoint(Vector3(0, 0, -100)), Vector3(0, 0, 1), 1e-4f));
  // 90 degrees vertical: the top edge at distance 1 is y = 1; aspect 2 gives x = 2.
  EXPECT_TRUE(Near(p.MultiplyPoint(Vector3(2, 1, -1)), Vector3(1, 1, -1)));

  const Matrix4x4 o = Matrix4x4::Ortho(0, 800, 0, 600, -1, 1);
  // The lower left corner maps to (-1, -1), and z = 0 lies midway between the near and far values
  // of -1 and 1.
  EXPECT_TRUE(Near(o.MultiplyPoint(Vector3(0, 0, 0)), Vector3(-1, -1, 0)));
  // The opposite corner. View depth points along -Z here too, so z = -1 is on the far plane and
  // maps to 1.
  EXPECT_TRUE(Near(o.MultiplyPoint(Vector3(800, 600, -1)), Vector3(1, 1, 1)));
}

// ---------------------------------------------------------------------------
// Vectors and colours.

TEST(VectorTest, LengthsAnglesAndProjections) {
  // A vector this short counts as having no direction, so zero is returned instead of a unit
  // vector made from noise.
  EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero);
  EXPECT_TRUE(Near(Vector3(0, 3, 4).normalized(), Vector3(0, 0.6f, 0.8f)));
  EXPECT_FLOAT_EQ(Vector3(0, 3, 4).magnitude(), 5.0f);
  EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::forward, Vector3::back), 180.0f);
  EXPECT_FLOAT_EQ(Vector3::Angle(Vector3(2, 0, 0), Vector3(1, 1, 0)), 45.0f);
  // The angle to a zero vector is undefined mathematically; 0 is the agreed answer, not NaN.
  EXPECT_EQ(Vector3::Angle(Vector3::zero, Vector3::up), 0.0f);
  // The length of the axis does not matter: projecting onto (0, 2, 0) keeps just the y of 4.
  EXPECT_TRUE(Near(Vector3::Project(Vector3(3, 4, 5), Vector3(0, 2, 0)), Vector3(0, 4, 0)));
  EXPECT_TRUE(Near(Vector3::ProjectOnPlane(Vector3(3, 4, 5), Vector3::up), Vector3(3, 0, 5)));
  // Projecting onto a zero vector would divide by its zero length, so zero is returned.
  EXPECT_EQ(Vector3::Project(Vector3(3, 4, 5), Vector3::zero), Vector3::zero);
  EXPECT_TRUE(Near(Vector3::Reflect(Vector3(1, -1, 0), Vector3::up), Vector3(1, 1, 0)));
  EXPECT_TRUE(Near(Vector3::ClampMagnitude(Vector3(0, 0, 10), 2), Vector3(0, 0, 2)));
  // Lerp holds t at 1, while LerpUnclamped below carries on to twice the end value.
  EXPECT_TRUE(Near(Vector3::Lerp(Vector3::zero, Vector3::one, 2), Vector3::one));
  EXPECT_TRUE(Near(Vector3::LerpUnclamped(Vector3::zero, Vector3::one, 2), Vector3(2, 2, 2)));
  // Direction and length are blended separately: half-way between forward and right, with the
  // length half-way from 1 to 3.
  EXPECT_TRUE(Near(Vector3::Slerp(Vector3::forward, Vector3::right * 3, 0.5f),
                   Vector3(1, 0, 1).normalized() * 2));
  // Opposite directions still turn through a right angle at the half-way point.
  const Vector3 across = Vector3::Slerp(Vector3::forward, Vector3::back, 0.5f);
  EXPECT_NEAR(across.magnitude(), 1.0f, 1e-5f);
  EXPECT_NEAR(Vector3::Dot(across, Vector3::forward), 0.0f, 1e-5f);

  // Equality is approximate, at squared distance 1e-10.
  EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3.000005f));
  // The first pair differs by 0.000005, which squared is 2.5e-11 and below the limit. This pair
  // differs by 0.0001, which squared is 1e-8 and above it.
  EXPECT_TRUE(Vector3(1, 2, 3) != Vector3(1, 2, 3.0001f));

  // 2D and 3D convert into each other, dropping or zeroing z.
  const Vector2 flat = Vector3(1, 2, 3);
  EXPECT_EQ(flat, Vector2(1, 2));
  const Vector3 lifted = Vector2(4, 5);
  EXPECT_EQ(lifted, Vector3(4, 5, 0));
  EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f);
  // Index 2 is z.
  EXPECT_FLOAT_EQ(Vector3(7, 8, 9)[2], 9.0f);
}

TEST(ColorTest, ConstantsBlendAndBytes) {
  EXPECT_EQ(Color::Lerp(Color::black, Color::white, 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
  // A t of 3 is held at 1, so the blend stops on the end colour.
  EXPECT_EQ(Color::Lerp(Color::clear, Color::red, 3), Color::red);
  EXPECT_EQ(Color::white * Color(0.2f, 0.4f, 0.6f, 0.8f), Color(0.2f, 0.4f, 0.6f, 0.8f));
  // Scaling multiplies alpha too and does not clamp, so alpha becomes 2.
  EXPECT_EQ(Color::gray * 2.0f, Color(1, 1, 1, 2));
  const Color32 bytes = Color(1.0f, 0.5f, -1.0f, 2.0f);
  // Converting to bytes clamps first and then rounds: 0.5 x 255 = 127.5 becomes 128, -1 becomes 0
  // and 2 becomes 255.
  EXPECT_EQ(bytes, Color32(255, 128, 0, 255));
  // The way back divides by 255, so 51 becomes 0.2.
  EXPECT_EQ(Color(Color32(255, 0, 51, 255)), Color(1, 0, 0.2f, 1));
}

// ---------------------------------------------------------------------------
// Mathf.

TEST(MathfTest, RoundingSendsHalvesToEven) {
  struct Case {
    float in;
    int out;
  };
  // The last entries catch rounding done by adding 0.5 and taking the floor. In floats 0.49999997
  // + 0.5 becomes 1, and 8388609 + 0.5 becomes 8388610, so both would come out one too high.
  const Case cases[] = {{0.5f, 0},
                        {1.5f, 2},
                        {2.5f, 2},
                        {3.5f, 4},
                        {-0.5f, 0},
                        {-1.5f, -2},
                        {-2.5f, -2},
                        {-3.5f, -4},
                        {2.4f, 2},
                        {2.6f, 3},
                        {-2.4f, -2},
                        {-2.6f, -3},
                        {0.49999997f, 0},
                        {1234567.5f, 1234568},
                        {8388609.0f, 8388609}};
  for (const Case& c : cases) {
    EXPECT_EQ(Mathf::RoundToInt(c.in), c.out) << c.in;
    // Round must agree with RoundToInt. For -0.5 a negative zero would pass as well, because it
    // compares equal to 0.
    EXPECT_EQ(Mathf::Round(c.in), static_cast<float>(c.out)) << c.in;
  }
  // Two-decimal rounding the way a completion percentage is shown.
  EXPECT_FLOAT_EQ(Mathf::Round(12.125f * 100.0f) / 100.0f, 12.12f);
  // Out-of-range and NaN values saturate instead of overflowing.
  EXPECT_EQ(Mathf::RoundToInt(1e10f), std::numeric_limits<int>::max());
  EXPECT_EQ(Mathf::FloorToInt(-1e10f), std::numeric_limits<int>::min());
  // NaN has no nearest integer and maps to 0, not to either limit.
  EXPECT_EQ(Mathf::CeilToInt(std::numeric_limits<float>::quiet_NaN()), 0);
  // Floor goes towards negative infinity and not towards zero, so -0.5 gives -1, while the ceiling
  // below gives 0.
  EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
  EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
}

TEST(MathfTest, RepeatPingPongAndAngleWrapping) {
  struct Case {
    float a, b, expected;
  };
  // The result lies in [0, length): the length itself wraps to 0, and negative values wrap up from
  // the top, so -1 with length 5 gives 4.
  const Case repeat[] = {{-1, 5, 4}, {7, 5, 2},        {5, 5, 0},      {-5, 5, 0},
                         {0, 5, 0},  {-7.5f, 5, 2.5f}, {370, 360, 10}, {-10, 360, 350}};
  for (const Case& c : repeat) EXPECT_FLOAT_EQ(Mathf::Repeat(c.a, c.b), c.expected) << c.a;

  // Rises to the length and falls back, repeating every two lengths. With length 2, an input of 3
  // is on the way down and gives 1, and 5 is on the next rise and gives 1 again.
  const Case pingPong[] = {{0, 2, 0}, {1, 2, 1}, {3, 2, 1}, {4, 2, 0}, {5, 2, 1}, {-1, 2, 1}};
  for (const Case& c : pingPong) EXPECT_FLOAT_EQ(Mathf::PingPong(c.a, c.b), c.expected) << c.a;

  // The result is the signed short way from a to b. Half a turn is the ambiguous case and is
  // reported as +180, whether b is 180 or -180.
  const Case delta[] = {{10, 350, -20}, {350, 10, 20},  {0, 180, 180},  {0, -180, 180},
                        {0, 540, 180},  {-720, 30, 30}, {90, -90, 180}, {-170, 170, -20},
                        {45, 45, 0},    {1080, -1, -1}};
  for (const Case& c : delta) {
    const float d = Mathf::DeltaAngle(c.a, c.b);
    EXPECT_FLOAT_EQ(d, c.expected) << c.a << " -> " << c.b;
    EXPECT_GE(d, -180.0f);
    EXPECT_LE(d, 180.0f);
  }

  struct LerpCase {
    float a, b, t, expected;
  };
  // The result starts at a and is not wrapped: from 350 to 10 the difference is +20, so half-way
  // is 360 and not 0. From 720 to 0 the difference is 0, so it stays at 720.
  const LerpCase lerpAngle[] = {{350, 10, 0.5f, 360}, {10, 350, 0.5f, 0}, {0, 270, 0.5f, -45},
                                {0, 90, 2, 90},       {0, 90, -1, 0},     {-170, 170, 0.5f, -180},
                                {720, 0, 0.25f, 720}};
  for (const LerpCase& c : lerpAngle) {
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(c.a, c.b, c.t), c.expected) << c.a << " -> " << c.b;
  }
}

TEST(MathfTest, MoveTowardsNeverOvershoots) {
  // Scalar: steps of 0.3 from 0 to 1, then stays put.
  float value = 0;
  const float expected[] = {0.3f, 0.6f, 0.9f, 1.0f, 1.0f};
  for (float e : expected) {
    value = Mathf::MoveTowards(value, 1.0f, 0.3f);
    EXPECT_FLOAT_EQ(value, e);
  }
  // A negative direction works with a positive step: 5 moves 3 towards -5 and reaches 2.
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(5, -5, 3), 2.0f);
  // Only 1 is left to go, so the step of 3 is cut short at the target.
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(5, 4, 3), 4.0f);

  // Angles go the short way round and land on the target.
  float angle = 350;
  // The distance is 20 degrees through 0. Three steps of 6 cover 18, and the fourth covers the
  // remaining 2.
  for (int i = 0; i < 4; ++i) {
    const float next = Mathf::MoveTowardsAngle(angle, 10, 6);
    // Compares wrapped distances, so it holds whether a step past 360 is reported as 362 or as 2.
    EXPECT_LE(std::fabs(Mathf::DeltaAngle(next, 10)), std::fabs(Mathf::DeltaAngle(angle, 10)));
    angle = next;
  }
  EXPECT_FLOAT_EQ(angle, 10.0f);

  // Vectors: distance shrinks by the step and the end is the target itself.
  const Vector3 target(3, -4, 12);
  Vector3 position = Vector3::zero;
  // The target is 13 away, so nine steps of 1.5 are enough and the tenth checks that it stays
  // there.
  for (int i = 0; i < 10; ++i) {
    const Vector3 next = Vector3::MoveTowards(position, target, 1.5f);
    EXPECT_LE(Vector3::Distance(position, next), 1.5f + 1e-5f);
    // A negative dot product would mean that the step had passed the target.
    EXPECT_GE(Vector3::Dot(target - next, target - position), 0.0f);
    position = next;
  }
  // Compared one component at a time, because the vector's own equality is approximate and would
  // hide a near miss.
  EXPECT_EQ(position.x, target.x);
  EXPECT_EQ(position.y, target.y);
  EXPECT_EQ(position.z, target.z);
  EXPECT_EQ(Vector2::MoveTowards(Vector2(0, 0), Vector2(0, 1), 5), Vector2(0, 1));
}

TEST(MathfTest, SmoothDampApproachesWithoutOvershoot) {
  // The frame times run from 1/60 s to a full second, more than three times the smoothing time of
  // 0.3, where a careless integration would swing past the target.
  for (float dt : {1.0f / 60.0f, 0.02f, 0.25f, 1.0f}) {
    float current = 0;
    float velocity = 0;
    float previous = current;
    for (int i = 0; i < 2000; ++i) {
      // The velocity is passed by reference and carries the motion between calls, so the same
      // variable must be handed in every time.
      current = Mathf::SmoothDamp(current, 10, velocity, 0.3f, Mathf::Infinity, dt);
      EXPECT_LE(current, 10.0f) << dt;
      EXPECT_GE(current, previous) << dt;
      previous = current;
    }
    EXPECT_NEAR(current, 10.0f, 1e-3f) << dt;
  }
  // Arriving fast: the step that would carry past the target stops on it.
  {
    float current = 0;
    // At this speed the first step of 0.02 s would cover 4 units, though the target is only 1
    // away.
    float velocity = 200;
    for (int i = 0; i < 50; ++i) {
      current = Mathf::SmoothDamp(current, 1, velocity, 0.3f, Mathf::Infinity, 0.02f);
      EXPECT_LE(current, 1.0f) << i;
    }
    // Exact equality: the value must be set to the target, not just come close.
    EXPECT_EQ(current, 1.0f);
  }
  // The speed cap holds and a zero step changes nothing.
  float velocity = 0;
  // The arguments after the velocity are the smoothing time 1, the top speed 2 and the time step
  // 0.1, so at most 0.2 can be covered.
  const float capped = Mathf::SmoothDamp(0, 100, velocity, 1, 2, 0.1f);
  EXPECT_LE(capped, 0.2f + 1e-4f);
  float untouched = 3;
  // A step of zero must leave the value and the velocity alone; dividing by it would give NaN.
  EXPECT_EQ(Mathf::SmoothDamp(1, 5, untouched, 1, 10, 0), 1.0f);
  EXPECT_EQ(untouched, 3.0f);

  Vector3 velocity3;
  Vector3 p;
  // 600 steps of 0.02 s are 12 s, or 60 smoothing times, enough to settle within the tolerance.
  for (int i = 0; i < 600; ++i) {
    p = Vector3::SmoothDamp(p, Vector3(1, 2, 3), velocity3, 0.2f, Mathf::Infinity, 0.02f);
  }
  EXPECT_TRUE(Near(p, Vector3(1, 2, 3), 1e-3f));
}

TEST(MathfTest, SmallHelpers) {
  // Zero counts as positive, negative zero included, so Sign returns only 1 or -1.
  EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-3.0f), -1.0f);
  EXPECT_EQ(Mathf::Clamp(1.5f, 0, 1), 1.0f);  // mixed float and int arguments
  EXPECT_EQ(Mathf::Clamp(7, 0, 5), 5);
  EXPECT_EQ(Mathf::Clamp01(-2.0f), 0.0f);
  EXPECT_EQ(Mathf::Max(2, 3.5f), 3.5f);
  // Held at t = 1 this gives 4, while the unclamped form below gives 2 + 2 x 1.5 = 5.
  EXPECT_EQ(Mathf::Lerp(2, 4, 1.5f), 4.0f);
  EXPECT_EQ(Mathf::LerpUnclamped(2, 4, 1.5f), 5.0f);
  // (52.5 - 5) / (100 - 5) = 0.5. Values beyond the range are held at its ends.
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(5, 100, 52.5f), 0.5f);
  EXPECT_EQ(Mathf::InverseLerp(5, 100, 200), 1.0f);
  // Equal ends would mean 0 divided by 0, so 0 is returned.
  EXPECT_EQ(Mathf::InverseLerp(3, 3, 3), 0.0f);
  EXPECT_EQ(Mathf::SmoothStep(0, 10, 0), 0.0f);
  EXPECT_EQ(Mathf::SmoothStep(0, 10, 1), 10.0f);
  // The curve is symmetric, so it meets the straight line at the middle as well as at both ends.
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5.0f);
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
  // Two zeros must match even though a tolerance scaled by the inputs alone would be 0.
  EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
  EXPECT_FLOAT_EQ(Mathf::PI * Mathf::Rad2Deg, 180.0f);
}

}  // namespace
}  // namespace engine
