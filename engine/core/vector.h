// 2, 3 and 4 component float vectors. World space is left-handed: X right,
// Y up, Z forward. Angles at this API are in degrees.
#pragma once

#include <cassert>
#include <cmath>

namespace engine {

struct Vector3;

// A point or direction in the plane (screen positions, UI sizes, touches).
struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x, float y) : x(x), y(y) {}
  // Drops z. Implicit so that 3D values can be passed where 2D ones are wanted.
  constexpr Vector2(const Vector3& v);

  // (0,0), (1,1), and the unit directions (up is +y, right is +x).
  static const Vector2 zero;
  static const Vector2 one;
  static const Vector2 up;
  static const Vector2 down;
  static const Vector2 left;
  static const Vector2 right;

  // Length, and squared length (cheaper, for comparisons).
  float magnitude() const { return std::sqrt(x * x + y * y); }
  constexpr float sqrMagnitude() const { return x * x + y * y; }
  // Unit-length copy; the zero vector when the length is below 1e-5.
  Vector2 normalized() const;
  // Makes this vector unit length (zero when it is shorter than 1e-5).
  void Normalize() { *this = normalized(); }
  void Set(float newX, float newY) {
    x = newX;
    y = newY;
  }

  static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
  static float Distance(const Vector2& a, const Vector2& b);
  // Unsigned angle between two directions, degrees in [0, 180]; 0 if either is zero.
  static float Angle(const Vector2& from, const Vector2& to);
  // Angle from `from` to `to`, positive counter-clockwise (x towards y).
  static float SignedAngle(const Vector2& from, const Vector2& to);
  // Blend with t clamped to [0, 1] / not clamped.
  static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t);
  static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t);
  // Moves current towards target by at most maxDistanceDelta, never past it.
  static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
  // The vector shortened to maxLength if it is longer.
  static Vector2 ClampMagnitude(const Vector2& v, float maxLength);
  // Mirror of a direction off a surface with the given unit normal.
  static constexpr Vector2 Reflect(const Vector2& inDirection, const Vector2& inNormal);
  // The vector turned 90 degrees counter-clockwise.
  static constexpr Vector2 Perpendicular(const Vector2& v) { return Vector2(-v.y, v.x); }
  // Component-wise product, minimum and maximum.
  static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) {
    return Vector2(a.x * b.x, a.y * b.y);
  }
  static constexpr Vector2 Min(const Vector2& a, const Vector2& b) {
    return Vector2(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y);
  }
  static constexpr Vector2 Max(const Vector2& a, const Vector2& b) {
    return Vector2(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y);
  }

  // Component by index: 0 x, 1 y.
  float& operator[](int i) {
    assert(i >= 0 && i < 2 && "Vector2 index out of range");
    return i == 1 ? y : x;
  }
  float operator[](int i) const {
    assert(i >= 0 && i < 2 && "Vector2 index out of range");
    return i == 1 ? y : x;
  }

  constexpr Vector2& operator+=(const Vector2& o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Vector2& operator-=(const Vector2& o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr Vector2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  constexpr Vector2& operator/=(float s) {
    x /= s;
    y /= s;
    return *this;
  }
  friend constexpr Vector2 operator+(Vector2 a, const Vector2& b) { return a += b; }
  friend constexpr Vector2 operator-(Vector2 a, const Vector2& b) { return a -= b; }
  friend constexpr Vector2 operator-(const Vector2& a) { return Vector2(-a.x, -a.y); }
  friend constexpr Vector2 operator*(Vector2 a, float s) { return a *= s; }
  friend constexpr Vector2 operator*(float s, Vector2 a) { return a *= s; }
  // Component-wise product.
  friend constexpr Vector2 operator*(const Vector2& a, const Vector2& b) { return Scale(a, b); }
  friend constexpr Vector2 operator/(Vector2 a, float s) { return a /= s; }
  // Approximate: equal when the squared distance is below 1e-10.
  friend constexpr bool operator==(const Vector2& a, const Vector2& b) {
    return (a - b).sqrMagnitude() < 1e-10f;
  }
};

// A point, direction or scale in 3D space.
struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float x, float y, float z) : x(x), y(y), z(z) {}
  constexpr Vector3(float x, float y) : x(x), y(y), z(0.0f) {}
  // z becomes 0. Implicit so that 2D values can be passed where 3D ones are wanted.
  constexpr Vector3(const Vector2& v) : x(v.x), y(v.y), z(0.0f) {}

  // (0,0,0), (1,1,1), and the unit axes: up +Y, right +X, forward +Z.
  static const Vector3 zero;
  static const Vector3 one;
  static const Vector3 up;
  static const Vector3 down;
  static const Vector3 forward;
  static const Vector3 back;
  static const Vector3 right;
  static const Vector3 left;

  // Length, and squared length (cheaper, for comparisons).
  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  // Unit-length copy; the zero vector when the length is below 1e-5.
  Vector3 normalized() const;
  // Makes this vector unit length (zero when it is shorter than 1e-5).
  void Normalize() { *this = normalized(); }
  void Set(float newX, float newY, float newZ) {
    x = newX;
    y = newY;
    z = newZ;
  }
  // Multiplies this vector component-wise by s.
  void Scale(const Vector3& s) {
    x *= s.x;
    y *= s.y;
    z *= s.z;
  }

  static constexpr float Dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
  }
  // Standard cross product: Cross(up, forward) == right, Cross(forward, right) == up.
  static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
    return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
  }
  static float Distance(const Vector3& a, const Vector3& b);
  // Unsigned angle between two directions, degrees in [0, 180]; 0 if either is zero.
  static float Angle(const Vector3& from, const Vector3& to);
  // Angle from `from` to `to`, degrees in [-180, 180], positive when turning
  // about `axis` the way a positive rotation about it turns (so from forward to
  // right about up is +90).
  static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
  // Blend with t clamped to [0, 1] / not clamped.
  static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
  static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
  // Spherical blend: the direction turns at a steady rate while the length
  // blends linearly; t clamped to [0, 1].
  static Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
  // Moves current towards target by at most maxDistanceDelta, never past it.
  static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
  // Critically damped approach, per component; see Mathf::SmoothDamp. The
  // speed cap applies to the whole vector's change.
  static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime);
  // The vector shortened to maxLength if it is longer.
  static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
  // Component of v along onNormal (zero when onNormal is zero).
  static Vector3 Project(const Vector3& v, const Vector3& onNormal);
  // v with its component along planeNormal removed.
  static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
  // Mirror of a direction off a surface with the given unit normal.
  static constexpr Vector3 Reflect(const Vector3& inDirection, const Vector3& inNormal);
  // Component-wise product, minimum and maximum.
  static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) {
    return Vector3(a.x * b.x, a.y * b.y, a.z * b.z);
  }
  static constexpr Vector3 Min(const Vector3& a, const Vector3& b) {
    return Vector3(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z);
  }
  static constexpr Vector3 Max(const Vector3& a, const Vector3& b) {
    return Vector3(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z);
  }

  // Component by index: 0 x, 1 y, 2 z.
  float& operator[](int i) {
    assert(i >= 0 && i < 3 && "Vector3 index out of range");
    return i == 2 ? z : (i == 1 ? y : x);
  }
  float operator[](int i) const {
    assert(i >= 0 && i < 3 && "Vector3 index out of range");
    return i == 2 ? z : (i == 1 ? y : x);
  }

  constexpr Vector3& operator+=(const Vector3& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  constexpr Vector3& operator-=(const Vector3& o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  constexpr Vector3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  constexpr Vector3& operator/=(float s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
  }
  friend constexpr Vector3 operator+(Vector3 a, const Vector3& b) { return a += b; }
  friend constexpr Vector3 operator-(Vector3 a, const Vector3& b) { return a -= b; }
  friend constexpr Vector3 operator-(const Vector3& a) { return Vector3(-a.x, -a.y, -a.z); }
  friend constexpr Vector3 operator*(Vector3 a, float s) { return a *= s; }
  friend constexpr Vector3 operator*(float s, Vector3 a) { return a *= s; }
  friend constexpr Vector3 operator/(Vector3 a, float s) { return a /= s; }
  // Approximate: equal when the squared distance is below 1e-10.
  friend constexpr bool operator==(const Vector3& a, const Vector3& b) {
    return (a - b).sqrMagnitude() < 1e-10f;
  }
};

// Four floats: homogeneous points, shader parameters, matrix rows and columns.
struct Vector4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  constexpr Vector4() = default;
  constexpr Vector4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
  // (v.x, v.y, v.z, w).
  constexpr explicit Vector4(const Vector3& v, float w = 0.0f) : x(v.x), y(v.y), z(v.z), w(w) {}

  static const Vector4 zero;
  static const Vector4 one;

  // The first three components.
  constexpr Vector3 xyz() const { return Vector3(x, y, z); }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  // Unit-length copy; the zero vector when the length is below 1e-5.
  Vector4 normalized() const {
    const float length = magnitude();
    return length > 1e-5f ? Vector4(x / length, y / length, z / length, w / length) : Vector4();
  }

  static constexpr float Dot(const Vector4& a, const Vector4& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // Blend with t clamped to [0, 1].
  static constexpr Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return Vector4(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                   a.w + (b.w - a.w) * t);
  }
  static constexpr Vector4 Scale(const Vector4& a, const Vector4& b) {
    return Vector4(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w);
  }

  // Component by index: 0 x, 1 y, 2 z, 3 w.
  float& operator[](int i) {
    assert(i >= 0 && i < 4 && "Vector4 index out of range");
    return i == 3 ? w : (i == 2 ? z : (i == 1 ? y : x));
  }
  float operator[](int i) const {
    assert(i >= 0 && i < 4 && "Vector4 index out of range");
    return i == 3 ? w : (i == 2 ? z : (i == 1 ? y : x));
  }

  friend constexpr Vector4 operator+(const Vector4& a, const Vector4& b) {
    return Vector4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
  }
  friend constexpr Vector4 operator-(const Vector4& a, const Vector4& b) {
    return Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
  }
  friend constexpr Vector4 operator-(const Vector4& a) { return Vector4(-a.x, -a.y, -a.z, -a.w); }
  friend constexpr Vector4 operator*(const Vector4& a, float s) {
    return Vector4(a.x * s, a.y * s, a.z * s, a.w * s);
  }
  friend constexpr Vector4 operator*(float s, const Vector4& a) { return a * s; }
  friend constexpr Vector4 operator/(const Vector4& a, float s) {
    return Vector4(a.x / s, a.y / s, a.z / s, a.w / s);
  }
  // Approximate: equal when the squared distance is below 1e-10.
  friend constexpr bool operator==(const Vector4& a, const Vector4& b) {
    return (a - b).sqrMagnitude() < 1e-10f;
  }
};

// ---------------------------------------------------------------------------
// Inline definitions.

inline constexpr Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}

inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};

inline constexpr Vector3 Vector3::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::back{0.0f, 0.0f, -1.0f};
inline constexpr Vector3 Vector3::right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::left{-1.0f, 0.0f, 0.0f};

inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};

constexpr Vector2 Vector2::LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
  return Vector2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
}
constexpr Vector2 Vector2::Lerp(const Vector2& a, const Vector2& b, float t) {
  return LerpUnclamped(a, b, t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t));
}
constexpr Vector2 Vector2::Reflect(const Vector2& inDirection, const Vector2& inNormal) {
  return inDirection - 2.0f * Dot(inNormal, inDirection) * inNormal;
}

constexpr Vector3 Vector3::LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
  return Vector3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}
constexpr Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t) {
  return LerpUnclamped(a, b, t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t));
}
constexpr Vector3 Vector3::Reflect(const Vector3& inDirection, const Vector3& inNormal) {
  return inDirection - 2.0f * Dot(inNormal, inDirection) * inNormal;
}

}  // namespace engine
