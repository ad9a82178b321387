// Ray casts against every collider kind, layer masks, triggers being skipped,
// bodies made of several colliders, terrain heights and layers, and materials.
#include <memory>

#include "engine/core/layer_mask.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/terrain.h"
#include "tests/support/physics_fixture.h"

namespace {

using engine::GameObject;
using engine::LayerMask;
using engine::Physics;
using engine::RaycastHit;
using engine::Vector3;

// Builds colliders by hand and checks what rays, terrain queries and materials report about them.
// Scenes start from At, which makes a bare object at a place, and the components are added to it
// afterwards. Rays come straight down, so the expected hit is the top of a shape. Scenes without a
// Rigidbody are queried with no step first, while the compound body gets one step before its rays.
// The last test goes on to simulate sliding and bouncing.
class RaycastTest : public testsupport::PhysicsTest {};

GameObject* At(const char* name, Vector3 p) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetPosition(p);
  return go;
}

TEST_F(RaycastTest, HitsEachKindOfColliderAtItsSurface) {
  // Each shape stands at x = 10 * i; a ray comes down from y = 10.
  GameObject* box = At("Box", {0, 0, 0});
  box->AddComponent<engine::BoxCollider>()->SetSize({2, 2, 2});
  GameObject* sphere = At("Sphere", {10, 0, 0});
  sphere->AddComponent<engine::SphereCollider>()->SetRadius(1.5f);
  GameObject* capsule = At("Capsule", {20, 0, 0});
  auto* cap = capsule->AddComponent<engine::CapsuleCollider>();
  // The height includes the rounded ends, so the top lies 2 above the centre and not 2.5.
  cap->SetHeight(4);
  cap->SetRadius(0.5f);
  // Four sides that meet at y = 3, with no base. The hull and the plain mesh share it, so the
  // convex and the triangle collider are held to the same geometry.
  auto pyramid = std::make_shared<engine::CollisionMesh>();
  pyramid->AddTriangle({-1, 0, -1}, {1, 0, -1}, {0, 3, 0});
  pyramid->AddTriangle({1, 0, -1}, {1, 0, 1}, {0, 3, 0});
  pyramid->AddTriangle({1, 0, 1}, {-1, 0, 1}, {0, 3, 0});
  pyramid->AddTriangle({-1, 0, 1}, {-1, 0, -1}, {0, 3, 0});
  GameObject* hull = At("Hull", {30, 0, 0});
  auto* mc = hull->AddComponent<engine::MeshCollider>();
  mc->SetSharedMesh(pyramid);
  mc->SetConvex(true);
  GameObject* mesh = At("Mesh", {40, 0, 0});
  mesh->AddComponent<engine::MeshCollider>()->SetSharedMesh(pyramid);
  GameObject* scaled = At("Scaled", {50, 0, 0});
  // Scale applies to the collider's centre as well as its size: (0.5 + 0.5) * 3 puts the top at 3.
  scaled->transform()->SetLocalScale({1, 3, 1});
  scaled->AddComponent<engine::BoxCollider>()->SetCenter({0, 0.5f, 0});

  // The rays meet the pyramids at the tip, where four faces join and no single normal is right.
  // flatTop is false there, and only the normal's length is checked.
  struct Case {
    GameObject* object;
    float topY;
    bool flatTop;
  } cases[] = {{box, 1.0f, true},  {sphere, 1.5f, true}, {capsule, 2.0f, true},
               {hull, 3.0f, false}, {mesh, 3.0f, false}, {scaled, 3.0f, true}};
  for (const Case& c : cases) {
    RaycastHit hit;
    const Vector3 origin = c.object->transform()->position() + Vector3(0, 10, 0);
    ASSERT_TRUE(Physics::Raycast(origin, Vector3::down, hit, 20.0f)) << c.object->name;
    EXPECT_NEAR(hit.point.y, c.topY, 0.05f) << c.object->name;
    EXPECT_NEAR(hit.distance, 10.0f - c.topY, 0.05f) << c.object->name;
    if (c.flatTop) {
      EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f) << c.object->name;
    }
    EXPECT_NEAR(hit.normal.magnitude(), 1.0f, 1e-3f) << c.object->name;
    EXPECT_EQ(hit.collider->gameObject(), c.object);
    // These colliders have no Rigidbody above them, so the hit reports none.
    EXPECT_EQ(hit.rigidbody, nullptr);
  }
  // The box's top is 9 m below the origin, so this ray ends half a metre short.
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vector3::down, 8.5f)) << "too short to reach";
}

// The boxes form one column under the ray: trigger at 6, hidden at 4.5, high at 3 and low at 0.
// Whatever is nearest among those allowed has to win.
TEST_F(RaycastTest, LayerMasksChooseWhatIsHitAndTriggersAreNeverHit) {
  GameObject* low = At("Low", {0, 0, 0});
  low->AddComponent<engine::BoxCollider>();
  low->SetLayer(LayerMask::NameToLayer("Track"));
  GameObject* high = At("High", {0, 3, 0});
  high->AddComponent<engine::BoxCollider>();
  GameObject* trigger = At("Trigger", {0, 6, 0});
  trigger->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
  GameObject* hidden = At("Hidden", {0, 4.5f, 0});
  // Only 0.2 thick, so it fits between the boxes above and below without touching them.
  hidden->AddComponent<engine::BoxCollider>()->SetSize({1, 0.2f, 1});
  hidden->SetLayer(LayerMask::NameToLayer("Ignore Raycast"));

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down, hit));
  EXPECT_EQ(hit.collider->gameObject(), high) << "trigger and 'Ignore Raycast' are skipped";
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down, hit, 100, LayerMask::GetMask({"Track"})));
  EXPECT_EQ(hit.collider->gameObject(), low);
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vector3::down, 100, LayerMask::GetMask({"Water"})));

  // The full mask brings in the "Ignore Raycast" box that the default mask leaves out. The trigger
  // stays excluded, hence three hits, ordered from nearest to farthest.
  const auto all = Physics::RaycastAll({0, 10, 0}, Vector3::down, 100, LayerMask::kAllLayers);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].collider->gameObject(), hidden);
  EXPECT_EQ(all[1].collider->gameObject(), high);
  EXPECT_EQ(all[2].collider->gameObject(), low);
}

TEST_F(RaycastTest, ABodysCollidersAreHitOneByOneWithTheirOwnLayers) {
  // Without gravity the step below leaves the car in place under the rays.
  world.SetGravity(Vector3::zero);
  GameObject* car = At("Car", {0, 0, 0});
  car->AddComponent<engine::Rigidbody>();
  GameObject* front = At("Front", {0, 0, 2});
  front->transform()->SetParent(car->transform(), true);
  front->AddComponent<engine::BoxCollider>();
  GameObject* back = At("Back", {0, 0, -2});
  back->transform()->SetParent(car->transform(), true);
  back->AddComponent<engine::BoxCollider>();
  back->SetLayer(LayerMask::NameToLayer("IgnoreCollision"));
  Steps(1);

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 2}, Vector3::down, hit));
  EXPECT_EQ(hit.collider->gameObject(), front);
  // The collider names the child that was struck, while rigidbody and transform name the body it
  // belongs to.
  EXPECT_EQ(hit.rigidbody, car->GetComponent<engine::Rigidbody>());
  EXPECT_EQ(hit.transform, car->transform());
  ASSERT_TRUE(Physics::Raycast({0, 10, -2}, Vector3::down, hit));
  EXPECT_EQ(hit.collider->gameObject(), back);
  // The mask is tested against the struck child's own layer, not that of the car's root, so the
  // back is missed.
  EXPECT_FALSE(Physics::Raycast({0, 10, -2}, Vector3::down, 100, LayerMask::GetMask({"Default"})));
}

TEST_F(RaycastTest, TerrainIsSolidWhereItsHeightsSayAndReportsItsDominantLayer) {
  auto data = std::make_shared<engine::TerrainData>();
  data->size = Vector3(100, 20, 100);
  // A slope rising along x: height 0 at x = 0 to 10 m at x = 100.
  std::vector<float> heights;
  // Heights are fractions of size.y, stored row by row with x running fastest. The last column is
  // 0.5, and 0.5 * 20 gives 10 m.
  for (int z = 0; z < 11; ++z)
    for (int x = 0; x < 11; ++x) heights.push_back(0.5f * float(x) / 10.0f);
  data->SetHeights(11, heights);
  // Four cells by four; three layers. Cell (x, z): layer 1 where x >= 2, layer
  // 2 in cell (0, 3); a tie in cell (1, 0); all zero in cell (0, 1).
  std::vector<float> weights;
  // Weights use the same order, with the three layers of a cell side by side.
  for (int z = 0; z < 4; ++z)
    for (int x = 0; x < 4; ++x) {
      float w[3] = {0.8f, 0.2f, 0.0f};
      // The comma keeps both assignments under the one condition; a semicolon would make the
      // second unconditional.
      if (x >= 2) w[0] = 0.1f, w[1] = 0.9f;
      if (x == 0 && z == 3) w[0] = 0.2f, w[2] = 0.8f;
      if (x == 1 && z == 0) w[0] = 0.5f, w[1] = 0.5f;
      if (x == 0 && z == 1) w[0] = w[1] = w[2] = 0.0f;
      weights.insert(weights.end(), {w[0], w[1], w[2]});
    }
  data->SetAlphamaps(4, 4, 3, weights);
  // The position is the terrain's corner, so the map covers -50 to 50 in x and z and its heights
  // are raised by 1 m.
  GameObject* go = At("Terrain", {-50, 1, -50});
  auto* terrain = go->AddComponent<engine::Terrain>();
  terrain->terrainData = data;
  go->AddComponent<engine::TerrainCollider>();
  EXPECT_EQ(engine::Terrain::activeTerrain(), terrain);

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 30, 0}, Vector3::down, hit));
  // x = 0 is halfway up the slope: 5 m of height plus the 1 m base.
  EXPECT_NEAR(hit.point.y, 1.0f + 5.0f, 0.02f);
  EXPECT_NEAR(terrain->SampleHeight({0, 0, 0}), 6.0f, 1e-3f);
  // x = 40 is 90 m into the map, so 9 m plus the base.
  EXPECT_NEAR(terrain->SampleHeight({40, 0, 0}), 10.0f, 1e-3f);
  // A rise of 10 m over 100 m tilts the normal to an x of about -0.1.
  EXPECT_GT(hit.normal.x, -0.2f);
  EXPECT_LT(hit.normal.x, -0.05f) << "the slope faces down the hill";

  // A cell is 100 / 4 = 25 m wide and the index rounds down: x = 5 is 55 m in, 2.2 cells, so cell
  // 2. Beyond the map the index is held to the last cell.
  struct Case {
    Vector3 at;
    int layer;
  } cases[] = {{{-45, 0, -45}, 0},  // cell (0, 0)
               {{5, 0, -45}, 1},    // cell (2, 0)
               {{-45, 0, 40}, 2},   // cell (0, 3)
               {{-20, 0, -45}, 0},  // cell (1, 0): tie goes to the lower index
               {{-45, 0, -20}, 0},  // cell (0, 1): nothing painted
               {{-26, 0, -45}, 0},  // x 24.0 m into the map: 0.96 of a cell, still cell 0
               {{60, 0, 60}, 1}};   // past the edge: the edge cell
  for (const Case& c : cases)
    EXPECT_EQ(terrain->GetDominantLayer(c.at), c.layer) << c.at.x << "," << c.at.z;
}

TEST_F(RaycastTest, MaterialsHaveNamesAndACopyIsNamedAsAnInstance) {
  auto ice = std::make_shared<engine::PhysicMaterial>("Ice");
  ice->dynamicFriction = 0.05f;
  GameObject* a = At("A", {0, 0, 0});
  auto* ca = a->AddComponent<engine::BoxCollider>();
  ca->SetSharedMaterial(ice);
  EXPECT_EQ(ca->sharedMaterial()->name, "Ice");
  // The first call copies the shared material for this collider and later calls return that copy,
  // so edits through it do not reach other users of the shared one.
  engine::PhysicMaterial* own = ca->material();
  EXPECT_EQ(own->name, "Ice (Instance)");
  EXPECT_FLOAT_EQ(own->dynamicFriction, 0.05f);
  EXPECT_EQ(ca->material(), own) << "made once";
  EXPECT_EQ(ice->name, "Ice") << "the shared one is untouched";
  GameObject* b = At("B", {5, 0, 0});
  // A collider that was given no material still gets a copy of its own, taken from the default.
  EXPECT_EQ(b->AddComponent<engine::BoxCollider>()->material()->name, "Default (Instance)");
}

class MaterialTest : public testsupport::PhysicsTest {};

TEST_F(MaterialTest, FrictionAndBouncinessChangeHowBodiesMove) {
  // Boxes launched along slippery and grippy floors; a ball dropped on a
  // bouncy floor and on a dead one.
  auto slide = [&](float friction) {
    auto m = std::make_shared<engine::PhysicMaterial>("M");
    m->dynamicFriction = friction;
    GameObject* floor = testsupport::MakeFlatGround(50);
    // Floor and box both get the material, so no default friction enters the result.
    floor->GetComponent<engine::Collider>()->SetSharedMaterial(m);
    GameObject* box = testsupport::MakeBox("Box", {0, 0.5f, 0}, {1, 1, 1}, 1);
    box->GetComponent<engine::Collider>()->SetSharedMaterial(m);
    // Lets the box come to rest on the floor before it is launched.
    Steps(5);
    box->GetComponent<engine::Rigidbody>()->SetVelocity({5, 0, 0});
    Steps(150);
    const float x = box->transform()->position().x;
    // Both objects go and a step runs before returning; otherwise the next call would build a
    // second floor in the same place.
    engine::Destroy(floor);
    engine::Destroy(box);
    Steps(1);
    return x;
  };
  const float icy = slide(0.05f), grippy = slide(1.0f);
  EXPECT_GT(icy, 8.0f);
  // The sliding distance is roughly v * v / (2 * friction * g). With friction 1 and g at 9.81 that
  // is 25 / 19.6, about 1.3 m.
  EXPECT_LT(grippy, 2.0f);

  auto bounce = [&](float bounciness) {
    auto m = std::make_shared<engine::PhysicMaterial>("M");
    m->bounciness = bounciness;
    // The ball keeps its default material; taking the larger value lets the floor's bounciness
    // count in full.
    m->bounceCombine = engine::PhysicMaterialCombine::Maximum;
    GameObject* floor = testsupport::MakeFlatGround(50);
    floor->GetComponent<engine::Collider>()->SetSharedMaterial(m);
    GameObject* ball = At("Ball", {0, 3, 0});
    ball->AddComponent<engine::Rigidbody>();
    ball->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
    float peak = 0;
    bool landed = false;
    for (int i = 0; i < 150; ++i) {
      Steps(1);
      const float y = ball->transform()->position().y;
      // At rest the centre is at 0.25, so below 0.4 the ball is at the floor. Heights count only
      // from then on, or the drop from 3 would be the peak.
      if (y < 0.4f) landed = true;
      if (landed) peak = std::max(peak, y);
    }
    engine::Destroy(floor);
    engine::Destroy(ball);
    Steps(1);
    return peak;
  };
  // The ball falls 2.75 m, and a bounce of 0.8 returns at most 0.64 of that, so the centre could
  // reach about 2.0. The limit of 1.2 leaves room for losses.
  EXPECT_GT(bounce(0.8f), 1.2f);
  EXPECT_LT(bounce(0.0f), 0.4f);
}

}  // namespace
