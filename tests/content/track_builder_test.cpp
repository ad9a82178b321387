// A built track in a live scene: the road and verges carry cars on the track
// layer with their surfaces, the barriers stop them, and the markers and
// triggers sit where the race looks for them.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "content/tracks/track_builder.h"
#include "content/tracks/track_catalog.h"
#include "content/tracks/track_geometry.h"
#include "engine/core/mathf.h"
#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/primitive_colliders.h"
#include "tests/support/engine_fixture.h"

namespace {

using content::TrackObjects;
using engine::GameObject;
using engine::Vector3;

class TrackBuilderTest : public testsupport::EngineTest {
 protected:
  void Build(const char* scene) {
    definition = content::FindTrack(scene);
    ASSERT_NE(definition, nullptr);
    engine::SceneManager::Register("TrackTest", [this](engine::Scene&) {
      objects = content::BuildTrack(*definition);
    });
    runtime.AddSystem(&physics);
    ASSERT_TRUE(runtime.LoadSceneNow("TrackTest"));
    RunFrames(1);
  }
  void TearDown() override { runtime.RemoveSystem(&physics); }

  engine::PhysicsWorld physics;
  const content::TrackDefinition* definition = nullptr;
  TrackObjects objects;
};

TEST_F(TrackBuilderTest, RoadVergesAndBarriersAreSolidWithTheirSurfaces) {
  Build("RidgeLoop");
  const auto& layout = content::SharedTrackLayout(*definition);
  const int track = engine::LayerMask::NameToLayer("Track");
  for (float d = 0; d < layout.length(); d += 97.0f) {
    const auto s = layout.SampleAt(d);
    SCOPED_TRACE(d);
    struct Probe {
      float lateral;
      const std::string& surface;
    } probes[] = {{0, definition->roadSurface},
                  {definition->width * 0.5f - 0.5f, definition->roadSurface},
                  {-definition->width * 0.5f - 1.0f, definition->offroadSurface}};
    for (const Probe& p : probes) {
      engine::RaycastHit hit;
      const Vector3 from = s.position + s.right * p.lateral + Vector3::up * 3.0f;
      ASSERT_TRUE(engine::Physics::Raycast(from, Vector3::down, hit, 10.0f));
      EXPECT_NEAR(hit.point.y, s.position.y, 0.05f);
      EXPECT_GT(hit.normal.y, 0.95f);
      EXPECT_EQ(hit.collider->gameObject()->layer(), track);
      ASSERT_TRUE(hit.collider->sharedMaterial());
      EXPECT_EQ(hit.collider->sharedMaterial()->name, p.surface);
    }
    // Across the road, a ray meets the barrier at its offset on either side.
    for (float side : {-1.0f, 1.0f}) {
      engine::RaycastHit hit;
      const Vector3 from = s.position + Vector3::up * 0.5f;
      ASSERT_TRUE(engine::Physics::Raycast(from, s.right * side, hit, 60.0f));
      EXPECT_NEAR(hit.distance, content::BarrierOffset(*definition), 0.5f);
      EXPECT_EQ(hit.collider->sharedMaterial()->name, content::kBarrierMaterialName);
    }
  }
}

TEST_F(TrackBuilderTest, MarkersSitAlongTheLapInOrder) {
  Build("OldTown");
  const auto& layout = content::SharedTrackLayout(*definition);
  auto children = [](GameObject* o) {
    std::vector<engine::Transform*> out;
    for (int i = 0; i < o->transform()->childCount(); ++i) out.push_back(o->transform()->GetChild(i));
    return out;
  };
  const auto along = [&](const Vector3& p) {
    float best = 1e9f, at = 0;
    for (const auto& s : layout.samples())
      if ((s.position - p).sqrMagnitude() < best) best = (s.position - p).sqrMagnitude(), at = s.distance;
    return at > layout.length() / 2 ? at - layout.length() : at;
  };  const auto nodes = children(objects.pathContainer);
  EXPECT_EQ(nodes.size(), layout.PathNodes().size());
  // The racing line begins ahead of the grid's progress markers (20 m ahead of
  // the pole car), so that every racer counts its first node.
  const float first = along(nodes.front()->position());
  EXPECT_GT(first, 20.0f - 8.0f + 10.0f);
  EXPECT_LT(first, 60.0f);
  for (size_t i = 1; i < nodes.size(); ++i)
    EXPECT_LT((nodes[i]->position() - nodes[i - 1]->position()).magnitude(), 20.0f) << "nodes in lap order";
  EXPECT_EQ(int(children(objects.spawnpointContainer).size()), definition->gridSlots);
  EXPECT_EQ(children(objects.checkpointContainer).size(), definition->checkpoints.size());
  EXPECT_EQ(objects.nitroTriggers.size(), definition->nitroPickups.size());
  EXPECT_FALSE(objects.brakeZones.empty());
  EXPECT_EQ(objects.finishLine->tag, "FinishLine");
  for (GameObject* n : objects.nitroTriggers) EXPECT_EQ(n->tag, "NitroTrigger");

  // The finish line lies behind the last grid slot and ahead of the
  // time-trial start: a standing start never crosses it.

  const float finish = along(objects.finishLine->transform()->position());
  const auto slots = children(objects.spawnpointContainer);
  EXPECT_LT(finish, along(slots.back()->position()) - 4.0f);
  EXPECT_GT(finish, along(objects.timeTrialStartPoint->transform()->position()) + 20.0f);

  // Every trigger is a trigger on the track layer and reaches across the road.
  std::vector<GameObject*> triggers = objects.brakeZones;
  triggers.push_back(objects.finishLine);
  for (auto* c : children(objects.checkpointContainer)) triggers.push_back(c->gameObject());
  for (GameObject* t : triggers) {
    auto* box = t->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr) << t->name;
    EXPECT_TRUE(box->isTrigger()) << t->name;
    EXPECT_GE(box->size().x, definition->width) << t->name;
    EXPECT_EQ(t->layer(), engine::LayerMask::NameToLayer("Track"));
  }
}

// What a wheel can stand on along a lap: the road, the kerbs in the bends
// (both their halves: over the road's edge and over the verge) and the
// off-road ground beside them, each known by its physics material.
class TrackSurfacesTest : public TrackBuilderTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(TrackSurfacesTest, KerbsAreASurfaceOfTheirOwnBetweenRoadAndVerge) {
  Build(content::Tracks()[GetParam()].scene.c_str());
  const auto& layout = content::SharedTrackLayout(*definition);
  const float half = definition->width * 0.5f;
  auto surfaceAt = [&](const content::TrackSample& s, float lateral) -> std::string {
    engine::RaycastHit hit;
    const Vector3 from = s.position + s.right * lateral + Vector3::up * 3.0f;
    if (!engine::Physics::Raycast(from, Vector3::down, hit, 10.0f) || !hit.collider->sharedMaterial()) return "";
    return hit.collider->sharedMaterial()->name;
  };
  std::set<std::string> reached;
  const auto kerbs = content::KerbStretches(layout);
  for (const auto& [from, to] : kerbs) {
    const auto s = layout.SampleAt((from + to) * 0.5f);
    SCOPED_TRACE(s.distance);
    for (float side : {-1.0f, 1.0f}) {
      for (float across : {-0.4f, 0.4f}) EXPECT_EQ(surfaceAt(s, side * (half + across)), content::kKerbMaterialName);
      EXPECT_EQ(surfaceAt(s, side * (half - 1.5f)), definition->roadSurface);
      EXPECT_EQ(surfaceAt(s, side * (half + 1.5f)), definition->offroadSurface);
      reached.insert(surfaceAt(s, side * half));
    }
    // The kerb is the ground a wheel rests on there, only a few centimetres up.
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast(s.position + s.right * half + Vector3::up * 3.0f, Vector3::down, hit, 10.0f));
    EXPECT_NEAR(hit.point.y, (s.position + s.right * half).y + content::kKerbSolidLift, 0.02f);
  }
  // Clear of the bends the road's edge is road.
  for (float d = 0; d < layout.length(); d += 37.0f) {
    bool nearKerb = false;
    for (const auto& [from, to] : kerbs)
      if (engine::Mathf::Repeat(d - from + 3.0f, layout.length()) < to - from + 6.0f) nearKerb = true;
    const auto s = layout.SampleAt(d);
    reached.insert(surfaceAt(s, 0));
    reached.insert(surfaceAt(s, -half - 1.5f));
    if (nearKerb) continue;
    EXPECT_EQ(surfaceAt(s, half - 0.3f), definition->roadSurface) << d;
  }
  // Road and off-road everywhere; the kerbs make a third where bends are tight.
  const std::set<std::string> expected = kerbs.empty()
      ? std::set<std::string>{definition->roadSurface, definition->offroadSurface}
      : std::set<std::string>{definition->roadSurface, definition->offroadSurface, content::kKerbMaterialName};
  EXPECT_EQ(reached, expected);
}

INSTANTIATE_TEST_SUITE_P(EveryTrack, TrackSurfacesTest, ::testing::Range<size_t>(0, 5),
                         [](const auto& info) { return content::Tracks()[info.param].scene; });

}  // namespace
