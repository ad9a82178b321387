// 4x4 float matrices for transforms and projections, stored column-major so
// data() can go straight to GL. Projections follow the GL clip convention.
#pragma once

#include <cassert>

#include "engine/core/quaternion.h"
#include "engine/core/vector.h"

namespace engine {

struct Matrix4x4 {
  // m[column * 4 + row].
  float m[16] = {};

  // The zero matrix.
  constexpr Matrix4x4() = default;
  // From four columns.
  constexpr Matrix4x4(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3)
      : m{c0.x, c0.y, c0.z, c0.w, c1.x, c1.y, c1.z, c1.w,
          c2.x, c2.y, c2.z, c2.w, c3.x, c3.y, c3.z, c3.w} {}

  // The identity and all-zero matrices.
  static const Matrix4x4 identity;
  static const Matrix4x4 zero;

  // Translation, then rotation, then scale as one matrix: a point p maps to
  // pos + rot * (scale * p).
  static Matrix4x4 TRS(const Vector3& pos, const Quaternion& rot, const Vector3& scale);
  // Pure translation by v.
  static Matrix4x4 Translate(const Vector3& v);
  // Rotation matrix of q (q taken to be unit length).
  static Matrix4x4 Rotate(const Quaternion& q);
  // Pure scale by v along each axis.
  static Matrix4x4 Scale(const Vector3& v);
  // GL perspective projection: fieldOfView is the vertical angle in degrees;
  // eye space looks down -Z and depth maps to [-1, 1] between zNear and zFar.
  static Matrix4x4 Perspective(float fieldOfView, float aspect, float zNear, float zFar);
  // GL orthographic projection of the eye-space box (eye space looks down -Z).
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  // The object-to-world matrix of something at `from` facing `to` (its +Z)
  // with its up as near `up` as possible. A GL view matrix for a camera is
  // Scale(1, 1, -1) * LookAt(from, to, up).inverse(), since our world is
  // left-handed and GL eye space looks down -Z.
  static Matrix4x4 LookAt(const Vector3& from, const Vector3& to, const Vector3& up);

  // Element at (row, column), each 0..3.
  float operator()(int row, int column) const {
    assert(row >= 0 && row < 4 && column >= 0 && column < 4 && "Matrix4x4 index out of range");
    return m[column * 4 + row];
  }
  float& operator()(int row, int column) {
    assert(row >= 0 && row < 4 && column >= 0 && column < 4 && "Matrix4x4 index out of range");
    return m[column * 4 + row];
  }
  // Element by storage index (column * 4 + row), 0..15.
  float operator[](int index) const {
    assert(index >= 0 && index < 16 && "Matrix4x4 index out of range");
    return m[index];
  }
  float& operator[](int index) {
    assert(index >= 0 && index < 16 && "Matrix4x4 index out of range");
    return m[index];
  }
  // The 16 floats, column-major, for glUniformMatrix4fv (transpose = false).
  const float* data() const { return m; }
  float* data() { return m; }

  // Column or row 0..3 as a vector, and writing one back.
  Vector4 GetColumn(int index) const;
  Vector4 GetRow(int index) const;
  void SetColumn(int index, const Vector4& column);
  void SetRow(int index, const Vector4& row);

  // The translation part (column 3).
  Vector3 GetPosition() const { return Vector3(m[12], m[13], m[14]); }
  // The rotation of a TRS matrix (from its forward and up columns).
  Quaternion rotation() const;
  // The length of each basis column: the scale of a TRS matrix without shear.
  Vector3 lossyScale() const;

  // Transforms a point, dividing by the resulting w (for projections).
  Vector3 MultiplyPoint(const Vector3& p) const;
  // Transforms a point by an affine matrix (the bottom row is ignored).
  Vector3 MultiplyPoint3x4(const Vector3& p) const;
  // Transforms a direction: rotation and scale only, no translation.
  Vector3 MultiplyVector(const Vector3& v) const;

  // Inverse; the zero matrix when this one is singular.
  Matrix4x4 inverse() const;
  // Rows swapped with columns.
  Matrix4x4 transpose() const;
  float determinant() const;
  // True when exactly the identity.
  bool isIdentity() const;

  // a * b applies b first, then a; a * v transforms a column vector.
  friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
  friend Vector4 operator*(const Matrix4x4& a, const Vector4& v);
  // Exact element-wise comparison.
  friend bool operator==(const Matrix4x4& a, const Matrix4x4& b);
};

inline constexpr Matrix4x4 Matrix4x4::identity{Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0),
                                               Vector4(0, 0, 1, 0), Vector4(0, 0, 0, 1)};
inline constexpr Matrix4x4 Matrix4x4::zero{};

}  // namespace engine
