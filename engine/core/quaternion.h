// Rotations as unit quaternions, stored x, y, z, w. Left-handed world (X right,
// Y up, Z forward): a positive turn about +Y takes +Z towards +X. Euler angles
// are degrees, applied Z first, then X, then Y.
#pragma once

#include "engine/core/vector.h"

namespace engine {

struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  // The identity rotation.
  constexpr Quaternion() = default;
  // Raw components; no normalisation.
  constexpr Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

  // No rotation.
  static const Quaternion identity;

  // Rotation by `angle` degrees about `axis` (any length; identity when zero).
  static Quaternion AngleAxis(float angle, const Vector3& axis);
  // Rotation of z degrees about forward, then x about right, then y about up:
  // Euler(x, y, z) == AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward).
  static Quaternion Euler(float x, float y, float z);
  static Quaternion Euler(const Vector3& euler) { return Euler(euler.x, euler.y, euler.z); }
  // Rotation whose forward (+Z) points along `forward` and whose up is as close
  // to `upwards` as possible. Identity for a zero forward; when forward and up
  // are parallel, the shortest turn from +Z to forward.
  static Quaternion LookRotation(const Vector3& forward, const Vector3& upwards = Vector3::up);
  // Shortest rotation taking direction `from` to direction `to`; identity when
  // either is zero; a half turn about some perpendicular axis when opposite.
  static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
  // The opposite rotation (conjugate over squared length; identity for zero).
  static Quaternion Inverse(const Quaternion& q);
  // Spherical blend along the shorter arc, t clamped to [0, 1]; normalised result.
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  // Component-wise blend along the shorter arc, t clamped to [0, 1]; normalised
  // result. Cheaper than Slerp, not at a steady rate.
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  // Turns from towards to by at most maxDegreesDelta, never past it (a
  // negative delta turns away).
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to,
                                  float maxDegreesDelta);
  // Angle between two rotations, degrees in [0, 180].
  static float Angle(const Quaternion& a, const Quaternion& b);
  static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // Unit-length copy (identity when the length is nearly zero).
  static Quaternion Normalize(const Quaternion& q);

  // Makes this quaternion unit length.
  void Normalize() { *this = Normalize(*this); }
  Quaternion normalized() const { return Normalize(*this); }
  // The Euler angles (degrees) that Euler() turns back into this rotation,
  // each in [0, 360). x is kept within [0, 90] or [270, 360); at straight up
  // or down (x 90 or 270) z reads 0 and y takes the whole turn.
  Vector3 eulerAngles() const;
  // Replaces this rotation with Euler(euler).
  void SetEulerAngles(const Vector3& euler) { *this = Euler(euler); }
  // The rotation as an angle in degrees [0, 360] about a unit axis (the axis is
  // right when there is no rotation).
  void ToAngleAxis(float& angle, Vector3& axis) const;
  void Set(float newX, float newY, float newZ, float newW) {
    x = newX;
    y = newY;
    z = newZ;
    w = newW;
  }

  // Component by index: 0 x, 1 y, 2 z, 3 w.
  float& operator[](int i) {
    assert(i >= 0 && i < 4 && "Quaternion index out of range");
    return i == 3 ? w : (i == 2 ? z : (i == 1 ? y : x));
  }
  float operator[](int i) const {
    assert(i >= 0 && i < 4 && "Quaternion index out of range");
    return i == 3 ? w : (i == 2 ? z : (i == 1 ? y : x));
  }

  // a * b applies b first, then a.
  friend constexpr Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return Quaternion(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                      a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                      a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
                      a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
  }
  // Rotates v (q is taken to be unit length).
  friend constexpr Vector3 operator*(const Quaternion& q, const Vector3& v) {
    // v + 2w (u x v) + 2 u x (u x v), with u the vector part.
    const Vector3 u(q.x, q.y, q.z);
    const Vector3 t = 2.0f * Vector3::Cross(u, v);
    return v + q.w * t + Vector3::Cross(u, t);
  }
  // Approximate: equal when the dot product exceeds 1 - 1e-6. Note that q and
  // -q are the same rotation but do not compare equal; use Angle for that.
  friend constexpr bool operator==(const Quaternion& a, const Quaternion& b) {
    return Dot(a, b) > 1.0f - 1e-6f;
  }
};

inline constexpr Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

}  // namespace engine
