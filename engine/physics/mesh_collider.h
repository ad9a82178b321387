// Mesh colliders: a triangle mesh for static geometry (road, walls, ramps) or
// its convex hull for moving bodies.
#pragma once

#include <memory>
#include <vector>

#include "engine/physics/collider.h"

namespace engine {

// Vertices and triangles (three indices each, into `vertices`) in local space.
struct CollisionMesh {
  std::vector<Vector3> vertices;
  std::vector<int> triangles;

  // Appends a quad (two triangles a-b-c, a-c-d).
  void AddQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d);
  void AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c);
};

class MeshCollider final : public Collider {
 public:
  // The mesh, shared between copies of the object.
  const std::shared_ptr<const CollisionMesh>& sharedMesh() const { return mesh_; }
  void SetSharedMesh(std::shared_ptr<const CollisionMesh> mesh);
  // Convex: the mesh's convex hull is used, which a moving body needs. A
  // non-convex mesh on a moving body is used as its hull, with a warning.
  bool convex() const { return convex_; }
  void SetConvex(bool convex);

 private:
  detail::ShapeDesc Describe() const override;
  std::shared_ptr<const CollisionMesh> mesh_;
  bool convex_ = false;
};

}  // namespace engine
