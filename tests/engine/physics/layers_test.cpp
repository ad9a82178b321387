// The layer matrix: "IgnoreCollision" passes through vehicles but rests on the
// track, changes reach physics at the next step, and the matrix can be set.
#include "engine/core/layer_mask.h"
#include "engine/physics/physics.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "tests/support/physics_fixture.h"

namespace {

using engine::GameObject;
using engine::LayerMask;
using engine::Rigidbody;
using engine::Vector3;

// Checks which layer pairs collide, with wheeled cars on a ground and with boxes in zero gravity.
// Collide stages the car scene and leaves both cars in the fixture's members for the test to judge
// by position. The box tests send a box at a wall, see whether it comes out on the other side,
// then change a layer or the matrix and send it back.
class LayersTest : public testsupport::PhysicsTest {
 protected:
  // Two cars on the road, the second driven into the first at 10 m/s.
  void Collide(int layerOfSecond) {
    testsupport::MakeFlatGround();
    first = testsupport::MakeWheeledCar("First", {0, 0.05f, 0});
    second = testsupport::MakeWheeledCar("Second", {0, 0.05f, -10});
    // Changes the direct children only; the car's root keeps its layer.
    for (int i = 0; i < second->transform()->childCount(); ++i)
      second->transform()->GetChild(i)->gameObject()->SetLayer(layerOfSecond);
    // Gives both cars time to settle on their wheels, so the push starts from rest.
    Steps(25);
    second->GetComponent<Rigidbody>()->SetVelocity({0, 0, 10});
    Steps(100);
  }
  GameObject* first = nullptr;
  GameObject* second = nullptr;
};

TEST_F(LayersTest, VehiclesOnDefaultCollide) {
  Collide(LayerMask::NameToLayer("Default"));
  // The gap is measured from root to root, so it includes the length of the cars.
  EXPECT_LT(second->transform()->position().z, first->transform()->position().z - 4.0f)
      << "still behind the first car";
  EXPECT_GT(first->transform()->position().z, 3.0f) << "which it pushed ahead";
}

TEST_F(LayersTest, AnIgnoreCollisionRacerPassesThroughButStaysOnTheRoad) {
  Collide(LayerMask::NameToLayer("IgnoreCollision"));
  EXPECT_GT(second->transform()->position().z, 5.0f) << "drove straight through";
  // The first car must not have been nudged, which shows there was no contact rather than a weak
  // one.
  EXPECT_NEAR(first->transform()->position().z, 0.0f, 0.05f);
  EXPECT_NEAR(second->transform()->position().y, first->transform()->position().y, 0.02f)
      << "its wheels still stand on the track";
  EXPECT_GT(second->transform()->position().y, -0.2f) << "the car's root rides 0.14 m low";
}

TEST_F(LayersTest, ALayerChangeTakesEffectAtTheNextStep) {
  world.SetGravity(Vector3::zero);
  GameObject* wall = testsupport::MakeBox("Wall", {0, 0, 0}, {10, 10, 1}, 0);
  wall->SetLayer(LayerMask::NameToLayer("Default"));
  GameObject* ghost = testsupport::MakeBox("Ghost", {0, 0, -3}, {1, 1, 1}, 1);
  ghost->SetLayer(LayerMask::NameToLayer("IgnoreCollision"));
  auto* rb = ghost->GetComponent<Rigidbody>();
  rb->SetVelocity({0, 0, 10});
  Steps(50);
  EXPECT_GT(ghost->transform()->position().z, 5.0f) << "passed the wall while ignoring it";
  // The matrix governs contacts between bodies; rays choose by their own mask.
  EXPECT_TRUE(engine::Physics::Raycast({0, 0, -10}, Vector3::forward, 20.0f))
      << "rays still see the wall";

  ghost->SetLayer(LayerMask::NameToLayer("Default"));
  rb->SetVelocity({0, 0, -10});
  Steps(50);
  // The wall's far face is at z = 0.5 and the ghost reaches 0.5 from its centre, so it is stopped
  // near z = 1. Unhindered, the same 50 steps back would return it to about -3.
  EXPECT_GT(ghost->transform()->position().z, 0.4f) << "stopped at the wall's far side";
}

TEST_F(LayersTest, TheMatrixCanBeChanged) {
  world.SetGravity(Vector3::zero);
  // Two layers without a rule between them, as the next check confirms.
  const int a = 12, b = 13;
  EXPECT_FALSE(world.GetIgnoreLayerCollision(a, b));
  EXPECT_TRUE(world.GetIgnoreLayerCollision(LayerMask::NameToLayer("IgnoreCollision"),
                                            LayerMask::NameToLayer("Default")));
  EXPECT_TRUE(world.GetIgnoreLayerCollision(LayerMask::NameToLayer("IgnoreCollision"),
                                            LayerMask::NameToLayer("IgnoreCollision")));
  // This exception is what keeps an IgnoreCollision car on the track while it passes through
  // others.
  EXPECT_FALSE(world.GetIgnoreLayerCollision(LayerMask::NameToLayer("IgnoreCollision"),
                                             LayerMask::NameToLayer("Track")));
  GameObject* wall = testsupport::MakeBox("Wall", {0, 0, 0}, {10, 10, 1}, 0);
  wall->SetLayer(a);
  GameObject* box = testsupport::MakeBox("Box", {0, 0, -3}, {1, 1, 1}, 1);
  box->SetLayer(b);
  engine::Physics::IgnoreLayerCollision(a, b);
  // Set as (a, b) and read as (b, a): a rule holds in both directions.
  EXPECT_TRUE(world.GetIgnoreLayerCollision(b, a));
  box->GetComponent<Rigidbody>()->SetVelocity({0, 0, 10});
  Steps(50);
  EXPECT_GT(box->transform()->position().z, 5.0f);
  // Passing false turns collisions for the pair back on, so the returning box is now stopped by
  // the wall it just crossed.
  engine::Physics::IgnoreLayerCollision(a, b, false);
  box->GetComponent<Rigidbody>()->SetVelocity({0, 0, -10});
  Steps(50);
  EXPECT_GT(box->transform()->position().z, 0.4f);
}

}  // namespace
