// The riders on the motorbike templates: a copy in a live scene holds the
// bars of its own bike, stands on its own pegs, looks ahead, leans with the
// chassis, and stays cheap to draw.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/content.h"
#include "engine/core/game_object.h"
#include "engine/core/humanoid_animator.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "src/control/opponent_control.h"
#include "src/vehicles/ik_racer.h"
#include "src/vehicles/motorbike_controller.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::GameObject;
using engine::HumanBodyBones;
using engine::Vector3;

class RiderFigureTest : public testsupport::EngineTest {
 protected:
  void SetUp() override { content::RegisterAll(); }
};

TEST_F(RiderFigureTest, EachBikesRiderHoldsItsBarsStandsOnItsPegsAndLeansWithIt) {
  for (const char* name : {"Arrow", "Razor"}) {
    SCOPED_TRACE(name);
    GameObject* bike = nullptr;
    const std::string scene = std::string("RiderOn") + name;
    engine::SceneManager::Register(scene, [&](engine::Scene&) {
      bike = engine::Instantiate(engine::Resources::Load(std::string("PlayerVehicles/") + name));
    });
    ASSERT_TRUE(runtime.LoadSceneNow(scene));
    ASSERT_NE(bike, nullptr);
    auto* racer = bike->GetComponentInChildren<game::IKRacer>();
    ASSERT_NE(racer, nullptr);
    auto* c = bike->GetComponent<game::Motorbike_Controller>();
    ASSERT_EQ(racer->motorbikeController.get(), c);
    ASSERT_NE(racer->animator.get(), nullptr);
    // Every point the rider holds to belongs to this copy of the bike.
    for (GameObject* point : {racer->leftHandTarget.get(), racer->rightHandTarget.get(), racer->leftFootTarget.get(),
                              racer->rightFootTarget.get(), racer->driverLookTarget.get(), racer->leftHandRef.get(),
                              racer->rightHandRef.get()}) {
      ASSERT_NE(point, nullptr);
      EXPECT_TRUE(point->transform()->IsChildOf(bike->transform())) << point->name;
    }
    EXPECT_TRUE(racer->transform()->IsChildOf(c->chassis->transform()));
    EXPECT_TRUE(racer->leftHandTarget->transform()->IsChildOf(c->handlebars->transform()));

    // Leaned hard over and steered: the hands and feet still meet their points.
    // (The opponent's computer driver would steer the bike itself.)
    if (auto* ai = bike->GetComponent<game::OpponentControl>()) ai->SetEnabled(false);
    c->chassis->transform()->SetLocalRotation(engine::Quaternion::Euler(0, 0, 35));
    c->steerInput = 1.0f;
    RunFrames(30);
    engine::Animator& a = *racer->animator;
    auto gap = [&](HumanBodyBones bone, GameObject* point) {
      return (a.GetBoneTransform(bone)->position() - point->transform()->position()).magnitude();
    };
    EXPECT_LT(gap(HumanBodyBones::LeftHand, racer->leftHandTarget.get()), 3e-3f);
    EXPECT_LT(gap(HumanBodyBones::RightHand, racer->rightHandTarget.get()), 3e-3f);
    EXPECT_LT(gap(HumanBodyBones::LeftFoot, racer->leftFootTarget.get()), 3e-3f);
    EXPECT_LT(gap(HumanBodyBones::RightFoot, racer->rightFootTarget.get()), 3e-3f);
    // The head turns right with the steering, toward the look point.
    engine::Transform* head = a.GetBoneTransform(HumanBodyBones::Head);
    const Vector3 local = c->chassis->transform()->InverseTransformDirection(head->forward());
    EXPECT_GT(local.x, 0.05f);
    EXPECT_GT(local.z, 0.5f);
    // The knees bend forward, out of the bike's body rather than through the seat.
    for (HumanBodyBones knee : {HumanBodyBones::LeftLowerLeg, HumanBodyBones::RightLowerLeg}) {
      const Vector3 k = c->chassis->transform()->InverseTransformPoint(a.GetBoneTransform(knee)->position());
      EXPECT_GT(k.z, racer->seatPosition.z + 0.1f) << int(knee);
    }

    // Cheap to draw: a few hundred triangles in two materials.
    int triangles = 0;
    std::set<const engine::Material*> materials;
    for (auto* filter : racer->gameObject()->GetComponentsInChildren<engine::MeshFilter>(true)) {
      triangles += int(filter->sharedMesh->triangles().size()) / 3;
      for (const auto& m : filter->GetComponent<engine::MeshRenderer>()->sharedMaterials) materials.insert(m.get());
    }
    EXPECT_GT(triangles, 100);
    EXPECT_LE(triangles, 400);
    EXPECT_LE(materials.size(), 2u);
  }
}

}  // namespace
