// The generated track meshes: surfaces face the right way, the ground stays
// under the road and the verges, barriers stand at the right distance, and
// scenery keeps clear of every part of the lap.
#include <gtest/gtest.h>

#include <cmath>

#include "content/tracks/mesh_builder.h"
#include "content/tracks/track_catalog.h"
#include "content/tracks/track_geometry.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/terrain.h"
#include "engine/render/mesh.h"

namespace {

using content::TrackGeometry;
using content::TrackLayout;
using engine::Vector3;

float GroundAt(const TrackGeometry& g, const Vector3& p) {
  const Vector3& size = g.terrain->size;
  return g.terrainOrigin.y + g.terrain->GetInterpolatedHeight((p.x - g.terrainOrigin.x) / size.x,
                                                              (p.z - g.terrainOrigin.z) / size.z);
}

// Front normals of every triangle of a mesh.
std::vector<std::pair<Vector3, Vector3>> Faces(const engine::Mesh& mesh) {
  std::vector<std::pair<Vector3, Vector3>> out;  // centre, normal
  const auto& v = mesh.vertices();
  for (int s = 0; s < mesh.subMeshCount(); ++s) {
    const auto& t = mesh.GetTriangles(s);
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
      const Vector3 &a = v[size_t(t[i])], &b = v[size_t(t[i + 1])], &c = v[size_t(t[i + 2])];
      out.push_back({(a + b + c) / 3.0f, content::FrontNormal(a, b, c)});
    }
  }
  return out;
}

class TrackGeometryTest : public ::testing::TestWithParam<size_t> {};

TEST_P(TrackGeometryTest, SurfacesFaceTheDriverAndTheGroundStaysBelow) {
  const auto& def = content::Tracks()[GetParam()];
  SCOPED_TRACE(def.name);
  TrackLayout layout(def);
  TrackGeometry g = content::BuildTrackGeometry(layout);
  ASSERT_TRUE(g.road.mesh && g.verges.mesh && g.barriers.mesh);
  ASSERT_TRUE(g.terrain && g.groundMesh && g.markings.mesh && g.scenery.mesh);
  ASSERT_TRUE(g.road.collision && g.verges.collision && g.barriers.collision);
  EXPECT_FALSE(g.markings.collision) << "paint is not solid";
  // The road is solid as drawn, the verges (drawn in two bands) as one; the
  // barriers by their inner face.
  EXPECT_EQ(g.road.collision->triangles.size(), g.road.mesh->triangles().size());
  EXPECT_EQ(g.verges.collision->triangles.size() * 2, g.verges.mesh->triangles().size());
  EXPECT_EQ(g.barriers.collision->triangles.size() * 3, g.barriers.mesh->triangles().size());

  for (const auto& [centre, normal] : Faces(*g.road.mesh)) EXPECT_GT(normal.y, 0.99f);
  for (const auto& [centre, normal] : Faces(*g.verges.mesh)) EXPECT_GT(normal.y, 0.99f);

  // Barrier faces near the road look at it; those beyond look away.
  const float inner = content::BarrierOffset(def);
  int towards = 0, away = 0;
  const auto faces = Faces(*g.barriers.mesh);
  for (size_t f = 0; f < faces.size(); f += 5) {  // a share of them is enough
    const auto& [centre, normal] = faces[f];
    if (std::abs(normal.y) > 0.5f) continue;  // the tops
    const content::TrackSample* near = nullptr;
    for (const auto& s : layout.samples())
      if (!near || (s.position - centre).sqrMagnitude() < (near->position - centre).sqrMagnitude())
        near = &s;
    Vector3 toRoad = near->position - centre;
    toRoad.y = 0;
    const float lateral = toRoad.magnitude();
    if (lateral < inner + content::kBarrierThickness * 0.5f) {
      EXPECT_NEAR(lateral, inner, 0.6f);
      EXPECT_GT(Vector3::Dot(normal, toRoad.normalized()), 0.9f);
      ++towards;
    } else {
      EXPECT_LT(Vector3::Dot(normal, toRoad.normalized()), -0.9f);
      ++away;
    }
  }
  EXPECT_NEAR(towards, away, towards / 10 + 2);
  EXPECT_GT(towards, 0);

  // The ground is below the road and the verges along the whole lap, and
  // above the foot of the barriers (no gap shows under them).
  for (const auto& s : layout.samples())
    for (float lateral : {-inner, -def.width * 0.5f, 0.0f, def.width * 0.5f, inner}) {
      const Vector3 p = s.position + s.right * lateral;
      const float ground = GroundAt(g, p);
      EXPECT_LT(ground, p.y - 0.1f) << "at " << s.distance << " m, " << lateral << " m across";
      EXPECT_GT(ground, p.y - content::kBarrierFoot) << "at " << s.distance << " m, " << lateral;
    }
}

TEST_P(TrackGeometryTest, SceneryKeepsClearOfTheRoad) {
  const auto& def = content::Tracks()[GetParam()];
  SCOPED_TRACE(def.name);
  TrackLayout layout(def);
  TrackGeometry g = content::BuildTrackGeometry(layout);
  const float clear = content::BarrierOffset(def) + content::kBarrierThickness;
  const auto& v = g.scenery.mesh->vertices();
  ASSERT_GT(v.size(), 100u);
  for (size_t i = 0; i < v.size(); i += 3) {
    const Vector3& p = v[i];
    if (p.y > layout.SampleAt(0).position.y + 5.5f) continue;  // the gantry's beam spans the road
    float nearest = 1e9f;
    for (const auto& s : layout.samples()) {
      Vector3 d = s.position - p;
      d.y = 0;
      nearest = std::min(nearest, d.magnitude());
    }
    EXPECT_GT(nearest, clear - 0.1f) << "scenery at " << p.x << ", " << p.z;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryTrack, TrackGeometryTest, ::testing::Range<size_t>(0, 5),
                         [](const auto& info) { return content::Tracks()[info.param].scene; });

TEST(MeshBuilderTest, ShapesFaceOutwards) {
  content::MeshBuilder b(2);
  b.Box({0, 1, 0}, {2, 2, 2}, engine::Quaternion::Euler(0, 30, 0), 1);
  b.Cylinder({5, 0, 0}, 1, 3, 8);
  b.Cone({-5, 0, 0}, 1, 3, 8);
  auto mesh = b.MakeMesh("Shapes");
  EXPECT_EQ(mesh->subMeshCount(), 2);
  for (const auto& [centre, normal] : Faces(*mesh)) {
    Vector3 axis = centre.x > 2 ? Vector3(5, centre.y, 0) : centre.x < -2 ? Vector3(-5, 0, 0) : Vector3(0, 1, 0);
    if (centre.x > 2 && normal.y > 0.99f) continue;  // the cylinder's cap
    EXPECT_GT(Vector3::Dot(normal, centre - axis), 0.0f) << centre.x << " " << centre.y << " " << centre.z;
  }
  EXPECT_EQ(b.MakeCollisionMesh()->triangles.size(), mesh->triangles().size());
}

}  // namespace
