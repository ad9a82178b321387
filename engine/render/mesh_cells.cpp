// Grouping a large sub-mesh's triangles into grid cells.
#include "engine/render/mesh_cells.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {

// Lays a grid over the box of the triangles and reorders the index list so that each cell's
// triangles form one run. A triangle goes to the cell of its centre, a counting sort builds the
// runs, and a last pass measures a box around each run. That box may reach past its grid cell, as
// triangles can stick out. The returned ranges refer to the reordered `indices`, so the two must
// be used together.
std::vector<MeshCell> GroupIntoCells(const std::vector<Vector3>& vertices, std::vector<std::uint32_t>& indices) {
  const size_t triangles = indices.size() / 3;
  if (triangles < size_t(kCellMinTriangles)) return {};
  Vector3 lo = vertices[indices[0]], hi = lo;
  // Goes through the indices because `vertices` may also hold points that these triangles don't
  // use.
  for (std::uint32_t i : indices) {
    lo = Vector3::Min(lo, vertices[i]);
    hi = Vector3::Max(hi, vertices[i]);
  }
  // Cells about square over the axes the mesh spreads along (a flat ground
  // gets a 2D grid, a long wall a row), as many as kCellTriangles asks for.
  const Vector3 size = hi - lo;
  const float largest = std::max({size.x, size.y, size.z});
  // With all points in one place there is nothing to divide. Past this test at least the largest
  // axis counts as spread, so the root below is defined.
  if (!(largest > 0)) return {};
  float volume = 1;
  int spread = 0;
  for (int a = 0; a < 3; ++a)
    if (size[a] > largest * 0.05f) {
      volume *= size[a];
      ++spread;
    }
  // Rounded up: 2,048 triangles ask for 4 cells, 2,049 for 5.
  const float wanted = float((triangles + size_t(kCellTriangles) - 1) / size_t(kCellTriangles));
  // A flat 100 x 100 ground with 51,200 triangles wants 100 cells: the edge is sqrt(10000 / 100) =
  // 10, giving a 10 x 1 x 10 grid.
  const float edge = std::pow(volume / wanted, 1.0f / float(spread));
  int dims[3];
  for (int a = 0; a < 3; ++a)
    dims[a] = size[a] > largest * 0.05f ? std::clamp(int(std::lround(size[a] / edge)), 1, 64) : 1;

  const auto cellOf = [&](size_t t) {
    const Vector3 c = (vertices[indices[t * 3]] + vertices[indices[t * 3 + 1]] + vertices[indices[t * 3 + 2]]) / 3.0f;
    int cell = 0;
    for (int a = 2; a >= 0; --a) {
      const float f = size[a] > 0 ? (c[a] - lo[a]) / size[a] : 0.0f;
      // A centre on the far side gives f = 1, one past the last cell, hence the clamp.
      cell = cell * dims[a] + std::clamp(int(f * float(dims[a])), 0, dims[a] - 1);
    }
    return cell;
  };
  // A counting sort keeps each cell's triangles in their given order.
  const int cellCount = dims[0] * dims[1] * dims[2];
  std::vector<int> cellOfTriangle(triangles);
  std::vector<std::uint32_t> start(size_t(cellCount) + 1, 0);
  for (size_t t = 0; t < triangles; ++t) {
    cellOfTriangle[t] = cellOf(t);
    ++start[size_t(cellOfTriangle[t]) + 1];
  }
  // Counts were stored one slot up, so the sums become start positions: counts 3, 0, 2 give 0, 3,
  // 3, 5.
  for (int c = 0; c < cellCount; ++c) start[size_t(c) + 1] += start[size_t(c)];
  std::vector<std::uint32_t> sorted(indices.size());
  // A separate copy moves forward while filling; `start` must stay intact for the cell ranges
  // below.
  std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
  for (size_t t = 0; t < triangles; ++t) {
    const std::uint32_t to = next[size_t(cellOfTriangle[t])]++ * 3;
    std::copy_n(indices.begin() + std::ptrdiff_t(t * 3), 3, sorted.begin() + std::ptrdiff_t(to));
  }
  indices = std::move(sorted);

  std::vector<MeshCell> cells;
  for (int c = 0; c < cellCount; ++c) {
    const std::uint32_t first = start[size_t(c)] * 3, end = start[size_t(c) + 1] * 3;
    if (first == end) continue;
    Vector3 cellLo = vertices[indices[first]], cellHi = cellLo;
    for (std::uint32_t i = first; i < end; ++i) {
      cellLo = Vector3::Min(cellLo, vertices[indices[i]]);
      cellHi = Vector3::Max(cellHi, vertices[indices[i]]);
    }
    MeshCell cell;
    cell.bounds.SetMinMax(cellLo, cellHi);
    cell.first = first;
    cell.count = end - first;
    cells.push_back(cell);
  }
  return cells;
}

}  // namespace engine::detail
