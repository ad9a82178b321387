// Triangle collection for generated meshes.
#include "content/tracks/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "engine/core/mathf.h"
#include "engine/physics/mesh_collider.h"
#include "engine/render/mesh.h"

namespace content {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

// The cross product points to the side from which a, b, c run clockwise: for (0,0,0), (0,1,0),
// (1,1,0) it is (0,0,-1), towards a viewer at negative z with x to the right. Its length is twice
// the triangle's area, so the threshold catches corners that coincide or lie in a line before the
// division.
Vector3 FrontNormal(const Vector3& a, const Vector3& b, const Vector3& c) {
  Vector3 n = Vector3::Cross(b - a, c - a);
  float m = n.magnitude();
  return m > 1e-12f ? n / m : Vector3::zero;
}

// At least one slot has to exist, or the clamp in Triangle would have an upper bound below its
// lower one.
MeshBuilder::MeshBuilder(int slots) : slots_(size_t(std::max(1, slots))) {}

// The three arrays grow together, so one index serves them all. Equal positions are not merged,
// which lets neighbouring faces keep their own normals.
int MeshBuilder::Vertex(const Vector3& position, const Vector3& normal, const Vector2& uv) {
  vertices_.push_back(position);
  normals_.push_back(normal);
  uvs_.push_back(uv);
  return int(vertices_.size()) - 1;
}

// A slot out of range goes to the nearest one: with 4 slots, 7 lands in slot 3 and -1 in slot 0.
// The corners must be indices that Vertex returned.
void MeshBuilder::Triangle(int a, int b, int c, int slot) {
  auto& list = slots_[size_t(std::clamp(slot, 0, int(slots_.size()) - 1))];
  list.insert(list.end(), {a, b, c});
}

// Texture coordinates follow the quad's real size, so a texture keeps its scale on large and small
// faces: 4 wide and 2 high with uvScale 0.5 runs to (2, 1). The normal comes from a, b and c
// alone, so d should lie in their plane.
void MeshBuilder::Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
                       int slot, float uvScale) {
  const Vector3 n = FrontNormal(a, b, c);
  const float w = (d - a).magnitude() * uvScale, h = (b - a).magnitude() * uvScale;
  const int i = Vertex(a, n, {0, 0});
  Vertex(b, n, {0, h});
  Vertex(c, n, {w, h});
  Vertex(d, n, {w, 0});
  Triangle(i, i + 1, i + 2, slot);
  Triangle(i, i + 2, i + 3, slot);
}

void MeshBuilder::QuadFacing(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
                             const Vector3& facing, int slot, Vector2 uvA, Vector2 uvB, Vector2 uvC,
                             Vector2 uvD) {
  Vector3 n = FrontNormal(a, b, c);
  // Only the index order is reversed for a quad facing the wrong way; the vertices stay as given,
  // so each corner keeps its own texture coordinate.
  const bool flip = Vector3::Dot(n, facing) < 0;
  if (flip) n = -n;
  const int i = Vertex(a, n, uvA);
  Vertex(b, n, uvB);
  Vertex(c, n, uvC);
  Vertex(d, n, uvD);
  if (flip) {
    Triangle(i, i + 2, i + 1, slot);
    Triangle(i, i + 3, i + 2, slot);
  } else {
    Triangle(i, i + 1, i + 2, slot);
    Triangle(i, i + 2, i + 3, slot);
  }
}

void MeshBuilder::Sphere(const Vector3& center, const Vector3& radii, int rings, int segments, int slot) {
  rings = std::max(2, rings);
  segments = std::max(3, segments);
  auto at = [&](int ring, int seg) {
    // Ring 0 is the bottom pole and ring `rings` the top one; 4 rings give latitudes of -90, -45,
    // 0, 45 and 90 degrees.
    const float lat = engine::Mathf::PI * (float(ring) / float(rings) - 0.5f);
    const float lon = 2 * engine::Mathf::PI * float(seg) / float(segments);
    return center + Vector3(std::cos(lat) * std::sin(lon) * radii.x, std::sin(lat) * radii.y,
                            std::cos(lat) * std::cos(lon) * radii.z);
  };
  for (int r = 0; r < rings; ++r)
    for (int k = 0; k < segments; ++k) {
      const Vector3 a = at(r, k), b = at(r + 1, k), c = at(r + 1, k + 1), d = at(r, k + 1);
      const Vector3 mid = (a + b + c + d) * 0.25f;
      const Vector3 out = mid - center;
      // In the first band a and d meet at the pole, leaving a-b-c; in the last b and c meet, so d
      // takes the place of c. QuadFacing would take the top band's normal from a, b, c, which have
      // next to no area there.
      if (r == 0 || r == rings - 1) {
        // A triangle at each pole (two corners meet there).
        const Vector3 p0 = a, p1 = b, p2 = r == 0 ? c : d;
        Vector3 n = FrontNormal(p0, p1, p2);
        // Swapping p1 and p2 turns the winding to match the negated normal, and their texture
        // coordinates move with them.
        if (Vector3::Dot(n, out) < 0) {
          n = -n;
          const int i = Vertex(p0, n, {0, 0});
          Vertex(p2, n, {1, 0});
          Vertex(p1, n, {1, 1});
          Triangle(i, i + 1, i + 2, slot);
        } else {
          const int i = Vertex(p0, n, {0, 0});
          Vertex(p1, n, {1, 1});
          Vertex(p2, n, {1, 0});
          Triangle(i, i + 1, i + 2, slot);
        }
        continue;
      }
      QuadFacing(a, b, c, d, out, slot);
    }
}

void MeshBuilder::Gable(const Vector3& base, const Vector3& size, const Quaternion& rotation, int slot) {
  // Height is not halved: p takes x and z from -1 to 1 across the base, but y from 0 at the eaves
  // to 1 at the ridge.
  const Vector3 h(size.x * 0.5f, size.y, size.z * 0.5f);
  auto p = [&](float x, float y, float z) { return base + rotation * Vector3(x * h.x, y * h.y, z * h.z); };
  const Vector3 up = rotation * Vector3::up;
  const Vector3 right = rotation * Vector3::right;
  const Vector3 fwd = rotation * Vector3::forward;
  // The facing vector is square to the slope: for a roof 4 wide and 1 high the left slope rises
  // along (2, 1) and the vector is (-1, 2).
  QuadFacing(p(-1, 0, -1), p(0, 1, -1), p(0, 1, 1), p(-1, 0, 1), up * h.x - right * h.y, slot);
  QuadFacing(p(1, 0, -1), p(0, 1, -1), p(0, 1, 1), p(1, 0, 1), up * h.x + right * h.y, slot);
  // The same corner order winds the same way at both ends, so one of the two triangles has to be
  // turned round to face outwards.
  for (float k : {-1.0f, 1.0f}) {
    const Vector3 a = p(-1, 0, k), b = p(0, 1, k), c = p(1, 0, k);
    Vector3 n = FrontNormal(a, b, c);
    if (Vector3::Dot(n, fwd * k) < 0) {
      const int i = Vertex(a, -n, {0, 0});
      Vertex(c, -n, {1, 0});
      Vertex(b, -n, {0.5f, 1});
      Triangle(i, i + 1, i + 2, slot);
    } else {
      const int i = Vertex(a, n, {0, 0});
      Vertex(b, n, {0.5f, 1});
      Vertex(c, n, {1, 0});
      Triangle(i, i + 1, i + 2, slot);
    }
  }
}

// Each face gets four vertices of its own, 24 in all, so the edges stay sharp.
void MeshBuilder::Box(const Vector3& center, const Vector3& size, const Quaternion& rotation,
                      int slot) {
  const Vector3 h = size * 0.5f;
  auto p = [&](float x, float y, float z) {
    return center + rotation * Vector3(x * h.x, y * h.y, z * h.z);
  };
  // Each face seen from outside: bottom-left, top-left, top-right, bottom-right.
  Quad(p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), p(1, -1, -1), slot);  // back
  Quad(p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), p(-1, -1, 1), slot);      // front
  Quad(p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), p(-1, -1, -1), slot);  // left
  Quad(p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1), slot);      // right
  Quad(p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1), slot);      // top
  Quad(p(-1, -1, 1), p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), slot);  // bottom
}

void MeshBuilder::Cylinder(const Vector3& base, float radius, float height, int segments,
                           int slot) {
  segments = std::max(3, segments);
  const Vector3 top = base + Vector3::up * height;
  for (int s = 0; s < segments; ++s) {
    const float a0 = 2 * engine::Mathf::PI * float(s) / float(segments);
    const float a1 = 2 * engine::Mathf::PI * float(s + 1) / float(segments);
    const Vector3 r0(std::sin(a0) * radius, 0, std::cos(a0) * radius);
    const Vector3 r1(std::sin(a1) * radius, 0, std::cos(a1) * radius);
    // Going round clockwise seen from above, so the outside faces outwards.
    Quad(base + r1, top + r1, top + r0, base + r0, slot);
    // The cap needs vertices of its own although the wall has some at the same places, because its
    // normal is straight up. No face is made at the bottom.
    const int c = Vertex(top, Vector3::up, {0.5f, 0.5f});
    const int i0 = Vertex(top + r0, Vector3::up, {0, 0});
    const int i1 = Vertex(top + r1, Vector3::up, {1, 0});
    Triangle(c, i0, i1, slot);
  }
}

void MeshBuilder::Wheel(const Vector3& center, float radius, float width, int segments, int slot) {
  segments = std::max(3, segments);
  const Vector3 side = Vector3::right * (width * 0.5f);
  for (int s = 0; s < segments; ++s) {
    const float a0 = 2 * engine::Mathf::PI * float(s) / float(segments);
    const float a1 = 2 * engine::Mathf::PI * float(s + 1) / float(segments);
    const Vector3 r0(0, std::cos(a0) * radius, std::sin(a0) * radius);
    const Vector3 r1(0, std::cos(a1) * radius, std::sin(a1) * radius);
    // The middle of the two radii points outwards from the tread. It needs at least three
    // segments: with two, the radii would be opposite and cancel out.
    const Vector3 out = ((r0 + r1) * 0.5f).normalized();
    // The tread, then a face on each side.
    const Vector3 p[4] = {center - side + r0, center + side + r0, center + side + r1, center - side + r1};
    if (Vector3::Dot(FrontNormal(p[0], p[1], p[2]), out) >= 0)
      Quad(p[0], p[1], p[2], p[3], slot);
    else
      Quad(p[3], p[2], p[1], p[0], slot);
    for (float k : {-1.0f, 1.0f}) {
      const Vector3 c = center + side * k;
      int i = Vertex(c, Vector3::right * k, {0.5f, 0.5f});
      int j = Vertex(c + r0, Vector3::right * k, {0, 0});
      int l = Vertex(c + r1, Vector3::right * k, {1, 0});
      if (Vector3::Dot(FrontNormal(c, c + r0, c + r1), Vector3::right * k) >= 0)
        Triangle(i, j, l, slot);
      else
        Triangle(i, l, j, slot);
    }
  }
}

// Four segments put the corners on the z and x axes, so the pyramid's base is a square turned 45
// degrees, with edges of about 1.41 times the radius. The underside is left open.
void MeshBuilder::Cone(const Vector3& base, float radius, float height, int segments, int slot) {
  segments = std::max(3, segments);
  const Vector3 apex = base + Vector3::up * height;
  for (int s = 0; s < segments; ++s) {
    const float a0 = 2 * engine::Mathf::PI * float(s) / float(segments);
    const float a1 = 2 * engine::Mathf::PI * float(s + 1) / float(segments);
    const Vector3 p0 = base + Vector3(std::sin(a0) * radius, 0, std::cos(a0) * radius);
    const Vector3 p1 = base + Vector3(std::sin(a1) * radius, 0, std::cos(a1) * radius);
    const Vector3 n = FrontNormal(p1, apex, p0);
    const int i = Vertex(p1, n, {0, 0});
    Vertex(apex, n, {0.5f, 1});
    Vertex(p0, n, {1, 0});
    Triangle(i, i + 1, i + 2, slot);
  }
}

std::shared_ptr<engine::Mesh> MeshBuilder::MakeMesh(const char* name) const {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->name = name;
  mesh->SetVertices(vertices_);
  mesh->SetNormals(normals_);
  mesh->SetUVs(uvs_);
  for (size_t s = 0; s < slots_.size(); ++s) mesh->SetTriangles(slots_[s], int(s));
  return mesh;
}

// All slots index the same vertex list, so their triangles can be joined without shifting any
// index.
std::shared_ptr<engine::CollisionMesh> MeshBuilder::MakeCollisionMesh() const {
  auto mesh = std::make_shared<engine::CollisionMesh>();
  mesh->vertices = vertices_;
  for (const auto& list : slots_) mesh->triangles.insert(mesh->triangles.end(), list.begin(), list.end());
  return mesh;
}

// A triangle goes whole to the cell of its centre, so a piece may reach past its square. The cell
// size must be above zero, as the centres are divided by it.
std::vector<std::shared_ptr<engine::Mesh>> SplitByPlace(const engine::Mesh& mesh, float cellSize) {
  struct Piece {
    std::unordered_map<int, int> index;  // the mesh's vertex to the piece's
    std::vector<engine::Vector3> vertices, normals;
    std::vector<engine::Vector2> uvs;
    std::vector<std::vector<int>> slots;
  };
  const auto& v = mesh.vertices();
  const auto& n = mesh.normals();
  const auto& uv = mesh.uv();
  const int slots = mesh.subMeshCount();
  std::map<std::pair<int, int>, Piece> pieces;  // by cell, so the order is the same every run
  for (int s = 0; s < slots; ++s) {
    const auto& t = mesh.GetTriangles(s);
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
      const engine::Vector3 centre = (v[size_t(t[i])] + v[size_t(t[i + 1])] + v[size_t(t[i + 2])]) / 3.0f;
      // Rounding down keeps the cells even across zero: with 50 m cells, centres at -10 and 10
      // fall in cells -1 and 0, where plain truncation would put both in 0.
      Piece& p = pieces[{int(std::floor(centre.x / cellSize)), int(std::floor(centre.z / cellSize))}];
      if (p.slots.empty()) p.slots.resize(size_t(slots));
      for (size_t k = i; k < i + 3; ++k) {
        const int from = t[k];
        // A vertex gets the piece's next free index the first time it turns up and the same one
        // afterwards: triangles 7,8,9 and 9,8,12 become 0,1,2 and 2,1,3. One used in two cells is
        // copied into both.
        auto [at, added] = p.index.try_emplace(from, int(p.vertices.size()));
        if (added) {
          p.vertices.push_back(v[size_t(from)]);
          // Normals and texture coordinates are copied only if the mesh has one per vertex;
          // otherwise the piece's list stays empty.
          if (n.size() == v.size()) p.normals.push_back(n[size_t(from)]);
          if (uv.size() == v.size()) p.uvs.push_back(uv[size_t(from)]);
        }
        p.slots[size_t(s)].push_back(at->second);
      }
    }
  }
  std::vector<std::shared_ptr<engine::Mesh>> out;
  for (auto& [cell, p] : pieces) {
    auto piece = std::make_shared<engine::Mesh>();
    piece->name = mesh.name;
    piece->SetVertices(std::move(p.vertices));
    piece->SetNormals(std::move(p.normals));
    piece->SetUVs(std::move(p.uvs));
    for (int s = 0; s < slots; ++s) piece->SetTriangles(std::move(p.slots[size_t(s)]), s);
    out.push_back(std::move(piece));
  }
  return out;
}

}  // namespace content
