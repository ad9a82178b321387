// Mesh colliders and the mesh data they share.
#include "engine/physics/mesh_collider.h"

namespace engine {

// Appends three new vertices and never reuses equal ones, so neighbouring triangles share no
// corners. After one quad (vertices 0 to 3) base is 4 and the new indices are 4, 5, 6.
void CollisionMesh::AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c) {
  const int base = int(vertices.size());
  vertices.push_back(a);
  vertices.push_back(b);
  vertices.push_back(c);
  triangles.insert(triangles.end(), {base, base + 1, base + 2});
}

// Corners a and c serve both triangles, so a quad adds four vertices and six indices; the corners
// must go round the edge in order.
void CollisionMesh::AddQuad(const Vector3& a, const Vector3& b, const Vector3& c,
                            const Vector3& d) {
  const int base = int(vertices.size());
  vertices.insert(vertices.end(), {a, b, c, d});
  triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void MeshCollider::SetSharedMesh(std::shared_ptr<const CollisionMesh> mesh) {
  mesh_ = std::move(mesh);
  ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
  convex_ = convex;
  ShapeChanged();
}

detail::ShapeDesc MeshCollider::Describe() const {
  detail::ShapeDesc d;
  d.kind = convex_ ? detail::ShapeDesc::Kind::ConvexMesh : detail::ShapeDesc::Kind::TriangleMesh;
  d.mesh = mesh_;
  return d;
}

}  // namespace engine
