// Out-of-line vector operations: lengths, angles and the moving/blending helpers.
#include "engine/core/vector.h"

#include "engine/core/mathf.h"

namespace engine {
namespace {

// Computes lengths, angles, blends and projections for 2D and 3D vectors, the 2D versions
// following the same steps as their 3D twins. The functions keep no state between calls: they read
// their inputs and return a new value, and only SmoothDamp also writes through an argument, the
// caller's velocity. Angles are worked out in radians and leave in degrees. Divisions by a
// vector's length come after a test for a tiny or zero one, so such input gives a plain fallback
// instead of infinities or NaN.
constexpr float kNormalizeMinLength = 1e-5f;
// Below this product of squared lengths an angle is meaningless.
constexpr float kAngleMinSqrLength = 1e-15f;

}  // namespace

Vector2 Vector2::normalized() const {
  const float length = magnitude();
  return length > kNormalizeMinLength ? *this / length : zero;
}

float Vector2::Distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }

float Vector2::Angle(const Vector2& from, const Vector2& to) {
  // A single square root gives the product of both lengths.
  const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < kAngleMinSqrLength) return 0.0f;
  // Rounding can push the quotient just past 1 for parallel vectors, and acos would then return
  // NaN.
  const float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(cosine) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(const Vector2& from, const Vector2& to) {
  // The z of the cross product gives the side: (1,0) to (0,1) is +90, the reverse -90. Zero counts
  // as positive, so opposite vectors give +180.
  const float sign = from.x * to.y - from.y * to.x >= 0.0f ? 1.0f : -1.0f;
  return Angle(from, to) * sign;
}

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target,
                             float maxDistanceDelta) {
  const Vector2 delta = target - current;
  const float sqrDistance = delta.sqrMagnitude();
  // The zero test prevents a division by zero below. A negative step moves away from the target,
  // and since squaring would hide its sign, it must not reach the distance comparison.
  if (sqrDistance == 0.0f ||
      (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
    return target;
  }
  // From (0,0) to (3,4) with a step of 2: the distance is 5, giving (1.2, 1.6).
  return current + delta / std::sqrt(sqrDistance) * maxDistanceDelta;
}

Vector2 Vector2::ClampMagnitude(const Vector2& v, float maxLength) {
  const float sqrLength = v.sqrMagnitude();
  // A zero vector always leaves here, so the division below never sees length 0.
  if (sqrLength <= maxLength * maxLength) return v;
  return v / std::sqrt(sqrLength) * maxLength;
}

Vector3 Vector3::normalized() const {
  const float length = magnitude();
  return length > kNormalizeMinLength ? *this / length : zero;
}

float Vector3::Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }

float Vector3::Angle(const Vector3& from, const Vector3& to) {
  const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < kAngleMinSqrLength) return 0.0f;
  const float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(cosine) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  const float sign = Dot(axis, Cross(from, to)) >= 0.0f ? 1.0f : -1.0f;
  return Angle(from, to) * sign;
}

Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) {
  t = Mathf::Clamp01(t);
  const float lengthA = a.magnitude();
  const float lengthB = b.magnitude();
  // Too short to have a direction, so blend in a straight line.
  if (lengthA < kNormalizeMinLength || lengthB < kNormalizeMinLength) return Lerp(a, b, t);
  const Vector3 dirA = a / lengthA;
  const Vector3 dirB = b / lengthB;
  const float cosine = Mathf::Clamp(Dot(dirA, dirB), -1.0f, 1.0f);
  const float length = Mathf::LerpUnclamped(lengthA, lengthB, t);
  // Nearly parallel directions leave almost nothing of `across` to normalize; a straight blend is
  // accurate enough here.
  if (cosine > 0.9999f) return LerpUnclamped(dirA, dirB, t).normalized() * length;
  // A unit direction at right angles to dirA in the plane of the turn.
  Vector3 across = dirB - dirA * cosine;
  if (across.sqrMagnitude() < 1e-12f) {
    // Opposite directions: any perpendicular plane will do.
    across = Cross(dirA, std::fabs(dirA.y) < 0.99f ? up : right);
  }
  across.Normalize();
  const float angle = std::acos(cosine) * t;
  // From (2,0,0) to (0,0,4) at t = 0.5: length 3, turned 45 degrees, about (2.12, 0, 2.12).
  return (dirA * std::cos(angle) + across * std::sin(angle)) * length;
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target,
                             float maxDistanceDelta) {
  const Vector3 delta = target - current;
  const float sqrDistance = delta.sqrMagnitude();
  if (sqrDistance == 0.0f ||
      (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
    return target;
  }
  return current + delta / std::sqrt(sqrDistance) * maxDistanceDelta;
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
  // Written negated so that NaN returns here too; the velocity stays untouched.
  if (!(deltaTime > 0.0f)) return current;
  smoothTime = Mathf::Max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // Approximates exp(-x) without calling it: smoothTime 0.5 and deltaTime 0.1 give x = 0.4 and
  // decay of about 0.670.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const Vector3 originalTarget = target;
  // Capping the offset limits speed: a far target is replaced by a nearer one on the same line.
  const Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
  const Vector3 clampedTarget = current - change;
  const Vector3 temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * decay;
  Vector3 output = clampedTarget + (change + temp) * decay;
  // Passed the target this step: stop on it.
  if (Dot(originalTarget - current, output - originalTarget) > 0.0f) {
    output = originalTarget;
    currentVelocity = zero;
  }
  return output;
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
  const float sqrLength = v.sqrMagnitude();
  if (sqrLength <= maxLength * maxLength) return v;
  return v / std::sqrt(sqrLength) * maxLength;
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
  const float sqrLength = Dot(onNormal, onNormal);
  if (sqrLength < 1e-30f) return zero;
  // Dividing by the squared length lets onNormal have any length: (3,4,0) onto (0,2,0) is 8 / 4 =
  // 2 times it, (0,4,0).
  return onNormal * (Dot(v, onNormal) / sqrLength);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
  // A zero normal projects to zero, so v comes back unchanged.
  return v - Project(v, planeNormal);
}

}  // namespace engine
