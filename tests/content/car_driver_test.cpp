// The drivers in the car templates: a copy in a live scene sits inside its own
// cabin, holds its own steering wheel (which turns with the steering), keeps
// its feet on the pedals, looks where it steers, shows through tinted glass,
// leaves the first-person view clear, and is drawn from meshes every driver
// shares.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/content.h"
#include "content/vehicles/car_driver.h"
#include "content/vehicles/vehicle_catalog.h"
#include "content/vehicles/vehicle_template.h"
#include "engine/core/game_object.h"
#include "engine/core/humanoid_animator.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "packages/kit_car/kit_car_controller.h"
#include "packages/second_car/second_car_controller.h"
#include "src/control/opponent_control.h"
#include "src/vehicles/ik_racer.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::GameObject;
using engine::HumanBodyBones;
using engine::Transform;
using engine::Vector3;

class CarDriverTest : public testsupport::EngineTest {
 protected:
  void SetUp() override { content::RegisterAll(); }

  // Copies of every car template in one live scene. Nothing is drawn in
  // these tests, so unless `culled`, the drivers are told to move as if seen.
  std::vector<GameObject*> LoadCars(bool culled = false) {
    std::vector<GameObject*> cars;
    engine::SceneManager::Register("Drivers", [&](engine::Scene&) {
      float x = 0;
      for (const content::VehicleDefinition& v : content::Vehicles()) {
        if (v.kind != content::VehicleKind::Car) continue;
        GameObject* car = engine::Instantiate(engine::Resources::Load(std::string(content::kVehicleFolder) + v.name));
        car->transform()->SetPosition({x += 10.0f, 0, 0});
        if (auto* culling = car->GetComponentInChildren<content::DriverCulling>()) culling->cullWhenUnseen = culled;
        cars.push_back(car);
      }
    });
    EXPECT_TRUE(runtime.LoadSceneNow("Drivers"));
    return cars;
  }

  // The steering held where the test puts it: the computer driver, which
  // would steer the opponents' cars itself, is switched off.
  static void Steer(GameObject* car, float steer) {
    if (auto* ai = car->GetComponent<game::OpponentControl>()) ai->SetEnabled(false);
    if (auto* kit = car->GetComponent<kitcar::KitCarController>()) kit->steerInput = steer;
    if (auto* second = car->GetComponent<secondcar::SecondCarController>()) second->steerInput = steer;
  }
};

TEST_F(CarDriverTest, EachCarsDriverSitsInItsCabinWithHandsOnItsWheelAndFeetOnItsPedals) {
  const std::vector<GameObject*> cars = LoadCars();
  ASSERT_GE(cars.size(), 3u);
  for (GameObject* car : cars) {
    SCOPED_TRACE(car->name);
    auto* racer = car->GetComponentInChildren<game::IKRacer>();
    ASSERT_NE(racer, nullptr);
    ASSERT_NE(racer->animator.get(), nullptr);
    EXPECT_TRUE(racer->kitCarController || racer->secondCarController);
    Transform* wheel = car->transform()->Find("SteeringColumn/SteeringWheel");
    ASSERT_NE(wheel, nullptr);
    for (GameObject* point : {racer->leftHandTarget.get(), racer->rightHandTarget.get(), racer->leftFootTarget.get(),
                              racer->rightFootTarget.get(), racer->driverLookTarget.get()}) {
      ASSERT_NE(point, nullptr);
      EXPECT_TRUE(point->transform()->IsChildOf(car->transform())) << point->name;
    }
    EXPECT_TRUE(racer->leftHandTarget->transform()->IsChildOf(wheel));
    EXPECT_TRUE(racer->rightHandTarget->transform()->IsChildOf(wheel));
    Steer(car, 1.0f);
  }
  RunFrames(60);
  for (GameObject* car : cars) {
    SCOPED_TRACE(car->name);
    auto* racer = car->GetComponentInChildren<game::IKRacer>();
    engine::Animator& a = *racer->animator;
    auto local = [&](const Vector3& world) { return car->transform()->InverseTransformPoint(world); };
    // Hands and feet meet their points with the wheel turned to full lock.
    auto gap = [&](HumanBodyBones bone, GameObject* point) {
      return (a.GetBoneTransform(bone)->position() - point->transform()->position()).magnitude();
    };
    EXPECT_LT(gap(HumanBodyBones::LeftHand, racer->leftHandTarget.get()), 3e-3f);
    EXPECT_LT(gap(HumanBodyBones::RightHand, racer->rightHandTarget.get()), 3e-3f);
    EXPECT_LT(gap(HumanBodyBones::LeftFoot, racer->leftFootTarget.get()), 3e-3f);
    EXPECT_LT(gap(HumanBodyBones::RightFoot, racer->rightFootTarget.get()), 3e-3f);
    // A right turn takes the wheel's right side down and the driver's head round to the right.
    const Vector3 rightGrip = local(racer->rightHandTarget->transform()->position());
    const Vector3 leftGrip = local(racer->leftHandTarget->transform()->position());
    EXPECT_LT(rightGrip.y, leftGrip.y - 0.1f);
    const Vector3 facing = car->transform()->InverseTransformDirection(a.GetBoneTransform(HumanBodyBones::Head)->forward());
    EXPECT_GT(facing.x, 0.05f);
    EXPECT_GT(facing.z, 0.5f);
    // Seated on the left, head under the roof, inside the body's length and width.
    const Vector3 hips = local(a.GetBoneTransform(HumanBodyBones::Hips)->position());
    const Vector3 head = local(a.GetBoneTransform(HumanBodyBones::Head)->position());
    EXPECT_LT(hips.x, -0.2f);
    EXPECT_GT(head.y, hips.y + 0.5f);
    auto* body = car->transform()->Find("Body");
    ASSERT_NE(body, nullptr);
    const Vector3 box = body->localPosition();
    EXPECT_LT(std::abs(head.z - box.z), 1.5f);
  }
}

TEST_F(CarDriverTest, TheFirstPersonViewSeesPastTheDriversOwnHead) {
  for (GameObject* car : LoadCars()) {
    SCOPED_TRACE(car->name);
    Transform* eyes = car->transform()->Find(std::string(content::kCameraMountsName) + "/Cockpit");
    ASSERT_NE(eyes, nullptr);
    auto* racer = car->GetComponentInChildren<game::IKRacer>();
    RunFrames(2);
    // Every vertex of the head lies nearer than the race cameras' near
    // plane, so none of it is drawn in the view from the eyes.
    Transform* head = racer->animator->GetBoneTransform(HumanBodyBones::Head);
    auto* filter = head->gameObject()->GetComponent<engine::MeshFilter>();
    ASSERT_NE(filter, nullptr);
    for (const Vector3& v : filter->sharedMesh->vertices()) {
      const Vector3 along = eyes->InverseTransformPoint(head->TransformPoint(v));
      EXPECT_LT(along.z, 0.3f);
    }
    // The wheel's rim is ahead of the eyes, in the lower half of the view.
    const Vector3 wheel = eyes->InverseTransformPoint(car->transform()->Find("SteeringColumn")->position());
    EXPECT_GT(wheel.z, 0.35f);
    EXPECT_LT(wheel.y, 0.0f);
  }
}

TEST_F(CarDriverTest, DriversAreCheapAndShowThroughTintedGlass) {
  const std::vector<GameObject*> cars = LoadCars();
  std::set<const engine::Mesh*> meshes;
  for (GameObject* car : cars) {
    SCOPED_TRACE(car->name);
    auto* racer = car->GetComponentInChildren<game::IKRacer>();
    int triangles = 0;
    std::set<const engine::Material*> materials;
    for (auto* filter : racer->gameObject()->GetComponentsInChildren<engine::MeshFilter>(true)) {
      triangles += int(filter->sharedMesh->triangles().size()) / 3;
      meshes.insert(filter->sharedMesh.get());
      for (const auto& m : filter->GetComponent<engine::MeshRenderer>()->sharedMaterials) materials.insert(m.get());
    }
    EXPECT_LE(triangles, 400);
    EXPECT_LE(materials.size(), 2u);
    // The body's glass is drawn see-through.
    auto* body = car->transform()->Find("Model")->gameObject()->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(body, nullptr);
    bool glass = false;
    for (const auto& m : body->sharedMaterials) glass |= m && m->color().a < 1.0f && m->effectiveRenderQueue() >= engine::kQueueFirstBlended;
    EXPECT_TRUE(glass);
  }
  // Every driver is drawn from the same few meshes, so a field of them draws as copies.
  const size_t onOneDriver = cars.front()->GetComponentInChildren<game::IKRacer>()->gameObject()
                                 ->GetComponentsInChildren<engine::MeshFilter>(true).size();
  EXPECT_LE(meshes.size(), onOneDriver);
}

TEST_F(CarDriverTest, ADriverNoCameraDrawsKeepsItsLastPoseAndMovesAgainOnceDrawn) {
  const std::vector<GameObject*> cars = LoadCars(/*culled=*/true);
  ASSERT_FALSE(cars.empty());
  GameObject* car = cars.front();
  auto* racer = car->GetComponentInChildren<game::IKRacer>();
  ASSERT_NE(racer->gameObject()->GetComponent<content::DriverCulling>(), nullptr);
  Transform* hand = racer->animator->GetBoneTransform(HumanBodyBones::RightHand);
  auto handGap = [&] { return (hand->position() - racer->rightHandTarget->transform()->position()).magnitude(); };
  RunFrames(3);
  // Never drawn: the animator and the IK rest, and the hand stays where the
  // built pose put it, off the wheel's grip.
  EXPECT_FALSE(racer->animator->enabled());
  EXPECT_FALSE(racer->enabled());
  const float apart = handGap();
  EXPECT_GT(apart, 0.01f);

  // A camera draws its head: from the next frame on the driver holds the wheel.
  auto* head = racer->animator->GetBoneTransform(HumanBodyBones::Head)->gameObject()->GetComponent<engine::MeshRenderer>();
  for (int i = 0; i < 3; ++i) {
    engine::Renderer::SetLastRenderedFrame(engine::Time::frameCount());
    head->MarkVisible(engine::Time::frameCount());
    RunFrames(1);
  }
  EXPECT_TRUE(racer->animator->enabled());
  EXPECT_LT(handGap(), 3e-3f);

  // Out of sight again (frames drawn without it): the pose holds as the wheel turns.
  Steer(car, 1.0f);
  for (int i = 0; i < 3; ++i) {
    engine::Renderer::SetLastRenderedFrame(engine::Time::frameCount());
    RunFrames(1);
  }
  EXPECT_FALSE(racer->animator->enabled());
  const Vector3 held = car->transform()->InverseTransformPoint(hand->position());
  RunFrames(30);
  EXPECT_LT((car->transform()->InverseTransformPoint(hand->position()) - held).magnitude(), 1e-4f);
  engine::Renderer::SetLastRenderedFrame(0);  // as no frame had been drawn, for the tests after
}

}  // namespace
