// Building the grid: every triangle goes into each cell its footprint
// touches, counted first so the cells share one array.
#include "engine/physics/static_ray_index.h"

#include <limits>
#include <cstdio>
#include <cstdlib>

namespace engine::detail {

namespace {

constexpr float kCellSize = 4.0f;        // metres; a wheel's ray stays in one cell
constexpr int kMostCells = 1 << 18;      // larger worlds get larger cells
constexpr float kFootprintSlack = 1e-3f; // a crossing on a cell's edge is found from both sides

}  // namespace

void StaticRayIndex::Clear() {
  triangles_.clear();
  cellStart_.clear();
  cellTriangles_.clear();
  cellPlanes_.clear();
  cellLow_.clear();
  cellHigh_.clear();
  visited_.clear();
  columns_ = rows_ = 0;
  built_ = false;
}

void StaticRayIndex::Add(int source, int triangle, const Vector3& a, const Vector3& b, const Vector3& c) {
  const Vector3 n = Vector3::Cross(b - a, c - a);
  if (!(n.sqrMagnitude() > 0.0f)) return;  // no area: no ray meets it
  triangles_.push_back({a, b, c, n, Vector3::Dot(n, a), std::uint16_t(source), triangle});
  built_ = false;
}

void StaticRayIndex::Build() {
  cellStart_.clear();
  cellTriangles_.clear();
  cellPlanes_.clear();
  cellLow_.clear();
  cellHigh_.clear();
  // The list grew by doubling; it stays as it is for the rest of the scene.
  triangles_.shrink_to_fit();
  visited_.assign(triangles_.size(), 0u);
  query_ = 0;
  built_ = true;
  if (triangles_.empty()) return;

  constexpr float kHuge = std::numeric_limits<float>::max();
  float minX = kHuge, minZ = kHuge, maxX = -kHuge, maxZ = -kHuge;
  low_ = kHuge;
  high_ = -kHuge;
  for (const Triangle& t : triangles_)
    for (const Vector3* v : {&t.a, &t.b, &t.c}) {
      minX = std::min(minX, v->x), maxX = std::max(maxX, v->x);
      minZ = std::min(minZ, v->z), maxZ = std::max(maxZ, v->z);
      low_ = std::min(low_, v->y), high_ = std::max(high_, v->y);
    }
  cellSize_ = kCellSize;
  auto fit = [&] {
    columns_ = std::max(1, int(std::ceil((maxX - minX + 2 * kFootprintSlack) / cellSize_)));
    rows_ = std::max(1, int(std::ceil((maxZ - minZ + 2 * kFootprintSlack) / cellSize_)));
  };
  fit();
  while (double(columns_) * double(rows_) > double(kMostCells)) {
    cellSize_ *= 2.0f;
    fit();
  }
  inverseCell_ = 1.0f / cellSize_;
  originX_ = minX - kFootprintSlack;
  originZ_ = minZ - kFootprintSlack;

  const size_t cells = size_t(columns_) * size_t(rows_);
  cellStart_.assign(cells + 1, 0u);
  cellLow_.assign(cells, kHuge);
  cellHigh_.assign(cells, -kHuge);
  // The cells a triangle's footprint covers, slightly widened.
  auto span = [&](const Triangle& t, int& x0, int& x1, int& z0, int& z1) {
    const float lx = std::min({t.a.x, t.b.x, t.c.x}) - kFootprintSlack - originX_;
    const float hx = std::max({t.a.x, t.b.x, t.c.x}) + kFootprintSlack - originX_;
    const float lz = std::min({t.a.z, t.b.z, t.c.z}) - kFootprintSlack - originZ_;
    const float hz = std::max({t.a.z, t.b.z, t.c.z}) + kFootprintSlack - originZ_;
    x0 = std::clamp(int(lx * inverseCell_), 0, columns_ - 1);
    x1 = std::clamp(int(hx * inverseCell_), 0, columns_ - 1);
    z0 = std::clamp(int(lz * inverseCell_), 0, rows_ - 1);
    z1 = std::clamp(int(hz * inverseCell_), 0, rows_ - 1);
  };
  for (const Triangle& t : triangles_) {
    int x0, x1, z0, z1;
    span(t, x0, x1, z0, z1);
    const float lo = std::min({t.a.y, t.b.y, t.c.y}), hi = std::max({t.a.y, t.b.y, t.c.y});
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        const size_t c = size_t(z) * size_t(columns_) + size_t(x);
        ++cellStart_[c + 1];
        cellLow_[c] = std::min(cellLow_[c], lo);
        cellHigh_[c] = std::max(cellHigh_[c], hi);
      }
  }
  for (size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
  cellTriangles_.resize(cellStart_[cells]);
  cellPlanes_.resize(cellStart_[cells]);
  std::vector<std::uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
  for (size_t k = 0; k < triangles_.size(); ++k) {
    int x0, x1, z0, z1;
    span(triangles_[k], x0, x1, z0, z1);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x)
      {
        const std::uint32_t slot = fill[size_t(z) * size_t(columns_) + size_t(x)]++;
        cellTriangles_[slot] = std::uint32_t(k);
        const Triangle& t = triangles_[k];
        cellPlanes_[slot] = {t.n,
                             t.d,
                             std::min({t.a.y, t.b.y, t.c.y}),
                             std::max({t.a.y, t.b.y, t.c.y}),
                             std::min({t.a.x, t.b.x, t.c.x}),
                             std::max({t.a.x, t.b.x, t.c.x}),
                             std::min({t.a.z, t.b.z, t.c.z}),
                             std::max({t.a.z, t.b.z, t.c.z})};
      }
  }
}

bool StaticRayIndex::AnyNear(int source, const Vector3& lo, const Vector3& hi) const {
  if (!built_ || triangles_.empty()) return false;
  if (hi.y < low_ || lo.y > high_) return false;
  const int x0 = std::clamp(int((lo.x - originX_) * inverseCell_), 0, columns_ - 1);
  const int x1 = std::clamp(int((hi.x - originX_) * inverseCell_), 0, columns_ - 1);
  const int z0 = std::clamp(int((lo.z - originZ_) * inverseCell_), 0, rows_ - 1);
  const int z1 = std::clamp(int((hi.z - originZ_) * inverseCell_), 0, rows_ - 1);
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) {
      const size_t c = size_t(z) * size_t(columns_) + size_t(x);
      if (hi.y < cellLow_[c] || lo.y > cellHigh_[c]) continue;
      for (std::uint32_t i = cellStart_[c]; i < cellStart_[c + 1]; ++i) {
        const Plane& plane = cellPlanes_[i];
        if (plane.high < lo.y || plane.low > hi.y) continue;
        if (plane.right < lo.x || plane.left > hi.x || plane.front < lo.z || plane.back > hi.z) continue;
        if (triangles_[cellTriangles_[i]].source != source) continue;
        return true;
      }
    }
  return false;
}

}  // namespace engine::detail
