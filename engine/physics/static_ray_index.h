// A flat grid over the triangles of the static world (road meshes, terrain),
// so that a ray only meets the triangles of the cells it crosses. Wheels and
// computer drivers cast thousands of short rays a second over a track made of
// a few very large meshes; a general broadphase and per-mesh trees spend most
// of their time finding that nothing but a handful of triangles is near.
//
// A terrain's heightfield is kept as its grid of points rather than as loose
// triangles: its squares under a ray are found by arithmetic, which keeps a
// large terrain (a few hundred thousand triangles) to a megabyte or two.
//
// Hits are reported as the engine's ray test reports them: both faces count,
// the normal faces the ray's origin, and `fraction` runs from 0 at `from` to 1
// at `to`. The index is not safe to query from two threads at once.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/vector.h"

namespace engine::detail {

// The part of the segment p + v * t, t in [t0, t1], that lies in the box
// [lo, hi]: narrows [t0, t1] to it, or returns false when there is none.
// `entryAxis`, when given, gets the axis whose faces raised t0 (-1: none did).
inline bool ClipSegmentToBox(const float p[3], const float v[3], const float lo[3], const float hi[3],
                             float& t0, float& t1, int* entryAxis = nullptr) {
  if (entryAxis) *entryAxis = -1;
  for (int axis = 0; axis < 3; ++axis) {
    if (v[axis] == 0.0f) {
      if (p[axis] < lo[axis] || p[axis] > hi[axis]) return false;
      continue;
    }
    float a = (lo[axis] - p[axis]) / v[axis], b = (hi[axis] - p[axis]) / v[axis];
    if (a > b) std::swap(a, b);
    if (a > t0) {
      t0 = a;
      if (entryAxis) *entryAxis = axis;
    }
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  return true;
}

class StaticRayIndex {
 public:
  // Forgets every triangle.
  void Clear();
  // A world-space triangle of `source` (the caller's numbering, 0..65535);
  // `triangle` is passed back with its hits.
  void Add(int source, int triangle, const Vector3& a, const Vector3& b, const Vector3& c);
  // A heightfield of `source`: `res` x `res` world-space points, row by row
  // (point (x, z) at [z * res + x]), lying over a regular grid whose column x
  // sits at `x0` + x * `stepX` and row z at `z0` + z * `stepZ` (both steps
  // above 0). Square (x, z) is split into triangle 2s = (x, z), (x, z + 1),
  // (x + 1, z) and triangle 2s + 1 = (x + 1, z), (x, z + 1), (x + 1, z + 1),
  // where s = z * (res - 1) + x, and those are the numbers passed back.
  void AddHeightfield(int source, int res, std::vector<Vector3> points, float x0, float z0, float stepX,
                      float stepZ);
  // Sorts what was added into cells; queries see nothing before this.
  void Build();

  bool empty() const { return triangles_.empty() && heightfields_.empty(); }

  // Whether any triangle of `source` has bounds that meet the box [lo, hi]:
  // false means nothing of that source can touch what the box holds.
  bool AnyNear(int source, const Vector3& lo, const Vector3& hi) const;
  // Triangles held, the heightfields' included.
  size_t triangleCount() const;

  // Visits every triangle the segment crosses, nearest cells first, skipping
  // sources for which `allow(source)` is false and crossings at or beyond the
  // current limit (which starts at `limit`). For each crossing it calls
  // `report(fraction, normal, source, triangle)`, which returns the new limit:
  // return `fraction` to keep only nearer hits, the old limit to collect all.
  template <typename Allow, typename Report>
  void Cast(const Vector3& from, const Vector3& to, float limit, Allow&& allow, Report&& report) const;

 private:
  struct Triangle {
    Vector3 a, b, c;
    std::uint16_t source;
    int index;
  };

  struct Heightfield {
    std::uint16_t source = 0;
    int res = 0;
    std::vector<Vector3> points;
    float x0 = 0, z0 = 0, stepX = 1, stepZ = 1;
    std::uint32_t firstStamp = 0;  // its triangles' place in visited_
    float low = 0, high = 0;       // height range of its points
    const Vector3& At(int x, int z) const { return points[size_t(z) * size_t(res) + size_t(x)]; }
  };

  // Tests the triangle a, b, c (plane n . p = d) against the segment; calls
  // `report` and returns the new limit when it is crossed.
  template <typename Report>
  static float Cross(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& n, float d,
                     const Vector3& from, const Vector3& to, float limit, int source, int index,
                     Report&& report);

  // The cells the segment crosses within [0, limit], nearest first: calls
  // `cell(c, tEnter, tExit, only)` for each until it returns false; `only` is
  // true when the segment lies in that one cell.
  template <typename Cell>
  void WalkCells(const Vector3& from, const Vector3& to, float limit, Cell&& cell) const;

  // A triangle's plane, stored again with each cell that holds it, so that a
  // cell's planes are read in one sweep.
  struct Plane {
    Vector3 n;                 // (b - a) x (c - a), not normalised
    float d;                   // n . a
    float low, high;           // the triangle's height range
  };

  std::vector<Triangle> triangles_;
  std::vector<Heightfield> heightfields_;
  std::vector<std::uint32_t> cellStart_;  // cell i's triangles: [start[i], start[i + 1])
  std::vector<std::uint32_t> cellTriangles_;
  std::vector<Plane> cellPlanes_;         // beside cellTriangles_
  std::vector<float> cellLow_, cellHigh_;  // height range of each cell's triangles
  float originX_ = 0, originZ_ = 0, cellSize_ = 1, inverseCell_ = 1;
  int columns_ = 0, rows_ = 0;
  float low_ = 0, high_ = 0;  // height range of everything
  mutable std::vector<std::uint32_t> visited_;  // per triangle: the query that last tested it
  mutable std::uint32_t query_ = 0;
  bool built_ = false;
};

template <typename Cell>
void StaticRayIndex::WalkCells(const Vector3& from, const Vector3& to, float limit, Cell&& cell) const {
  if (!built_ || empty()) return;
  const Vector3 delta = to - from;
  // Clip the segment to the grid's box (x, z) and to the triangles' heights.
  float t0 = 0.0f, t1 = limit;
  const float lo[3] = {originX_, low_, originZ_};
  const float hi[3] = {originX_ + cellSize_ * float(columns_), high_, originZ_ + cellSize_ * float(rows_)};
  const float p[3] = {from.x, from.y, from.z};
  const float v[3] = {delta.x, delta.y, delta.z};
  if (!ClipSegmentToBox(p, v, lo, hi, t0, t1)) return;
  // Amanatides and Woo's walk over the columns and rows.
  const float x = from.x + delta.x * t0 - originX_, z = from.z + delta.z * t0 - originZ_;
  int cx = std::min(std::max(int(x * inverseCell_), 0), columns_ - 1);
  int cz = std::min(std::max(int(z * inverseCell_), 0), rows_ - 1);
  const int stepX = delta.x > 0 ? 1 : -1, stepZ = delta.z > 0 ? 1 : -1;
  constexpr float kNever = 3.0e38f;
  const float dtX = delta.x != 0.0f ? cellSize_ / std::abs(delta.x) : kNever;
  const float dtZ = delta.z != 0.0f ? cellSize_ / std::abs(delta.z) : kNever;
  float nextX = kNever, nextZ = kNever;
  if (delta.x != 0.0f)
    nextX = ((float(cx + (stepX > 0 ? 1 : 0)) * cellSize_ + originX_) - from.x) / delta.x;
  if (delta.z != 0.0f)
    nextZ = ((float(cz + (stepZ > 0 ? 1 : 0)) * cellSize_ + originZ_) - from.z) / delta.z;
  float enter = t0;
  for (;;) {
    const float exit = std::min({nextX, nextZ, t1});
    if (!cell(cz * columns_ + cx, enter, exit, enter == t0 && exit >= t1)) return;
    if (exit >= t1) return;
    enter = exit;
    if (nextX < nextZ) {
      cx += stepX;
      nextX += dtX;
      if (cx < 0 || cx >= columns_) return;
    } else {
      cz += stepZ;
      nextZ += dtZ;
      if (cz < 0 || cz >= rows_) return;
    }
  }
}

template <typename Report>
float StaticRayIndex::Cross(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& n, float d,
                            const Vector3& from, const Vector3& to, float limit, int source, int index,
                            Report&& report) {
  // Which side of the plane each end lies on; a crossing has one on each.
  const float da = Vector3::Dot(n, from) - d;
  const float db = Vector3::Dot(n, to) - d;
  if (da * db >= 0.0f) return limit;
  const float fraction = da / (da - db);
  if (!(fraction < limit)) return limit;
  const Vector3 point = from + (to - from) * fraction;
  const float tolerance = n.sqrMagnitude() * -0.0001f;
  const Vector3 pa = a - point, pb = b - point, pc = c - point;
  if (Vector3::Dot(Vector3::Cross(pa, pb), n) < tolerance) return limit;
  if (Vector3::Dot(Vector3::Cross(pb, pc), n) < tolerance) return limit;
  if (Vector3::Dot(Vector3::Cross(pc, pa), n) < tolerance) return limit;
  Vector3 normal = n.normalized();
  if (da <= 0.0f) normal = -normal;
  return report(fraction, normal, source, index);
}

template <typename Allow, typename Report>
void StaticRayIndex::Cast(const Vector3& from, const Vector3& to, float limit, Allow&& allow,
                          Report&& report) const {
  if (!built_ || empty() || !(limit > 0.0f)) return;
  if (++query_ == 0) {  // the stamps wrapped: start them again
    std::fill(visited_.begin(), visited_.end(), 0u);
    query_ = 1;
  }
  const Vector3 delta = to - from;
  constexpr float kSlack = 1e-3f;  // metres: crossings on a bound are kept
  WalkCells(from, to, limit, [&](int c, float enter, float exit, bool only) {
    const float ya = from.y + delta.y * enter, yb = from.y + delta.y * exit;
    if (std::max(ya, yb) < cellLow_[size_t(c)] - kSlack ||
        std::min(ya, yb) > cellHigh_[size_t(c)] + kSlack)
      return true;
    // The part of the segment inside this cell, as a box.
    const float rayLow = std::min(ya, yb) - kSlack, rayHigh = std::max(ya, yb) + kSlack;
    const float xa = from.x + delta.x * enter, xb = from.x + delta.x * exit;
    const float za = from.z + delta.z * enter, zb = from.z + delta.z * exit;
    const float rayLeft = std::min(xa, xb) - kSlack, rayRight = std::max(xa, xb) + kSlack;
    const float rayBack = std::min(za, zb) - kSlack, rayFront = std::max(za, zb) + kSlack;
    const std::uint32_t end = cellStart_[size_t(c) + 1];
    for (std::uint32_t i = cellStart_[size_t(c)]; i < end; ++i) {
      const Plane& plane = cellPlanes_[i];
      if (plane.high < rayLow || plane.low > rayHigh) continue;
      // Cheap first: which side of the plane each end lies on.
      const float da = Vector3::Dot(plane.n, from) - plane.d;
      const float db = Vector3::Dot(plane.n, to) - plane.d;
      if (da * db >= 0.0f || !(da / (da - db) < limit)) continue;
      const std::uint32_t k = cellTriangles_[i];
      const Triangle& t = triangles_[k];
      if (std::max({t.a.x, t.b.x, t.c.x}) < rayLeft || std::min({t.a.x, t.b.x, t.c.x}) > rayRight ||
          std::max({t.a.z, t.b.z, t.c.z}) < rayBack || std::min({t.a.z, t.b.z, t.c.z}) > rayFront)
        continue;
      // A triangle in several cells is tested once per ray.
      if (!only) {
        if (visited_[k] == query_) continue;
        visited_[k] = query_;
      }
      if (!allow(int(t.source))) continue;
      limit = Cross(t.a, t.b, t.c, plane.n, plane.d, from, to, limit, int(t.source), t.index, report);
    }
    if (!heightfields_.empty()) {
      for (const Heightfield& h : heightfields_) {
        if (h.high < rayLow || h.low > rayHigh || !allow(int(h.source))) continue;
        const int last = h.res - 2;
        const int x0 = std::max(int(std::floor((rayLeft - h.x0) / h.stepX)), 0);
        const int x1 = std::min(int(std::floor((rayRight - h.x0) / h.stepX)), last);
        const int z0 = std::max(int(std::floor((rayBack - h.z0) / h.stepZ)), 0);
        const int z1 = std::min(int(std::floor((rayFront - h.z0) / h.stepZ)), last);
        for (int z = z0; z <= z1; ++z)
          for (int x = x0; x <= x1; ++x) {
            const Vector3& p00 = h.At(x, z);
            const Vector3& p10 = h.At(x + 1, z);
            const Vector3& p01 = h.At(x, z + 1);
            const Vector3& p11 = h.At(x + 1, z + 1);
            // Both of a square's triangles span the whole square.
            if (p10.x < rayLeft || p00.x > rayRight || p01.z < rayBack || p00.z > rayFront) continue;
            const int square = z * (h.res - 1) + x;
            const std::uint32_t stamp = h.firstStamp + std::uint32_t(square);
            if (!only) {
              if (visited_[stamp] == query_) continue;
              visited_[stamp] = query_;
            }
            Vector3 n = Vector3::Cross(p01 - p00, p10 - p00);
            if (n.sqrMagnitude() > 0.0f)
              limit = Cross(p00, p01, p10, n, Vector3::Dot(n, p00), from, to, limit, int(h.source), 2 * square,
                            report);
            n = Vector3::Cross(p01 - p10, p11 - p10);
            if (n.sqrMagnitude() > 0.0f)
              limit = Cross(p10, p01, p11, n, Vector3::Dot(n, p10), from, to, limit, int(h.source),
                            2 * square + 1, report);
          }
      }
    }
    // Later cells only hold crossings beyond this one's exit.
    return limit > exit;
  });
}

}  // namespace engine::detail
