// Inside the render folder only: large meshes are drawn by parts. The
// triangles of a big sub-mesh are grouped into cells of a grid over its
// bounds, so that a camera draws only the cells it sees (a track or a
// ground mostly lies out of view).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/vector.h"
#include "engine/render/bounds.h"

namespace engine::detail {

struct MeshCell {
  Bounds bounds;            // around the cell's triangles, in the mesh's space
  std::uint32_t first = 0;  // first index of the cell within the sub-mesh
  std::uint32_t count = 0;  // number of indices (three a triangle)
};

// Sub-meshes from this many triangles on are drawn by cells.
inline constexpr int kCellMinTriangles = 2048;
// About this many triangles a cell.
inline constexpr int kCellTriangles = 512;

// Groups the triangles of `indices` (triples into `vertices`) by the grid
// cell their centre falls in: reorders `indices` cell by cell, keeping the
// order of the triangles within each cell, and returns the non-empty cells
// in index order. Returns no cells (and leaves `indices` alone) below
// kCellMinTriangles triangles.
std::vector<MeshCell> GroupIntoCells(const std::vector<Vector3>& vertices, std::vector<std::uint32_t>& indices);

}  // namespace engine::detail
