// Triangle meshes: vertex arrays (positions, normals, tangents, colours, uvs)
// and one triangle list per sub-mesh (one per material slot of a renderer).
// Front faces wind clockwise seen from the front, in the left-handed world.
// A mesh is uploaded to the GPU when it is drawn after a change, so a mesh
// changed many times in a frame is uploaded at most once per frame. Large
// sub-meshes (from 2,048 triangles, unless the mesh is dynamic) are drawn by
// parts: on the GPU their triangles are grouped by where they lie, and a
// camera skips the parts out of its view, so their order is not kept.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/vector.h"
#include "engine/render/bounds.h"
#include "engine/render/gpu_handle.h"
#include "engine/render/mesh_cells.h"

namespace engine {

class Mesh {
 public:
  Mesh() = default;
  // A copy of the arrays (no GPU objects: the copy uploads its own).
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh&) = delete;
  ~Mesh();

  std::string name;

  // Vertex arrays. Optional arrays (normals, tangents, colours, uvs) are used
  // only when they hold one entry per vertex; missing ones read as up, zero,
  // white and (0, 0).
  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<Vector3>& normals() const { return normals_; }
  const std::vector<Vector4>& tangents() const { return tangents_; }
  const std::vector<Color32>& colors32() const { return colors_; }
  const std::vector<Vector2>& uv() const { return uv_; }
  void SetVertices(std::vector<Vector3> v);
  void SetNormals(std::vector<Vector3> v);
  void SetTangents(std::vector<Vector4> v);
  void SetColors32(std::vector<Color32> v);
  void SetUVs(std::vector<Vector2> v);

  // Triangles of sub-mesh `subMesh` (index triples into the vertex arrays).
  // Setting a sub-mesh beyond the count adds empty ones up to it. Indices
  // outside the vertex arrays are refused with a log line.
  void SetTriangles(std::vector<int> triangles, int subMesh = 0);
  const std::vector<int>& GetTriangles(int subMesh = 0) const;
  // All sub-meshes' triangles in one list.
  std::vector<int> triangles() const;
  int subMeshCount() const { return int(subMeshes_.size()); }
  // Total number of triangles.
  int triangleCount() const;

  // Empties every array and sub-mesh.
  void Clear();
  // Smooth normals from the triangles (shared vertices are averaged).
  void RecalculateNormals();
  // Bounds from the vertices (also done on SetVertices unless set by hand).
  void RecalculateBounds();
  const Bounds& bounds() const { return bounds_; }
  // Fixed bounds (for example very large ones so that the mesh is never
  // culled); RecalculateBounds or new vertices replace them.
  void SetBounds(const Bounds& b) { bounds_ = b; }

  // A hint that the mesh changes often (it is streamed instead of stored).
  void MarkDynamic() { dynamic_ = true; }
  bool isDynamic() const { return dynamic_; }

  // Bumped by every change; the renderer uploads when it differs from the
  // version on the GPU.
  std::uint64_t version() const { return version_; }
  // Times the mesh was sent to the GPU (for tests and statistics).
  int uploadCount() const { return uploadCount_; }

  // The GL side, for the renderer: the buffers, and the parts of each
  // sub-mesh drawn by parts as uploaded (empty for the others).
  detail::GpuHandle& gpu() const { return gpu_; }
  std::vector<std::vector<detail::MeshCell>>& gpuCells() const { return gpuCells_; }
  void NoteUploaded() const { ++uploadCount_; }

 private:
  void Changed() { ++version_; }
  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Vector4> tangents_;
  std::vector<Color32> colors_;
  std::vector<Vector2> uv_;
  std::vector<std::vector<int>> subMeshes_;
  Bounds bounds_;
  bool dynamic_ = false;
  std::uint64_t version_ = 1;
  mutable int uploadCount_ = 0;
  mutable detail::GpuHandle gpu_;
  mutable std::vector<std::vector<detail::MeshCell>> gpuCells_;
};

// Simple shapes, 1 unit in size and centred on the origin unless said.
class Primitives {
 public:
  // A cube with edges of 1 (24 vertices, flat normals).
  static std::shared_ptr<Mesh> Cube();
  // A flat square of `size` on the XZ plane facing up, split into
  // `divisions` x `divisions` cells; uvs repeat `uvRepeat` times.
  static std::shared_ptr<Mesh> Plane(float size = 10.0f, int divisions = 10, float uvRepeat = 1.0f);
  // A square of 1 on the XY plane facing -Z (towards a camera looking along +Z).
  static std::shared_ptr<Mesh> Quad();
  // A sphere of diameter 1 from `rings` x `segments` quads.
  static std::shared_ptr<Mesh> Sphere(int rings = 16, int segments = 24);
  // A cylinder of diameter 1 and height 2 along Y.
  static std::shared_ptr<Mesh> Cylinder(int segments = 24);
};

}  // namespace engine
