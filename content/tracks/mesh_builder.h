// Collects triangles for the generated meshes of tracks, scenery and vehicle
// bodies: quads, boxes and cylinders in one vertex list, one triangle list per
// material slot, and the same triangles as a physics mesh when asked.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/quaternion.h"
#include "engine/core/vector.h"

namespace engine {
class Mesh;
struct CollisionMesh;
}  // namespace engine

namespace content {

class MeshBuilder {
 public:
  // `slots`: the number of material slots (sub-meshes) the mesh will have.
  explicit MeshBuilder(int slots = 1);

  // A quad a-b-c-d whose front face is seen with the corners in clockwise
  // order (bottom-left, top-left, top-right, bottom-right); flat normal.
  void Quad(const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& c,
            const engine::Vector3& d, int slot = 0, float uvScale = 1.0f);
  // A box of `size` (full edges) centred at `center`, turned by `rotation`.
  void Box(const engine::Vector3& center, const engine::Vector3& size,
           const engine::Quaternion& rotation = engine::Quaternion::identity, int slot = 0);
  // An upright cylinder standing on `base`, with a cap on top.
  void Cylinder(const engine::Vector3& base, float radius, float height, int segments = 8,
                int slot = 0);
  // A wheel: a cylinder along the local x axis through `center`.
  void Wheel(const engine::Vector3& center, float radius, float width, int segments = 12,
             int slot = 0);
  // An upright cone (or a pyramid with few segments) standing on `base`.
  void Cone(const engine::Vector3& base, float radius, float height, int segments = 8,
            int slot = 0);

  // A quad with its own texture coordinates whose front face points along
  // `facing`, whatever order the corners come in.
  void QuadFacing(const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& c,
                  const engine::Vector3& d, const engine::Vector3& facing, int slot = 0,
                  engine::Vector2 uvA = {0, 0}, engine::Vector2 uvB = {0, 1},
                  engine::Vector2 uvC = {1, 1}, engine::Vector2 uvD = {1, 0});
  // A low-poly ball (flat faces), `rings` bands from pole to pole.
  void Sphere(const engine::Vector3& center, const engine::Vector3& radii, int rings = 4,
              int segments = 7, int slot = 0);
  // A prism roof over a box's top: ridge along the local z axis.
  void Gable(const engine::Vector3& base, const engine::Vector3& size,
             const engine::Quaternion& rotation, int slot = 0);

  // Raw access for strips built by hand: adds a vertex and returns its index.
  int Vertex(const engine::Vector3& position, const engine::Vector3& normal,
             const engine::Vector2& uv);
  void Triangle(int a, int b, int c, int slot = 0);

  int vertexCount() const { return int(vertices_.size()); }
  bool empty() const { return vertices_.empty(); }

  // The mesh for drawing, named `name`, with one sub-mesh per slot.
  std::shared_ptr<engine::Mesh> MakeMesh(const char* name) const;
  // Every slot's triangles as one physics mesh.
  std::shared_ptr<engine::CollisionMesh> MakeCollisionMesh() const;

 private:
  std::vector<engine::Vector3> vertices_;
  std::vector<engine::Vector3> normals_;
  std::vector<engine::Vector2> uvs_;
  std::vector<std::vector<int>> slots_;
};

// The triangles of `mesh` grouped by where they lie: one mesh for every
// square of `cellSize` metres on the ground that holds the centres of some of
// them, each with all of `mesh`'s sub-meshes (empty ones too, so materials
// stay in their slots). A camera skips the pieces out of its view, which a
// software renderer otherwise shades and bins for nothing; but every piece it
// does see is a draw of its own, which costs as well, so this pays for big
// meshes of few triangles spread far (the minimap's ground), not for all.
std::vector<std::shared_ptr<engine::Mesh>> SplitByPlace(const engine::Mesh& mesh, float cellSize);

// The front-face normal of triangle a-b-c in this engine's winding (clockwise
// seen from the front): unit length, zero for a degenerate triangle.
engine::Vector3 FrontNormal(const engine::Vector3& a, const engine::Vector3& b,
                            const engine::Vector3& c);

}  // namespace content
