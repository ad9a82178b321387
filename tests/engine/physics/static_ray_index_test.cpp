// Rays through the static geometry's grid give the broadphase's answers:
// the same collider, point and normal for every kind of ray a race casts,
// the same lists from RaycastAll, and they follow static geometry that moves,
// goes away or comes back.
#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/core/layer_mask.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/terrain.h"
#include "tests/support/physics_fixture.h"

namespace {

using engine::GameObject;
using engine::Physics;
using engine::Quaternion;
using engine::RaycastHit;
using engine::Vector3;

class StaticRayIndexTest : public testsupport::PhysicsTest {
 public:
  // A bumpy road surface, a wall, a terrain under both, a parked car-sized
  // body and a static box: the kinds of thing a track is made of.
  // `groundYaw` turns the terrain about the vertical, so that it is indexed
  // as loose triangles rather than as its grid of points.
  void BuildTrack(float groundYaw = 0.0f) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> bump(-0.3f, 0.3f);
    auto road = std::make_shared<engine::CollisionMesh>();
    const int n = 24;
    std::vector<float> h((n + 1) * (n + 1));
    for (float& v : h) v = bump(rng);
    auto at = [&](int x, int z) { return Vector3(float(x) * 2.0f, h[size_t(z * (n + 1) + x)], float(z) * 2.0f); };
    for (int z = 0; z < n; ++z)
      for (int x = 0; x < n; ++x) {
        road->AddTriangle(at(x, z), at(x, z + 1), at(x + 1, z));
        road->AddTriangle(at(x + 1, z), at(x, z + 1), at(x + 1, z + 1));
      }
    roadObject = GameObject::Create("Road");
    roadObject->transform()->SetPositionAndRotation({-20, 1, -15}, Quaternion::Euler(0, 20, 0));
    roadObject->transform()->SetLocalScale({1.5f, 1, 1});
    roadObject->AddComponent<engine::MeshCollider>()->SetSharedMesh(road);

    auto wall = std::make_shared<engine::CollisionMesh>();
    wall->AddTriangle({0, 0, 0}, {0, 3, 0}, {60, 0, 0});
    wall->AddTriangle({60, 0, 0}, {0, 3, 0}, {60, 3, 0});
    GameObject* wallObject = GameObject::Create("Wall");
    wallObject->transform()->SetPosition({-30, 0.5f, 30});
    wallObject->AddComponent<engine::MeshCollider>()->SetSharedMesh(wall);

    auto data = std::make_shared<engine::TerrainData>();
    data->size = Vector3(120, 6, 120);
    std::vector<float> heights;
    std::uniform_real_distribution<float> hill(0.0f, 1.0f);
    for (int i = 0; i < 33 * 33; ++i) heights.push_back(hill(rng));
    data->SetHeights(33, heights);
    GameObject* ground = GameObject::Create("Ground");
    ground->transform()->SetPositionAndRotation({-60, -4, -60}, Quaternion::Euler(0, groundYaw, 0));
    ground->AddComponent<engine::Terrain>()->terrainData = data;
    ground->AddComponent<engine::TerrainCollider>()->terrainData = data;

    GameObject* car = GameObject::Create("Car");
    car->transform()->SetPositionAndRotation({3, 3, 4}, Quaternion::Euler(0, 35, 0));
    car->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    car->AddComponent<engine::BoxCollider>()->SetSize({2, 1.4f, 4.5f});

    // A body of two boxes, turned and tipped.
    GameObject* van = GameObject::Create("Van");
    van->transform()->SetPositionAndRotation({-6, 2.5f, -3}, Quaternion::Euler(10, -50, 5));
    van->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    for (float z : {-1.5f, 1.5f}) {
      GameObject* part = GameObject::Create("VanPart");
      part->transform()->SetParent(van->transform(), false);
      part->transform()->SetLocalPosition({0, z > 0 ? 0.3f : 0.0f, z});
      part->AddComponent<engine::BoxCollider>()->SetSize({2.2f, z > 0 ? 1.6f : 2.2f, 3});
    }

    GameObject* crate = GameObject::Create("Crate");
    crate->transform()->SetPosition({-8, 1.5f, 8});
    crate->AddComponent<engine::BoxCollider>()->SetSize({2, 2, 2});
    Steps(1);
  }

  struct Ray {
    Vector3 origin, direction;
    float length;
  };

  // Short downward rays (wheels), long level rays (drivers' sensors) and
  // rays at any angle, from anywhere over the track.
  static std::vector<Ray> Rays(int count) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> across(-50.0f, 50.0f), up(0.2f, 6.0f), unit(-1.0f, 1.0f);
    std::vector<Ray> rays;
    for (int i = 0; i < count; ++i) {
      const Vector3 origin(across(rng), up(rng), across(rng));
      switch (i % 3) {
        case 0: rays.push_back({origin, Vector3::down, 1.2f + up(rng)}); break;
        case 1: rays.push_back({origin, Vector3(unit(rng), 0.0f, unit(rng)), 18.0f}); break;
        default: rays.push_back({origin, Vector3(unit(rng), unit(rng), unit(rng)), 80.0f}); break;
      }
    }
    return rays;
  }

  struct Answer {
    bool found = false;
    RaycastHit hit;
    std::vector<RaycastHit> all;
  };

  std::vector<Answer> Cast(const std::vector<Ray>& rays, bool index) {
    world.SetShortcuts(index);
    std::vector<Answer> out;
    for (const Ray& r : rays) {
      Answer a;
      a.found = Physics::Raycast(r.origin, r.direction, a.hit, r.length);
      a.all = Physics::RaycastAll(r.origin, r.direction, r.length);
      out.push_back(a);
    }
    return out;
  }

  GameObject* roadObject = nullptr;
};

// A ray down a crease between two of the terrain's squares touches both
// faces at one point; which of them answers is a tie either way.
bool OnTerrainCrease(const Vector3& p) {
  const float square = 120.0f / 32.0f;
  for (float v : {p.x + 60.0f, p.z + 60.0f}) {
    const float off = std::fmod(v, square);
    if (std::min(off, square - off) < 1e-3f) return true;
  }
  return false;
}

void ExpectSameHit(const RaycastHit& a, const RaycastHit& b, int ray) {
  EXPECT_EQ(a.collider, b.collider) << "ray " << ray;
  EXPECT_NEAR(a.distance, b.distance, 2e-3f) << "ray " << ray;
  EXPECT_NEAR((a.point - b.point).magnitude(), 0.0f, 2e-3f) << "ray " << ray;
  if (!OnTerrainCrease(a.point))
    EXPECT_NEAR((a.normal - b.normal).magnitude(), 0.0f, 2e-3f) << "ray " << ray;
  EXPECT_EQ(a.rigidbody, b.rigidbody) << "ray " << ray;
  EXPECT_EQ(a.transform, b.transform) << "ray " << ray;
}

// RaycastAll's list with the faces met at one point (a crease) counted once.
std::vector<float> Surfaces(const std::vector<RaycastHit>& hits) {
  std::vector<float> out;
  const engine::Collider* last = nullptr;
  for (const RaycastHit& h : hits) {
    if (!out.empty() && h.collider == last && h.distance - out.back() < 2e-3f) continue;
    out.push_back(h.distance);
    last = h.collider;
  }
  return out;
}

// Expects the same answers from the index as from the broadphase.
void ExpectAnswersAsTheBroadphase(const std::vector<StaticRayIndexTest::Answer>& plain,
                                  const std::vector<StaticRayIndexTest::Answer>& indexed) {
  using Answer = StaticRayIndexTest::Answer;
  const size_t count = plain.size();
  int hits = 0, several = 0;
  std::set<std::string> met;
  for (size_t i = 0; i < count; ++i) {
    const Answer &p = plain[i], &q = indexed[i];
    ASSERT_EQ(p.found, q.found) << "ray " << i;
    if (p.found) ExpectSameHit(p.hit, q.hit, int(i));
    const std::vector<float> ps = Surfaces(p.all), qs = Surfaces(q.all);
    ASSERT_EQ(ps.size(), qs.size()) << "ray " << i;
    for (size_t k = 0; k < ps.size(); ++k) EXPECT_NEAR(ps[k], qs[k], 2e-3f) << "ray " << i;
    hits += p.found;
    several += p.all.size() > 1;
    if (p.found) met.insert(p.hit.collider->gameObject()->name);
  }
  EXPECT_EQ(met, (std::set<std::string>{"Road", "Wall", "Ground", "Car", "VanPart", "Crate"}));
  // The rays really met the track, often more than one part of it.
  EXPECT_GT(hits, 1000);
  EXPECT_GT(several, 300);
}

TEST_F(StaticRayIndexTest, AnswersAsTheBroadphaseDoesForEveryKindOfRay) {
  BuildTrack();
  const std::vector<Ray> rays = Rays(3000);
  ExpectAnswersAsTheBroadphase(Cast(rays, false), Cast(rays, true));
}

// Terrain turned off the world's axes is indexed as triangles, not as a grid.
TEST_F(StaticRayIndexTest, AnswersAsTheBroadphaseDoesOverTurnedTerrain) {
  BuildTrack(10.0f);
  const std::vector<Ray> rays = Rays(3000);
  ExpectAnswersAsTheBroadphase(Cast(rays, false), Cast(rays, true));
}

TEST_F(StaticRayIndexTest, MasksAndTheIgnoredBodyAreHonoured) {
  BuildTrack();
  roadObject->SetLayer(engine::LayerMask::NameToLayer("Water"));
  Steps(1);
  const std::vector<Ray> rays = Rays(600);
  const std::uint32_t notWater = ~engine::LayerMask::GetMask({"Water"});
  for (bool index : {false, true}) {
    world.SetShortcuts(index);
    for (const Ray& r : rays) {
      RaycastHit hit;
      if (Physics::Raycast(r.origin, r.direction, hit, r.length, notWater)) {
        EXPECT_NE(hit.collider->gameObject(), roadObject);
      }
    }
  }
  world.SetShortcuts(true);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({-18, 5, -12}, Vector3::down, hit, 10));
  EXPECT_EQ(hit.collider->gameObject(), roadObject);
  ASSERT_TRUE(Physics::Raycast({-18, 5, -12}, Vector3::down, hit, 10, notWater));
  EXPECT_EQ(hit.collider->gameObject()->name, "Ground");
}

TEST_F(StaticRayIndexTest, FollowsStaticGeometryThatMovesLeavesAndReturns) {
  BuildTrack();
  RaycastHit hit;
  const Vector3 above(-18, 5, -12);
  ASSERT_TRUE(Physics::Raycast(above, Vector3::down, hit, 10));
  EXPECT_EQ(hit.collider->gameObject(), roadObject);

  // Moved by game code: found where it now is, no longer where it was.
  roadObject->transform()->SetPosition({-20, 1, 200});
  Steps(1);
  ASSERT_TRUE(Physics::Raycast(above, Vector3::down, hit, 10));
  EXPECT_EQ(hit.collider->gameObject()->name, "Ground");
  ASSERT_TRUE(Physics::Raycast({-18, 5, 203}, Vector3::down, hit, 10));
  EXPECT_EQ(hit.collider->gameObject(), roadObject);

  // Switched off and on again.
  roadObject->SetActive(false);
  EXPECT_FALSE(Physics::Raycast({-18, 5, 203}, Vector3::down, hit, 10));
  roadObject->SetActive(true);
  ASSERT_TRUE(Physics::Raycast({-18, 5, 203}, Vector3::down, hit, 10));
  EXPECT_EQ(hit.collider->gameObject(), roadObject);
}

// Bodies near the track's meshes are let off Bullet's contact test only when
// it would find nothing: falling, bouncing and sliding over a bumpy road and
// a terrain go as with Bullet testing every step (contacts may be solved in
// another order, so a tumbling box may end up a few centimetres away).
TEST_F(StaticRayIndexTest, BodiesMoveOverTheTrackAsWhenBulletTestsEveryPair) {
  BuildTrack();
  auto run = [&](bool shortcuts) {
    world.SetShortcuts(shortcuts);
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 6; ++i) {
      GameObject* b = GameObject::Create("Falling");
      b->transform()->SetPositionAndRotation({-16.0f + 5.0f * float(i), 3.0f + float(i), -8.0f + 3.0f * float(i)},
                                             Quaternion::Euler(10.0f * float(i), 25.0f * float(i), 0));
      auto* body = b->AddComponent<engine::Rigidbody>();
      b->AddComponent<engine::BoxCollider>()->SetSize({1.8f, 0.7f, 4.2f});
      body->SetVelocity({2.0f - float(i), 0, 3.0f});
      boxes.push_back(b);
    }
    Steps(250);
    std::vector<Vector3> at;
    for (GameObject* b : boxes) {
      at.push_back(b->transform()->position());
      engine::Destroy(b);
    }
    Steps(1);
    return at;
  };
  const std::vector<Vector3> bullet = run(false), shortcut = run(true);
  for (size_t i = 0; i < bullet.size(); ++i) {
    EXPECT_NEAR((bullet[i] - shortcut[i]).magnitude(), 0.0f, 0.15f) << "box " << i;
    // At rest on whatever is under it, not through it.
    RaycastHit ground;
    ASSERT_TRUE(Physics::Raycast(shortcut[i] + Vector3::up * 3.0f, Vector3::down, ground, 10.0f)) << "box " << i;
    EXPECT_LT(ground.distance, 3.0f + 2.2f) << "box " << i << " rests, at worst on an end";
    EXPECT_GT(ground.distance, 3.0f - 0.1f) << "box " << i;
  }
}

}  // namespace
