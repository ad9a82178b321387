// The generated track meshes: surfaces face the right way, the ground stays
// under the road and the verges, barriers stand at the right distance, and
// scenery keeps clear of every part of the lap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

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
  // Solid, every sample counts; drawn, only the drawn ones. The verges are
  // drawn in two bands and solid as one; the barriers are solid by their
  // inner face and drawn with a top and an outer face too.
  const size_t solidPieces = layout.samples().size(), drawnPieces = content::DrawnSamples(layout).size();
  EXPECT_EQ(g.road.collision->triangles.size(), solidPieces * 6);
  EXPECT_EQ(g.road.mesh->triangles().size(), drawnPieces * 6);
  EXPECT_EQ(g.verges.collision->triangles.size(), solidPieces * 12);
  EXPECT_EQ(g.verges.mesh->triangles().size(), drawnPieces * 24);
  EXPECT_EQ(g.barriers.collision->triangles.size(), solidPieces * 12);
  EXPECT_EQ(g.barriers.mesh->triangles().size(), drawnPieces * 36);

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

  // The minimap's flat ground lies under all the land and covers it, in
  // pieces of about its piece size (the quads at a piece's edge reach over).
  ASSERT_FALSE(g.minimapGroundPieces.empty());
  float west = 1e9f, east = -1e9f, south = 1e9f, north = -1e9f;
  for (const auto& piece : g.minimapGroundPieces) {
    for (const Vector3& p : piece->vertices()) {
      EXPECT_LT(p.y, g.terrainOrigin.y);
      west = std::min(west, p.x), east = std::max(east, p.x);
      south = std::min(south, p.z), north = std::max(north, p.z);
    }
    for (const auto& [centre, normal] : Faces(*piece)) EXPECT_GT(normal.y, 0.99f);
    const Vector3 size = piece->bounds().size();
    EXPECT_LE(std::max(size.x, size.z), content::kMinimapGroundPiece * 1.25f + 0.01f);
  }
  EXPECT_NEAR(west, g.terrainOrigin.x, 0.01f);
  EXPECT_NEAR(south, g.terrainOrigin.z, 0.01f);
  EXPECT_NEAR(east, g.terrainOrigin.x + g.terrain->size.x, 0.01f);
  EXPECT_NEAR(north, g.terrainOrigin.z + g.terrain->size.z, 0.01f);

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

// Height of the drawn surface of `mesh` under `p` (the highest triangle over
// it), or nothing.
std::optional<float> DrawnHeightUnder(const engine::Mesh& mesh, const Vector3& p) {
  std::optional<float> best;
  const auto& v = mesh.vertices();
  const auto t = mesh.triangles();
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    const Vector3 &a = v[size_t(t[i])], &b = v[size_t(t[i + 1])], &c = v[size_t(t[i + 2])];
    if (std::max({a.x, b.x, c.x}) < p.x || std::min({a.x, b.x, c.x}) > p.x) continue;
    if (std::max({a.z, b.z, c.z}) < p.z || std::min({a.z, b.z, c.z}) > p.z) continue;
    // Barycentric weights on the ground plane.
    const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
    if (std::abs(d) < 1e-9f) continue;
    const float wa = ((b.z - c.z) * (p.x - c.x) + (c.x - b.x) * (p.z - c.z)) / d;
    const float wb = ((c.z - a.z) * (p.x - c.x) + (a.x - c.x) * (p.z - c.z)) / d;
    const float wc = 1 - wa - wb;
    if (wa < -1e-4f || wb < -1e-4f || wc < -1e-4f) continue;
    const float y = wa * a.y + wb * b.y + wc * c.y;
    if (!best || y > *best) best = y;
  }
  return best;
}

// The drawn road runs through fewer points than the solid one, yet wherever a
// car's wheels touch the solid road the drawn one lies within millimetres of
// it, and the edge lines lie above the drawn road.
TEST_P(TrackGeometryTest, TheDrawnRoadFollowsTheSolidOneUnderThePaint) {
  const auto& def = content::Tracks()[GetParam()];
  SCOPED_TRACE(def.name);
  TrackLayout layout(def);
  TrackGeometry g = content::BuildTrackGeometry(layout);
  const auto& samples = layout.samples();
  const std::vector<size_t> drawn = content::DrawnSamples(layout);
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.front(), 0u);
  const float step = layout.length() / float(samples.size());
  float longest = 0;
  for (size_t k = 0; k < drawn.size(); ++k) {
    const size_t next = k + 1 < drawn.size() ? drawn[k + 1] : samples.size();
    ASSERT_GT(next, drawn[k]);
    longest = std::max(longest, float(next - drawn[k]) * step);
  }
  EXPECT_LE(longest, content::kDrawnLongestPiece + 0.01f);

  const float half = def.width * 0.5f;
  for (size_t i = 0; i < samples.size(); i += 3) {
    const auto& s = samples[i];
    for (float lateral : {-half + 0.05f, -half + 0.35f, 0.0f, half - 0.35f, half - 0.05f}) {
      const Vector3 p = s.position + s.right * lateral;
      const std::optional<float> road = DrawnHeightUnder(*g.road.mesh, p);
      ASSERT_TRUE(road) << "no drawn road at " << s.distance << " m, " << lateral << " m across";
      // (In a bend on a slope a point beside the centre line falls a little
      // along the drawn piece from where it lies on the solid road.)
      EXPECT_NEAR(*road, p.y, 2 * content::kDrawnHeightTolerance) << "at " << s.distance << " m";
    }
  }
  // The edge lines, wherever they are painted, are above the drawn road.
  const auto& v = g.markings.mesh->vertices();
  const auto& white = g.markings.mesh->GetTriangles(content::kMarkingWhite);
  for (size_t i = 0; i < white.size(); i += 30) {
    const Vector3& p = v[size_t(white[i])];
    if (const std::optional<float> road = DrawnHeightUnder(*g.road.mesh, p))
      EXPECT_GT(p.y, *road + content::kMarkingLift * 0.5f) << "paint at " << p.x << ", " << p.z;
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

// Cut by place, a mesh keeps every triangle once, in its slot, and each piece
// holds only what lies in its square.
TEST(MeshBuilderTest, SplitByPlaceKeepsEveryTriangleInItsSquareAndSlot) {
  content::MeshBuilder b(3);
  b.Box({10, 1, 10}, {2, 2, 2}, engine::Quaternion::identity, 0);
  b.Box({15, 1, 12}, {2, 2, 2}, engine::Quaternion::identity, 2);   // same square as the first
  b.Box({-30, 1, 10}, {2, 2, 2}, engine::Quaternion::identity, 1);
  b.Box({10, 1, 250}, {2, 2, 2}, engine::Quaternion::identity, 2);
  const auto whole = b.MakeMesh("Boxes");
  const auto pieces = content::SplitByPlace(*whole, 100.0f);
  ASSERT_EQ(pieces.size(), 3u);
  int triangles[3] = {0, 0, 0};
  for (const auto& piece : pieces) {
    EXPECT_EQ(piece->name, "Boxes");
    ASSERT_EQ(piece->subMeshCount(), 3) << "materials stay in their slots";
    const auto faces = Faces(*piece);
    ASSERT_FALSE(faces.empty());
    const Vector3 first = faces.front().first;
    for (const auto& [centre, normal] : faces) {
      EXPECT_EQ(std::floor(centre.x / 100.0f), std::floor(first.x / 100.0f));
      EXPECT_EQ(std::floor(centre.z / 100.0f), std::floor(first.z / 100.0f));
    }
    for (int s = 0; s < 3; ++s) triangles[s] += int(piece->GetTriangles(s).size() / 3);
    EXPECT_EQ(piece->normals().size(), piece->vertices().size());
    EXPECT_EQ(piece->uv().size(), piece->vertices().size());
  }
  EXPECT_EQ(triangles[0], 12);
  EXPECT_EQ(triangles[1], 12);
  EXPECT_EQ(triangles[2], 24);
}

}  // namespace
