// Matrix construction, products, point transforms and the general inverse.
#include "engine/core/matrix4x4.h"

#include <cmath>

namespace engine {

// Builds, combines and applies 4x4 transforms stored column by column: row r of column c sits at
// m[c * 4 + r], so a translation fills m[12] to m[14] and vectors multiply from the right. TRS
// adds scale and position to Rotate, LookAt goes through TRS, and rotation and lossyScale read
// those parts back from the columns. Perspective and Ortho build projections; only MultiplyPoint
// divides by w, as a perspective matrix needs. The determinant and the inverse share one scheme of
// 2x2 minors, worked in double.
Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
  // The quaternion must have unit length, as nothing here divides by its length. A 90 degree turn
  // about y has y = w = 0.7071, so yy = wy = 0.5, and column 2 becomes (1, 0, 0): z turns onto x.
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  Matrix4x4 r = identity;
  r(0, 0) = 1.0f - 2.0f * (yy + zz);
  r(0, 1) = 2.0f * (xy - wz);
  r(0, 2) = 2.0f * (xz + wy);
  r(1, 0) = 2.0f * (xy + wz);
  r(1, 1) = 1.0f - 2.0f * (xx + zz);
  r(1, 2) = 2.0f * (yz - wx);
  r(2, 0) = 2.0f * (xz - wy);
  r(2, 1) = 2.0f * (yz + wx);
  r(2, 2) = 1.0f - 2.0f * (xx + yy);
  return r;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& v) {
  Matrix4x4 r = identity;
  r.m[12] = v.x;
  r.m[13] = v.y;
  r.m[14] = v.z;
  return r;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& v) {
  Matrix4x4 r = identity;
  r.m[0] = v.x;
  r.m[5] = v.y;
  r.m[10] = v.z;
  return r;
}

Matrix4x4 Matrix4x4::TRS(const Vector3& pos, const Quaternion& rot, const Vector3& scale) {
  Matrix4x4 r = Rotate(rot);
  // Scaling the columns equals Rotate * Scale, so a point is scaled, then turned, then moved;
  // scaling rows would scale after the turn. With scale (2, 1, 1), 90 degrees about y and position
  // (5, 0, 0), the point (1, 0, 0) goes to (2, 0, 0), then (0, 0, -2), then (5, 0, -2).
  for (int row = 0; row < 3; ++row) {
    r(row, 0) *= scale.x;
    r(row, 1) *= scale.y;
    r(row, 2) *= scale.z;
  }
  r.m[12] = pos.x;
  r.m[13] = pos.y;
  r.m[14] = pos.z;
  return r;
}

Matrix4x4 Matrix4x4::Perspective(float fieldOfView, float aspect, float zNear, float zFar) {
  // The angle is the full vertical one in degrees: 90 gives tan(45) = 1, so f = 1. Only x is
  // divided by the aspect.
  const float f = 1.0f / std::tan(fieldOfView * 0.5f * 3.14159265358979323846f / 180.0f);
  const float depth = zNear - zFar;
  // Not started from identity, because r(3, 3) must be 0 for w to come out as -z alone. The view
  // looks down -z and depth runs from -1 at zNear to 1 at zFar: with planes 1 and 3, z = -3 gives
  // (6 - 3) / 3 = 1.
  Matrix4x4 r;
  r(0, 0) = f / aspect;
  r(1, 1) = f;
  r(2, 2) = (zFar + zNear) / depth;
  r(2, 3) = 2.0f * zFar * zNear / depth;
  r(3, 2) = -1.0f;
  return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear,
                           float zFar) {
  Matrix4x4 r = identity;
  // Each pair of bounds maps to -1 and 1 and must differ, or this divides by zero. For left 0 and
  // right 4 the factor is 0.5 and the offset -1, so x = 4 gives 1. The z factor is negative
  // because this view looks down -z too.
  r(0, 0) = 2.0f / (right - left);
  r(1, 1) = 2.0f / (top - bottom);
  r(2, 2) = -2.0f / (zFar - zNear);
  r(0, 3) = -(right + left) / (right - left);
  r(1, 3) = -(top + bottom) / (top - bottom);
  r(2, 3) = -(zFar + zNear) / (zFar - zNear);
  return r;
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up) {
  // This places an object at `from` facing `to`, mapping its local points to the world. It is not
  // a view matrix, which maps the other way.
  return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one);
}

Vector4 Matrix4x4::GetColumn(int index) const {
  assert(index >= 0 && index < 4 && "Matrix4x4 column out of range");
  // Where asserts are compiled out, the mask keeps the access inside m: 4 wraps to 0 and -1 to 3.
  const int c = index & 3;
  return Vector4(m[c * 4], m[c * 4 + 1], m[c * 4 + 2], m[c * 4 + 3]);
}

Vector4 Matrix4x4::GetRow(int index) const {
  assert(index >= 0 && index < 4 && "Matrix4x4 row out of range");
  const int r = index & 3;
  return Vector4(m[r], m[4 + r], m[8 + r], m[12 + r]);
}

void Matrix4x4::SetColumn(int index, const Vector4& column) {
  assert(index >= 0 && index < 4 && "Matrix4x4 column out of range");
  const int c = index & 3;
  m[c * 4] = column.x;
  m[c * 4 + 1] = column.y;
  m[c * 4 + 2] = column.z;
  m[c * 4 + 3] = column.w;
}

void Matrix4x4::SetRow(int index, const Vector4& row) {
  assert(index >= 0 && index < 4 && "Matrix4x4 row out of range");
  const int r = index & 3;
  m[r] = row.x;
  m[4 + r] = row.y;
  m[8 + r] = row.z;
  m[12 + r] = row.w;
}

Quaternion Matrix4x4::rotation() const {
  // Column 2 is the forward axis and column 1 the up axis; positive scale changes their lengths,
  // not their directions. Column 0 is not read, so mirroring along x does not show.
  return Quaternion::LookRotation(GetColumn(2).xyz(), GetColumn(1).xyz());
}

Vector3 Matrix4x4::lossyScale() const {
  // Lengths carry no sign, so a scale of (-2, 1, 1) reads back as (2, 1, 1).
  return Vector3(GetColumn(0).xyz().magnitude(), GetColumn(1).xyz().magnitude(),
                 GetColumn(2).xyz().magnitude());
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
  const Vector4 r = *this * Vector4(p, 1.0f);
  // For a TRS matrix w is 1 and MultiplyPoint3x4 gives the same point with less work. Under
  // Perspective, a point with z = 0 has w = 0, and the division gives infinities or NaN.
  const float inv = 1.0f / r.w;
  return Vector3(r.x * inv, r.y * inv, r.z * inv);
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
  // Takes the bottom row to be 0, 0, 0, 1 without reading it, so projections need MultiplyPoint.
  return Vector3(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                 m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                 m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
}

Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
  // Leaves out m[12] to m[14], so directions turn and scale but do not move. Surface normals under
  // uneven scale need the inverse transpose instead.
  return Vector3(m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                 m[2] * v.x + m[6] * v.y + m[10] * v.z);
}

Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) r(row, column) = (*this)(column, row);
  }
  return r;
}

// Each s minor takes two columns of rows 0 and 1 and is paired with the c minor of the other two
// columns: s0 uses columns 0 and 1, c5 columns 2 and 3. The casts make each product of two floats
// exact, so less is lost when they cancel. Scale(2, 3, 4) gives s0 = 6, c5 = 4 and a determinant
// of 24.
float Matrix4x4::determinant() const {
  const Matrix4x4& a = *this;
  // Expansion by 2x2 minors of the top two and bottom two rows.
  const double s0 = double(a(0, 0)) * a(1, 1) - double(a(1, 0)) * a(0, 1);
  const double s1 = double(a(0, 0)) * a(1, 2) - double(a(1, 0)) * a(0, 2);
  const double s2 = double(a(0, 0)) * a(1, 3) - double(a(1, 0)) * a(0, 3);
  const double s3 = double(a(0, 1)) * a(1, 2) - double(a(1, 1)) * a(0, 2);
  const double s4 = double(a(0, 1)) * a(1, 3) - double(a(1, 1)) * a(0, 3);
  const double s5 = double(a(0, 2)) * a(1, 3) - double(a(1, 2)) * a(0, 3);
  const double c5 = double(a(2, 2)) * a(3, 3) - double(a(3, 2)) * a(2, 3);
  const double c4 = double(a(2, 1)) * a(3, 3) - double(a(3, 1)) * a(2, 3);
  const double c3 = double(a(2, 1)) * a(3, 2) - double(a(3, 1)) * a(2, 2);
  const double c2 = double(a(2, 0)) * a(3, 3) - double(a(3, 0)) * a(2, 3);
  const double c1 = double(a(2, 0)) * a(3, 2) - double(a(3, 0)) * a(2, 2);
  const double c0 = double(a(2, 0)) * a(3, 1) - double(a(3, 0)) * a(2, 1);
  return static_cast<float>(s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0);
}

Matrix4x4 Matrix4x4::inverse() const {
  const Matrix4x4& a = *this;
  // Same minors as the determinant; the adjugate is built from them.
  const double s0 = double(a(0, 0)) * a(1, 1) - double(a(1, 0)) * a(0, 1);
  const double s1 = double(a(0, 0)) * a(1, 2) - double(a(1, 0)) * a(0, 2);
  const double s2 = double(a(0, 0)) * a(1, 3) - double(a(1, 0)) * a(0, 3);
  const double s3 = double(a(0, 1)) * a(1, 2) - double(a(1, 1)) * a(0, 2);
  const double s4 = double(a(0, 1)) * a(1, 3) - double(a(1, 1)) * a(0, 3);
  const double s5 = double(a(0, 2)) * a(1, 3) - double(a(1, 2)) * a(0, 3);
  const double c5 = double(a(2, 2)) * a(3, 3) - double(a(3, 2)) * a(2, 3);
  const double c4 = double(a(2, 1)) * a(3, 3) - double(a(3, 1)) * a(2, 3);
  const double c3 = double(a(2, 1)) * a(3, 2) - double(a(3, 1)) * a(2, 2);
  const double c2 = double(a(2, 0)) * a(3, 3) - double(a(3, 0)) * a(2, 3);
  const double c1 = double(a(2, 0)) * a(3, 2) - double(a(3, 0)) * a(2, 2);
  const double c0 = double(a(2, 0)) * a(3, 1) - double(a(3, 0)) * a(2, 1);
  const double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
  // A matrix with no inverse, such as Scale(1, 0, 1), gives the zero matrix instead of infinities.
  // Only an exact zero counts, so a nearly singular matrix still yields very large entries.
  if (det == 0.0 || !std::isfinite(det)) return zero;
  const double inv = 1.0 / det;
  double r[4][4];
  // These are the cofactors, already transposed: result columns 0 and 1 use the c minors, columns
  // 2 and 3 the s minors. For Scale(2, 3, 4), r[0][0] is 3 * 4 / 24 = 0.5.
  r[0][0] = (a(1, 1) * c5 - a(1, 2) * c4 + a(1, 3) * c3) * inv;
  r[0][1] = (-a(0, 1) * c5 + a(0, 2) * c4 - a(0, 3) * c3) * inv;
  r[0][2] = (a(3, 1) * s5 - a(3, 2) * s4 + a(3, 3) * s3) * inv;
  r[0][3] = (-a(2, 1) * s5 + a(2, 2) * s4 - a(2, 3) * s3) * inv;
  r[1][0] = (-a(1, 0) * c5 + a(1, 2) * c2 - a(1, 3) * c1) * inv;
  r[1][1] = (a(0, 0) * c5 - a(0, 2) * c2 + a(0, 3) * c1) * inv;
  r[1][2] = (-a(3, 0) * s5 + a(3, 2) * s2 - a(3, 3) * s1) * inv;
  r[1][3] = (a(2, 0) * s5 - a(2, 2) * s2 + a(2, 3) * s1) * inv;
  r[2][0] = (a(1, 0) * c4 - a(1, 1) * c2 + a(1, 3) * c0) * inv;
  r[2][1] = (-a(0, 0) * c4 + a(0, 1) * c2 - a(0, 3) * c0) * inv;
  r[2][2] = (a(3, 0) * s4 - a(3, 1) * s2 + a(3, 3) * s0) * inv;
  r[2][3] = (-a(2, 0) * s4 + a(2, 1) * s2 - a(2, 3) * s0) * inv;
  r[3][0] = (-a(1, 0) * c3 + a(1, 1) * c1 - a(1, 2) * c0) * inv;
  r[3][1] = (a(0, 0) * c3 - a(0, 1) * c1 + a(0, 2) * c0) * inv;
  r[3][2] = (-a(3, 0) * s3 + a(3, 1) * s1 - a(3, 2) * s0) * inv;
  r[3][3] = (a(2, 0) * s3 - a(2, 1) * s1 + a(2, 2) * s0) * inv;
  Matrix4x4 result;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      result(row, column) = static_cast<float>(r[row][column]);
    }
  }
  return result;
}

// The comparison is exact, so a matrix times its inverse can fail this through rounding.
bool Matrix4x4::isIdentity() const { return *this == identity; }

// The product applies b first, then a. It is built in a separate matrix, so a and b may be the
// same object.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  Matrix4x4 r;
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      r(row, column) = a(row, 0) * b(0, column) + a(row, 1) * b(1, column) +
                       a(row, 2) * b(2, column) + a(row, 3) * b(3, column);
    }
  }
  return r;
}

Vector4 operator*(const Matrix4x4& a, const Vector4& v) {
  return Vector4(a.m[0] * v.x + a.m[4] * v.y + a.m[8] * v.z + a.m[12] * v.w,
                 a.m[1] * v.x + a.m[5] * v.y + a.m[9] * v.z + a.m[13] * v.w,
                 a.m[2] * v.x + a.m[6] * v.y + a.m[10] * v.z + a.m[14] * v.w,
                 a.m[3] * v.x + a.m[7] * v.y + a.m[11] * v.z + a.m[15] * v.w);
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
  for (int i = 0; i < 16; ++i) {
    // There is no tolerance: 0 equals -0, and a matrix holding NaN differs even from itself.
    if (a.m[i] != b.m[i]) return false;
  }
  return true;
}

}  // namespace engine
