// Mesh arrays, normals and bounds, and the built-in shapes.
#include "engine/render/mesh.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/mathf.h"

namespace engine {

// Keeps a mesh's vertex arrays and sub-mesh index lists on the CPU, and builds the basic shapes.
// Setters move an array in and call Changed, which raises the version the renderer compares with
// its upload. SetTriangles checks indices against the vertices present at that moment, so vertices
// must be set first. The shapes gather their arrays in a Builder, whose Make passes them through
// the same setters in that order. A copy takes the data but not the version, upload count or GPU
// members, which start from their defaults.
Mesh::Mesh(const Mesh& other)
    : name(other.name),
      vertices_(other.vertices_),
      normals_(other.normals_),
      tangents_(other.tangents_),
      colors_(other.colors_),
      uv_(other.uv_),
      subMeshes_(other.subMeshes_),
      bounds_(other.bounds_),
      dynamic_(other.dynamic_) {}

Mesh::~Mesh() { detail::ReleaseGpu(gpu_, detail::GpuKind::Mesh); }

void Mesh::SetVertices(std::vector<Vector3> v) {
  vertices_ = std::move(v);
  // Reads the positions just moved in, so it has to come after the move.
  RecalculateBounds();
  Changed();
}
void Mesh::SetNormals(std::vector<Vector3> v) {
  normals_ = std::move(v);
  Changed();
}
void Mesh::SetTangents(std::vector<Vector4> v) {
  tangents_ = std::move(v);
  Changed();
}
void Mesh::SetColors32(std::vector<Color32> v) {
  colors_ = std::move(v);
  Changed();
}
void Mesh::SetUVs(std::vector<Vector2> v) {
  uv_ = std::move(v);
  Changed();
}

// The checks all run before anything is stored, so a refused list leaves the old triangles and the
// version as they were. An empty list passes and empties the sub-mesh. With 4 vertices the valid
// indices are 0 to 3, so {0, 1, 4} is refused.
void Mesh::SetTriangles(std::vector<int> triangles, int subMesh) {
  if (subMesh < 0) {
    Log::Error("A sub-mesh index can't be negative");
    return;
  }
  if (triangles.size() % 3 != 0) {
    Log::Error("Mesh '" + name + "': the triangle list must hold whole triangles");
    return;
  }
  const int n = int(vertices_.size());
  for (int i : triangles)
    if (i < 0 || i >= n) {
      Log::Error("Mesh '" + name + "': a triangle refers to vertex " + std::to_string(i) +
                 " of " + std::to_string(n));
      return;
    }
  // With two sub-meshes present, setting number 4 grows the list to five and leaves 2 and 3 empty.
  if (int(subMeshes_.size()) <= subMesh) subMeshes_.resize(subMesh + 1);
  subMeshes_[subMesh] = std::move(triangles);
  Changed();
}

const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
  // Static, so the reference returned for an index out of range stays valid after the call.
  static const std::vector<int> empty;
  if (subMesh < 0 || subMesh >= int(subMeshes_.size())) return empty;
  return subMeshes_[subMesh];
}

std::vector<int> Mesh::triangles() const {
  std::vector<int> all;
  for (const auto& s : subMeshes_) all.insert(all.end(), s.begin(), s.end());
  return all;
}

int Mesh::triangleCount() const {
  size_t n = 0;
  for (const auto& s : subMeshes_) n += s.size();
  // Dividing the sum once is exact, since SetTriangles accepts only multiples of three: lists of 6
  // and 3 indices give 3 triangles.
  return int(n / 3);
}

// The name and the dynamic hint survive. The version goes up instead of starting over, so an
// emptied mesh also counts as changed.
void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  tangents_.clear();
  colors_.clear();
  uv_.clear();
  subMeshes_.clear();
  bounds_ = Bounds();
  Changed();
}

// Adds up the face normals at each vertex, then scales the sums to unit length. Sharing goes by
// index, not position: two vertices at the same place with different indices keep separate
// normals, which is how hard edges stay hard.
void Mesh::RecalculateNormals() {
  std::vector<Vector3> n(vertices_.size());
  for (const auto& s : subMeshes_)
    for (size_t i = 0; i + 2 < s.size(); i += 3) {
      const Vector3& a = vertices_[s[i]];
      const Vector3& b = vertices_[s[i + 1]];
      const Vector3& c = vertices_[s[i + 2]];
      // Clockwise front faces in a left-handed world: (b - a) x (c - a) points out.
      const Vector3 face = Vector3::Cross(b - a, c - a);
      n[s[i]] += face;
      n[s[i + 1]] += face;
      n[s[i + 2]] += face;
    }
  for (auto& v : n) v = v.normalized();
  normals_ = std::move(n);
  Changed();
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = Bounds();
    return;
  }
  // Starts from a real vertex, not from zero, or a mesh away from the origin would get a box
  // stretched to it: x values from 5 to 7 must give 5 to 7, not 0 to 7.
  Vector3 lo = vertices_[0], hi = vertices_[0];
  for (const Vector3& v : vertices_) {
    lo = Vector3::Min(lo, v);
    hi = Vector3::Max(hi, v);
  }
  bounds_.SetMinMax(lo, hi);
}

// ---------------------------------------------------------------------------

namespace {

// Collects the arrays of one shape. Make moves them out, so a Builder is good for a single mesh.
struct Builder {
  std::vector<Vector3> v, n;
  std::vector<Vector2> uv;
  std::vector<int> t;
  // A quad from four corners in clockwise order as seen from the front.
  void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 normal) {
    // Taken before the insert, so it is the index of corner a. The second quad has base 4 and adds
    // triangles 4, 5, 6 and 4, 6, 7.
    const int base = int(v.size());
    v.insert(v.end(), {a, b, c, d});
    n.insert(n.end(), {normal, normal, normal, normal});
    uv.insert(uv.end(), {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)});
    t.insert(t.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  std::shared_ptr<Mesh> Make(const char* name) {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    // Must come before SetTriangles, which would otherwise find no vertices and refuse every
    // index.
    m->SetVertices(std::move(v));
    m->SetNormals(std::move(n));
    m->SetUVs(std::move(uv));
    m->SetTriangles(std::move(t));
    return m;
  }
};

}  // namespace

// Faces share no corners, because a shared vertex could hold only one normal. For the first face b
// - a is (0, 1, 0) and c - a is (1, 1, 0); their cross product (0, 0, -1) points out of the cube,
// as the winding rule asks.
std::shared_ptr<Mesh> Primitives::Cube() {
  Builder b;
  const float h = 0.5f;
  // Each face: corners bottom-left, top-left, top-right, bottom-right seen from outside.
  b.Quad({-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, Vector3::back);
  b.Quad({h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, Vector3::forward);
  b.Quad({-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, Vector3::left);
  b.Quad({h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, Vector3::right);
  b.Quad({-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, Vector3::up);
  b.Quad({-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, Vector3::down);
  return b.Make("Cube");
}

std::shared_ptr<Mesh> Primitives::Plane(float size, int divisions, float uvRepeat) {
  // At least one cell, which also keeps the divisions below from dividing by zero.
  divisions = std::max(1, divisions);
  Builder b;
  // Points along a side, one more than cells: 10 divisions give 11 x 11 = 121 vertices and 200
  // triangles.
  const int n = divisions + 1;
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      const float fx = float(x) / float(divisions), fz = float(z) / float(divisions);
      b.v.emplace_back((fx - 0.5f) * size, 0.0f, (fz - 0.5f) * size);
      b.n.push_back(Vector3::up);
      b.uv.emplace_back(fx * uvRepeat, fz * uvRepeat);
    }
  for (int z = 0; z < divisions; ++z)
    for (int x = 0; x < divisions; ++x) {
      // The cell's corner with the lowest x and z; adding n steps one row along z. With 2
      // divisions n is 3, so cell x = 1, z = 0 gives triangles 1, 4, 5 and 1, 5, 2.
      const int i = z * n + x;
      // Seen from above: (x, z) -> (x, z+1) -> (x+1, z+1) is clockwise.
      b.t.insert(b.t.end(), {i, i + n, i + n + 1, i, i + n + 1, i + 1});
    }
  return b.Make("Plane");
}

std::shared_ptr<Mesh> Primitives::Quad() {
  Builder b;
  b.Quad({-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, Vector3::back);
  return b.Make("Quad");
}

std::shared_ptr<Mesh> Primitives::Sphere(int rings, int segments) {
  rings = std::max(2, rings);
  segments = std::max(3, segments);
  Builder b;
  for (int r = 0; r <= rings; ++r) {
    const float phi = Mathf::PI * float(r) / float(rings);  // 0 at the top
    // Runs to segments inclusive: the last column lies on the first but has u = 1 instead of 0.
    // Sharing them would squeeze the whole texture backwards into the last strip.
    for (int s = 0; s <= segments; ++s) {
      const float theta = 2.0f * Mathf::PI * float(s) / float(segments);
      // Of unit length, so it serves as the normal as it is and, halved, as the position.
      const Vector3 p(std::sin(phi) * std::sin(theta), std::cos(phi), std::sin(phi) * std::cos(theta));
      b.v.push_back(p * 0.5f);
      b.n.push_back(p);
      b.uv.emplace_back(float(s) / float(segments), 1.0f - float(r) / float(rings));
    }
  }
  const int row = segments + 1;
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      const int i = r * row + s;
      // In the top ring i and i + 1 meet at the pole, so the first triangle has no area; in the
      // bottom ring the same holds for the second.
      b.t.insert(b.t.end(), {i, i + row + 1, i + 1, i, i + row, i + row + 1});
    }
  return b.Make("Sphere");
}

std::shared_ptr<Mesh> Primitives::Cylinder(int segments) {
  segments = std::max(3, segments);
  Builder b;
  for (int s = 0; s <= segments; ++s) {
    const float theta = 2.0f * Mathf::PI * float(s) / float(segments);
    const Vector3 dir(std::sin(theta), 0, std::cos(theta));
    // Bottom and top go in as pairs, so column s has its bottom at index 2s and its top at 2s + 1.
    // The side triangles rely on this: column 0 gives 0, 3, 1 and 0, 2, 3.
    b.v.push_back(dir * 0.5f + Vector3(0, -1, 0));
    b.v.push_back(dir * 0.5f + Vector3(0, 1, 0));
    b.n.push_back(dir);
    b.n.push_back(dir);
    b.uv.emplace_back(float(s) / float(segments), 0.0f);
    b.uv.emplace_back(float(s) / float(segments), 1.0f);
  }
  for (int s = 0; s < segments; ++s) {
    const int i = s * 2;
    b.t.insert(b.t.end(), {i, i + 3, i + 1, i, i + 2, i + 3});
  }
  // The caps get their own rim vertices, since their normals point along Y while those of the side
  // point outwards.
  for (int cap = 0; cap < 2; ++cap) {
    const float y = cap ? 1.0f : -1.0f;
    const Vector3 normal = cap ? Vector3::up : Vector3::down;
    const int centre = int(b.v.size());
    b.v.emplace_back(0, y, 0);
    b.n.push_back(normal);
    b.uv.emplace_back(0.5f, 0.5f);
    for (int s = 0; s <= segments; ++s) {
      const float theta = 2.0f * Mathf::PI * float(s) / float(segments);
      b.v.emplace_back(std::sin(theta) * 0.5f, y, std::cos(theta) * 0.5f);
      b.n.push_back(normal);
      b.uv.emplace_back(0.5f + std::sin(theta) * 0.5f, 0.5f + std::cos(theta) * 0.5f);
    }
    for (int s = 0; s < segments; ++s) {
      // Rim vertices follow the centre directly, so rim point s is at centre + 1 + s.
      const int a = centre + 1 + s, c = centre + 2 + s;
      // The rim runs from +Z towards +X, which is clockwise seen from above; the bottom cap is
      // seen from below and needs the reverse order.
      if (cap) b.t.insert(b.t.end(), {centre, a, c});
      else b.t.insert(b.t.end(), {centre, c, a});
    }
  }
  return b.Make("Cylinder");
}

}  // namespace engine
