// Inside the render folder only: the six planes of what a camera sees, for
// culling boxes (renderers, the parts of large meshes) before drawing.
#pragma once

#include <array>
#include <cmath>

#include "engine/core/matrix4x4.h"
#include "engine/core/vector.h"
#include "engine/render/bounds.h"

namespace engine::detail {

struct Frustum {
  // Inside is where Dot(normal, p) + distance >= 0 (normals are not unit length).
  struct Plane {
    Vector3 normal;
    float distance;
  };
  std::array<Plane, 6> planes;

  // The planes of a GL view-projection matrix; with proj * view they are in
  // world space.
  static Frustum FromMatrix(const Matrix4x4& viewProjection) {
    Frustum f;
    const Vector4 r0 = viewProjection.GetRow(0), r1 = viewProjection.GetRow(1), r2 = viewProjection.GetRow(2),
                  r3 = viewProjection.GetRow(3);
    const Vector4 rows[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) f.planes[size_t(i)] = {rows[i].xyz(), rows[i].w};
    return f;
  }

  // The planes of the part of the view between clip-space x = xFrom * w and
  // x = xTo * w (-1 and 1 are the view's edges): one column of the screen.
  static Frustum Columns(const Matrix4x4& viewProjection, float xFrom, float xTo) {
    Frustum f = FromMatrix(viewProjection);
    const Vector4 r0 = viewProjection.GetRow(0), r3 = viewProjection.GetRow(3);
    const Vector4 left = r0 - r3 * xFrom, right = r3 * xTo - r0;
    f.planes[0] = {left.xyz(), left.w};
    f.planes[1] = {right.xyz(), right.w};
    return f;
  }

  // False only when the box lies wholly outside one of the planes (a box
  // near a corner may pass without being seen; nothing seen fails).
  bool Intersects(const Bounds& box) const {
    for (const Plane& p : planes) {
      const float dist = Vector3::Dot(p.normal, box.center) + p.distance;
      const float radius = std::fabs(p.normal.x) * box.extents.x + std::fabs(p.normal.y) * box.extents.y +
                           std::fabs(p.normal.z) * box.extents.z;
      if (dist < -radius) return false;
    }
    return true;
  }
};

}  // namespace engine::detail
