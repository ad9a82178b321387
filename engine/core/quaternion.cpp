// Quaternion construction (Euler, axis-angle, look and from-to), blending and
// conversion back to Euler angles.
#include "engine/core/quaternion.h"

#include <cmath>

#include "engine/core/mathf.h"

namespace engine {
namespace {

constexpr double kDeg2Rad = 3.14159265358979323846 / 180.0;
constexpr double kRad2Deg = 180.0 / 3.14159265358979323846;

// Degrees wrapped into [0, 360), with no -0 and no 360 from rounding.
float WrapDegrees(double degrees) {
  double wrapped = std::fmod(degrees, 360.0);
  if (wrapped < 0.0) wrapped += 360.0;
  float result = static_cast<float>(wrapped);
  if (result >= 360.0f || result == 0.0f) result = 0.0f;
  return result;
}

// Rotation matrix (rows and columns of an orthonormal basis) to quaternion,
// taking the largest diagonal term as the pivot for accuracy.
Quaternion FromBasis(double m00, double m01, double m02, double m10, double m11, double m12,
                     double m20, double m21, double m22) {
  const double trace = m00 + m11 + m22;
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  double w = 1.0;
  if (trace > 0.0) {
    const double s = std::sqrt(trace + 1.0) * 2.0;
    w = 0.25 * s;
    x = (m21 - m12) / s;
    y = (m02 - m20) / s;
    z = (m10 - m01) / s;
  } else if (m00 > m11 && m00 > m22) {
    const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
    w = (m21 - m12) / s;
    x = 0.25 * s;
    y = (m01 + m10) / s;
    z = (m02 + m20) / s;
  } else if (m11 > m22) {
    const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
    w = (m02 - m20) / s;
    x = (m01 + m10) / s;
    y = 0.25 * s;
    z = (m12 + m21) / s;
  } else {
    const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
    w = (m10 - m01) / s;
    x = (m02 + m20) / s;
    y = (m12 + m21) / s;
    z = 0.25 * s;
  }
  return Quaternion::Normalize(Quaternion(static_cast<float>(x), static_cast<float>(y),
                                          static_cast<float>(z), static_cast<float>(w)));
}

}  // namespace

Quaternion Quaternion::AngleAxis(float angle, const Vector3& axis) {
  const double length =
      std::sqrt(static_cast<double>(axis.x) * axis.x + static_cast<double>(axis.y) * axis.y +
                static_cast<double>(axis.z) * axis.z);
  if (length < 1e-12) return identity;
  const double half = angle * kDeg2Rad * 0.5;
  const double s = std::sin(half) / length;
  return Quaternion(static_cast<float>(axis.x * s), static_cast<float>(axis.y * s),
                    static_cast<float>(axis.z * s), static_cast<float>(std::cos(half)));
}

Quaternion Quaternion::Euler(float x, float y, float z) {
  const double hx = x * kDeg2Rad * 0.5;
  const double hy = y * kDeg2Rad * 0.5;
  const double hz = z * kDeg2Rad * 0.5;
  const double sx = std::sin(hx), cx = std::cos(hx);
  const double sy = std::sin(hy), cy = std::cos(hy);
  const double sz = std::sin(hz), cz = std::cos(hz);
  // Expanded product qy * qx * qz.
  return Quaternion(static_cast<float>(cy * sx * cz + sy * cx * sz),
                    static_cast<float>(sy * cx * cz - cy * sx * sz),
                    static_cast<float>(cy * cx * sz - sy * sx * cz),
                    static_cast<float>(cy * cx * cz + sy * sx * sz));
}

Vector3 Quaternion::eulerAngles() const {
  double qx = x, qy = y, qz = z, qw = w;
  const double length = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
  if (length < 1e-12) return Vector3::zero;
  qx /= length;
  qy /= length;
  qz /= length;
  qw /= length;
  // The rotation matrix of Ry * Rx * Rz has m12 = -sin(x), m02 / m22 = tan(y)
  // and m10 / m11 = tan(z), each scaled by cos(x).
  const double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
  const double m02 = 2.0 * (qx * qz + qw * qy);
  const double m10 = 2.0 * (qx * qy + qw * qz);
  const double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
  const double m12 = 2.0 * (qy * qz - qw * qx);
  const double m20 = 2.0 * (qx * qz - qw * qy);
  const double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);
  const double cosX = std::sqrt(m10 * m10 + m11 * m11);
  const double ex = std::atan2(-m12, cosX);
  double ey = 0.0;
  double ez = 0.0;
  // Balances the error of assuming cos(x) == 0 against the noise of dividing
  // float-precision terms by a tiny cos(x).
  constexpr double kGimbalCos = 3e-4;
  if (cosX > kGimbalCos) {
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Looking straight up or down: only y + z (or y - z) is defined; put it all in y.
    ey = std::atan2(-m20, m00);
  }
  return Vector3(WrapDegrees(ex * kRad2Deg), WrapDegrees(ey * kRad2Deg),
                 WrapDegrees(ez * kRad2Deg));
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
  const Quaternion q = Normalize(*this);
  const double s = std::sqrt(static_cast<double>(q.x) * q.x + static_cast<double>(q.y) * q.y +
                             static_cast<double>(q.z) * q.z);
  if (s < 1e-12) {
    angle = 0.0f;
    axis = Vector3::right;
    return;
  }
  angle = static_cast<float>(2.0 * std::atan2(s, static_cast<double>(q.w)) * kRad2Deg);
  axis = Vector3(static_cast<float>(q.x / s), static_cast<float>(q.y / s),
                 static_cast<float>(q.z / s));
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& upwards) {
  const Vector3 f = forward.normalized();
  if (f == Vector3::zero) return identity;
  Vector3 r = Vector3::Cross(upwards, f);
  if (r.sqrMagnitude() < 1e-12f) return FromToRotation(Vector3::forward, f);
  r.Normalize();
  const Vector3 u = Vector3::Cross(f, r);
  // Columns right, up, forward.
  return FromBasis(r.x, u.x, f.x, r.y, u.y, f.y, r.z, u.z, f.z);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
  const Vector3 f = from.normalized();
  const Vector3 t = to.normalized();
  if (f == Vector3::zero || t == Vector3::zero) return identity;
  const float cosine = Vector3::Dot(f, t);
  if (cosine > 1.0f - 1e-6f) return identity;
  if (cosine < -1.0f + 1e-6f) {
    Vector3 axis = Vector3::Cross(f, Vector3::right);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(f, Vector3::up);
    return AngleAxis(180.0f, axis);
  }
  // (sin a * n, 1 + cos a) normalised is (sin(a/2) n, cos(a/2)).
  const Vector3 c = Vector3::Cross(f, t);
  return Normalize(Quaternion(c.x, c.y, c.z, 1.0f + cosine));
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
  const float sqrLength = Dot(q, q);
  if (sqrLength < 1e-30f) return identity;
  return Quaternion(-q.x / sqrLength, -q.y / sqrLength, -q.z / sqrLength, q.w / sqrLength);
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
  const float length = std::sqrt(Dot(q, q));
  if (length < 1e-12f) return identity;
  return Quaternion(q.x / length, q.y / length, q.z / length, q.w / length);
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  // Blend towards whichever of b and -b is nearer, so the turn is the short one.
  const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
  return Normalize(Quaternion(a.x + (sign * b.x - a.x) * t, a.y + (sign * b.y - a.y) * t,
                              a.z + (sign * b.z - a.z) * t, a.w + (sign * b.w - a.w) * t));
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  double cosine = Dot(a, b);
  double sign = 1.0;
  if (cosine < 0.0) {
    cosine = -cosine;
    sign = -1.0;
  }
  // Nearly the same rotation: the straight blend is as good and avoids 0 / 0.
  if (cosine > 0.9995) return LerpUnclamped(a, b, t);
  const double theta = std::acos(cosine);
  const double sinTheta = std::sin(theta);
  const double wa = std::sin((1.0 - t) * theta) / sinTheta;
  const double wb = sign * std::sin(t * theta) / sinTheta;
  return Normalize(
      Quaternion(static_cast<float>(wa * a.x + wb * b.x), static_cast<float>(wa * a.y + wb * b.y),
                 static_cast<float>(wa * a.z + wb * b.z), static_cast<float>(wa * a.w + wb * b.w)));
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  // The angle of the relative rotation a^-1 * b, from atan2 so that small
  // angles keep their precision.
  const Quaternion r = Inverse(a) * b;
  const double s = std::sqrt(static_cast<double>(r.x) * r.x + static_cast<double>(r.y) * r.y +
                             static_cast<double>(r.z) * r.z);
  const double c = std::fabs(static_cast<double>(r.w));
  return static_cast<float>(2.0 * std::atan2(s, c) * kRad2Deg);
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to,
                                     float maxDegreesDelta) {
  const float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  if (maxDegreesDelta >= angle) return Normalize(to);
  return SlerpUnclamped(from, to, maxDegreesDelta / angle);
}

}  // namespace engine
