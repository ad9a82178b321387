// How the tracks look: every generated mesh is sane (finite, unit normals,
// within the land), scenery taller than a barrier keeps well back from the
// road so the chase camera sees over the rest, kerbs line the corners and
// only the corners, the road's darker band follows the inside of each bend,
// and each track has colours of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "content/tracks/track_catalog.h"
#include "content/tracks/track_geometry.h"
#include "engine/core/mathf.h"
#include "engine/physics/terrain.h"
#include "engine/render/mesh.h"

namespace {

using content::TrackGeometry;
using content::TrackLayout;
using engine::Vector3;

// Distance on the ground from a point to the centre line, and the nearest sample.
struct Nearest {
  // Starts larger than any real distance, so the first sample tested replaces it.
  float distance = 1e9f;
  // Points into the layout's own samples, so the layout must outlive it. It stays null if the
  // layout has no samples, and the tests below dereference it unchecked.
  const content::TrackSample* sample = nullptr;
};
// Scans all samples and ignores height, so a vertex high above the road still measures its
// distance on the ground. The distance runs to the nearest sample, not to the line between two
// samples.
Nearest NearestSample(const TrackLayout& layout, const Vector3& p) {
  Nearest n;
  for (const auto& s : layout.samples()) {
    Vector3 d = s.position - p;
    d.y = 0;
    const float m = d.magnitude();
    // The strict comparison keeps the earlier sample when two are equally near.
    if (m < n.distance) n = {m, &s};
  }
  return n;
}

class TrackLooksTest : public ::testing::TestWithParam<size_t> {
 protected:
  void SetUp() override {
    // SetUp runs before each test body, so every test gets a freshly built layout and geometry.
    // The order matters: the layout is made from the definition, and the geometry from the layout.
    def = &content::Tracks()[GetParam()];
    layout = std::make_unique<TrackLayout>(*def);
    g = content::BuildTrackGeometry(*layout);
  }
  const content::TrackDefinition* def = nullptr;
  std::unique_ptr<TrackLayout> layout;
  TrackGeometry g;
};

TEST_P(TrackLooksTest, EveryMeshIsFiniteWithUnitNormalsAndStaysOnTheLand) {
  const Vector3 size = g.terrain->size;
  // Opposite corners of the terrain's box. Their y values also serve as the base for the height
  // limits below.
  const Vector3 lo = g.terrainOrigin, hi = g.terrainOrigin + size;
  struct Part {
    const char* name;
    const engine::Mesh* mesh;
    float reach;  // metres beyond the ground's edge allowed
  };
  for (const Part& part : {Part{"road", g.road.mesh.get(), 0}, Part{"verges", g.verges.mesh.get(), 0},
                           Part{"barriers", g.barriers.mesh.get(), 0}, Part{"markings", g.markings.mesh.get(), 0},
                           Part{"scenery", g.scenery.mesh.get(), 0}, Part{"gantry", g.gantry.mesh.get(), 0},
                           Part{"hills", g.hills.mesh.get(), 600}}) {
    SCOPED_TRACE(part.name);
    ASSERT_NE(part.mesh, nullptr);
    ASSERT_GT(part.mesh->vertices().size(), 3u);
    const auto& v = part.mesh->vertices();
    const auto& n = part.mesh->normals();
    // These sizes must match before the loop, which indexes normals and texture coordinates by
    // vertex number.
    ASSERT_EQ(n.size(), v.size());
    ASSERT_EQ(part.mesh->uv().size(), v.size());
    for (size_t i = 0; i < v.size(); ++i) {
      ASSERT_TRUE(std::isfinite(v[i].x) && std::isfinite(v[i].y) && std::isfinite(v[i].z)) << i;
      // A NaN normal fails here as well, because no comparison with NaN holds.
      ASSERT_NEAR(n[i].magnitude(), 1.0f, 1e-3f) << i;
      ASSERT_TRUE(std::isfinite(part.mesh->uv()[i].x) && std::isfinite(part.mesh->uv()[i].y)) << i;
      EXPECT_GE(v[i].x, lo.x - part.reach);
      EXPECT_LE(v[i].x, hi.x + part.reach);
      EXPECT_GE(v[i].z, lo.z - part.reach);
      EXPECT_LE(v[i].z, hi.z + part.reach);
      // The height limits are the same for all parts; reach widens only the x and z limits.
      EXPECT_LT(v[i].y, hi.y + 120.0f);
      EXPECT_GT(v[i].y, lo.y - 30.0f);
    }
    // The sign is tested before the cast, since a negative index would turn into a huge size_t.
    for (int s = 0; s < part.mesh->subMeshCount(); ++s)
      for (int t : part.mesh->GetTriangles(s)) ASSERT_TRUE(t >= 0 && size_t(t) < v.size());
  }
  // The hills ring the land from outside it, and rise above it.
  for (const Vector3& p : g.hills.mesh->vertices()) {
    // Being past one edge is enough: a hill vertex may lie within the land's x range if its z is
    // beyond it.
    const bool outside = p.x < lo.x || p.x > hi.x || p.z < lo.z || p.z > hi.z;
    EXPECT_TRUE(outside) << p.x << ", " << p.z;
  }
}

TEST_P(TrackLooksTest, TallSceneryKeepsBackFromTheRoadAndLowSceneryBehindTheBarriers) {
  const float half = def->width * 0.5f;
  // The barrier's outer face, measured from the centre line like the distances from NearestSample.
  const float barrier = content::BarrierOffset(*def) + content::kBarrierThickness;
  const auto& v = g.scenery.mesh->vertices();
  int tall = 0;
  for (size_t i = 0; i < v.size(); i += 2) {
    const Nearest n = NearestSample(*layout, v[i]);
    // Height is taken from the road at the nearest sample, so a track that climbs does not make
    // low scenery count as tall.
    const float height = v[i].y - n.sample->position.y;
    if (height > content::kLowSceneryHeight) {
      ++tall;
      EXPECT_GE(n.distance, half + content::kTallSceneryClearance - 0.1f)
          << height << " m up at " << v[i].x << ", " << v[i].z;
    } else {
      EXPECT_GE(n.distance, barrier - 0.1f) << "at " << v[i].x << ", " << v[i].z;
    }
  }
  // This counts tested vertices, not objects, and the loop above visits every second vertex.
  EXPECT_GT(tall, 200) << "there is scenery to see";
  // The gantry stands beyond the barriers and crosses the road high up.
  for (const Vector3& p : g.gantry.mesh->vertices()) {
    const Nearest n = NearestSample(*layout, p);
    if (n.distance < barrier) EXPECT_GT(p.y - n.sample->position.y, 5.0f) << p.x << ", " << p.z;
  }
}

TEST_P(TrackLooksTest, KerbsLineTheCornersAndOnlyTheCorners) {
  const float half = def->width * 0.5f;
  const auto& v = g.markings.mesh->vertices();
  const auto& kerb = g.markings.mesh->GetTriangles(content::kMarkingKerb);
  // Kerbs are demanded only when the tightest bend is clearly under the kerb radius. A gentler
  // track may have none, and the triangle loop below then checks nothing.
  if (layout->MinimumRadius() < content::kKerbRadius * 0.8f) ASSERT_FALSE(kerb.empty());
  const float L = layout->length();
  // Looks for a tight sample within the given metres either way, in 1 m steps. Near the lap's
  // start d + k drops below 0, so this relies on SampleAt accepting such distances.
  auto tightNear = [&](float d, float within) {
    for (float k = -within; k <= within; k += 1.0f)
      if (std::abs(layout->SampleAt(d + k).curvature) >= 1.0f / content::kKerbRadius) return true;
    return false;
  };
  // Every kerb lies at the road's edge near a bend, never on the grid.
  for (size_t i = 0; i < kerb.size(); i += 3) {
    const Vector3 c = (v[size_t(kerb[i])] + v[size_t(kerb[i + 1])] + v[size_t(kerb[i + 2])]) / 3.0f;
    const Nearest n = NearestSample(*layout, c);
    EXPECT_NEAR(n.distance, half, content::kKerbWidth * 0.6f);
    EXPECT_TRUE(tightNear(n.sample->distance, 10.0f)) << "kerb on a straight at " << n.sample->distance;
    // Repeat brings the distance into 0 to L, counted from the finish line. With a finish at -40 m
    // the limit is 42: a kerb at 1 m gives 41 and fails, one at 5 m gives 45 and passes.
    const float fromFinish = engine::Mathf::Repeat(n.sample->distance - layout->FinishDistance(), L);
    EXPECT_GT(fromFinish, -layout->FinishDistance() + 2.0f) << "kerb on the grid";
  }
  // Every tight bend has kerbs on both sides.
  const auto stretches = content::KerbStretches(*layout);
  for (const auto& s : layout->samples()) {
    // A quarter more curvature than the kerb threshold is required, so bends close to the
    // threshold may go without kerbs.
    if (std::abs(s.curvature) < 1.25f / content::kKerbRadius) continue;
    const float fromFinish = engine::Mathf::Repeat(s.distance - layout->FinishDistance(), L);
    if (fromFinish < -layout->FinishDistance() + 8.0f) continue;  // the grid keeps clear
    bool covered = false;
    // Repeat lets a stretch run over the lap's start. With L = 1000 and a stretch from 980 to
    // 1030, a sample at 10 gives 30, within the 50 m length.
    for (const auto& [from, to] : stretches) covered |= engine::Mathf::Repeat(s.distance - from, L) <= to - from;
    EXPECT_TRUE(covered) << "no kerb in the bend at " << s.distance;
  }
  // The racing line leans into each bend and stays on the road.
  const auto offsets = content::RacingLineOffsets(*layout);
  ASSERT_EQ(offsets.size(), layout->samples().size());
  for (size_t i = 0; i < offsets.size(); ++i) {
    EXPECT_LE(std::abs(offsets[i]), half * 0.5f);
    const float c = layout->samples()[i].curvature;
    // A positive product means offset and curvature share a sign, which puts the line on the
    // inside. Bends of 40 m radius or wider are not held to this.
    if (std::abs(c) > 1.0f / 40.0f) EXPECT_GT(offsets[i] * c, 0.0f) << "outside of the bend at " << i;
  }
}

// The range yields indices 0 to 4, so the catalogue needs at least five tracks, and a sixth is
// tested only once the end is raised. Scene names become test names, so they must be unique and
// use only characters GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(EveryTrack, TrackLooksTest, ::testing::Range<size_t>(0, 5),
                         [](const auto& info) { return content::Tracks()[info.param].scene; });

TEST(TrackLookTest, EachTrackHasAPaletteOfItsOwn) {
  const auto& tracks = content::Tracks();
  // Sums the channel differences, leaving alpha out.
  auto diff = [](engine::Color a, engine::Color b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
  };
  for (size_t i = 0; i < tracks.size(); ++i)
    for (size_t j = i + 1; j < tracks.size(); ++j) {
      const content::TrackLook &a = tracks[i].look, &b = tracks[j].look;
      // What fills a screenshot: sky, horizon, ground beside the road, road, barrier.
      const float d = diff(a.sky, b.sky) + diff(a.horizon, b.horizon) + diff(a.grass, b.grass) +
                      diff(a.runoff, b.runoff) + diff(a.road, b.road) + diff(a.barrier, b.barrier);
      // The sum covers 18 channels: six that differ by 0.1 give 0.6 and pass, four give 0.4 and
      // fail.
      EXPECT_GT(d, 0.5f) << tracks[i].name << " and " << tracks[j].name;
      EXPECT_TRUE(a.theme != b.theme || a.barriers != b.barriers) << tracks[i].name << " and " << tracks[j].name;
    }
}

TEST(TrackLookTest, BadLooksAreRefusedWithAReason) {
  // A fragment without outer braces, so that each case can be joined in front of it. These points
  // are valid by themselves, as the last parse shows, so a refusal comes from the look.
  const std::string points = R"("controlPoints":[[0,0,0],[100,0,0],[100,0,100],[0,0,100]])";
  const std::pair<std::string, std::string> cases[] = {
      {R"("look": 3)", "\"look\" must be an object"},
      {R"("look": {"theme": "Moon"})", "look: \"theme\" must be one of Park Town Hills Airfield Docks"},
      {R"("look": {"barriers": 1})", "look: \"barriers\" must be one of Tyres Concrete Armco"},
      {R"("look": {"sky": [1, 2]})", "look: \"sky\" must be a colour [red, green, blue], each 0 to 1"},
      {R"("look": {"grass": [0.2, 1.5, 0.1]})", "look: \"grass\" must be a colour [red, green, blue], each 0 to 1"},
      {R"("look": {"fogStart": 300, "fogEnd": 200})", "look: \"fogEnd\" must lie beyond \"fogStart\""},
      {R"("look": {"fogEnd": -4})", "look: \"fogEnd\" must be a number from 1.000000 to 5000.000000"},
  };
  for (const auto& [look, error] : cases) {
    const std::string json = R"({"name":"A","scene":"X",)" + look + "," + points + "}";
    // Fresh for each case, so a message left from the previous one cannot match.
    std::string got;
    EXPECT_FALSE(content::ParseTrackDefinition(json, got).has_value()) << look;
    // The whole message is compared, so any change of wording, number format or order of the
    // listed names must be made here too.
    EXPECT_EQ(got, error) << look;
  }
  std::string got;
  const auto plain = content::ParseTrackDefinition(R"({"name":"A","scene":"X",)" + points + "}", got);
  ASSERT_TRUE(plain.has_value()) << got;
  // Without a "look" the definition still parses, and the theme is Park.
  EXPECT_EQ(plain->look.theme, content::SceneryTheme::Park);
}

}  // namespace
