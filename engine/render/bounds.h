// An axis-aligned box: the extent of a mesh or of a renderer in the world.
#pragma once

#include "engine/core/matrix4x4.h"
#include "engine/core/vector.h"

namespace engine {

struct Bounds {
  Vector3 center{};
  // Half the size along each axis.
  Vector3 extents{};

  constexpr Bounds() = default;
  constexpr Bounds(const Vector3& center, const Vector3& size) : center(center), extents(size * 0.5f) {}

  constexpr Vector3 size() const { return extents * 2.0f; }
  constexpr Vector3 min() const { return center - extents; }
  constexpr Vector3 max() const { return center + extents; }
  void SetMinMax(const Vector3& lo, const Vector3& hi) {
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
  }
  // Grows the box to hold `point` / `other`.
  void Encapsulate(const Vector3& point) { SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point)); }
  void Encapsulate(const Bounds& other) {
    SetMinMax(Vector3::Min(min(), other.min()), Vector3::Max(max(), other.max()));
  }
  constexpr bool Contains(const Vector3& p) const {
    return p.x >= center.x - extents.x && p.x <= center.x + extents.x &&
           p.y >= center.y - extents.y && p.y <= center.y + extents.y &&
           p.z >= center.z - extents.z && p.z <= center.z + extents.z;
  }
  // The point of the box nearest to `point` (the point itself when inside).
  constexpr Vector3 ClosestPoint(const Vector3& point) const { return Vector3::Min(Vector3::Max(point, min()), max()); }
  // Squared distance from `point` to the box; 0 inside.
  float SqrDistance(const Vector3& point) const { return (ClosestPoint(point) - point).sqrMagnitude(); }
  // The box around this one after an affine transform.
  Bounds Transformed(const Matrix4x4& m) const {
    Bounds out;
    out.center = m.MultiplyPoint3x4(center);
    for (int row = 0; row < 3; ++row) {
      float e = 0;
      for (int col = 0; col < 3; ++col) {
        const float v = m(row, col) * extents[col];
        e += v < 0 ? -v : v;
      }
      out.extents[row] = e;
    }
    return out;
  }
};

}  // namespace engine
