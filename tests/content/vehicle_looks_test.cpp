// How the cars look: a lofted body that fits the car, wheel models that follow
// their wheel colliders (suspension, steering and spin), lamps for braking, a
// shadow on the ground and a paint of its own per template.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "content/content.h"
#include "content/tracks/mesh_builder.h"
#include "content/vehicles/vehicle_catalog.h"
#include "content/vehicles/vehicle_template.h"
#include "content/vehicles/wheel_model.h"
#include "engine/core/game_object.h"
#include "engine/core/mathf.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "packages/kit_car/kit_car_controller.h"
#include "packages/second_car/second_car_controller.h"
#include "src/control/opponent_control.h"
#include "tests/support/physics_fixture.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

class VehicleLooksTest : public testsupport::PhysicsTest {
 protected:
  void SetUp() override { content::RegisterAll(); }

  // A copy of the template standing on flat ground.
  GameObject* Place(const std::string& name) {
    GameObject* car = nullptr;
    engine::SceneManager::Register("LooksTest", [&](engine::Scene&) {
      testsupport::MakeFlatGround();
      car = engine::Instantiate(engine::Resources::Load(content::kVehicleFolder + name));
      car->transform()->SetPosition({0, 0.2f, 0});
    });
    EXPECT_TRUE(runtime.LoadSceneNow("LooksTest"));
    return car;
  }
};

TEST_F(VehicleLooksTest, TheBodyIsAClosedShapeTheSizeOfTheCarWithItsFacesOutwards) {
  for (const content::VehicleDefinition& v : content::Vehicles()) {
    if (v.kind != content::VehicleKind::Car) continue;  // the bikes have tests of their own
    SCOPED_TRACE(v.name);
    GameObject* car = engine::Resources::Load(content::kVehicleFolder + v.name);
    engine::Transform* model = car->transform()->Find("Model");
    ASSERT_NE(model, nullptr);
    const auto& mesh = *model->gameObject()->GetComponent<engine::MeshFilter>()->sharedMesh;
    const Vector3 size = v.setup.bodySize, c = v.setup.bodyCenter;
    const auto& vertices = mesh.vertices();
    Vector3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
    for (const Vector3& p : vertices) {
      lo = Vector3::Min(lo, p);
      hi = Vector3::Max(hi, p);
    }
    // About the collision box: as wide and long (bumpers a little beyond),
    // the roof above it, nothing below the wheels' bottom.
    EXPECT_NEAR(hi.x - lo.x, size.x, 0.1f);
    EXPECT_NEAR(hi.z - lo.z, size.z, 0.25f);
    EXPECT_GT(hi.y, c.y + size.y * 0.5f + 0.2f);
    EXPECT_LT(hi.y, c.y + size.y * 0.5f + 0.9f);
    EXPECT_GT(lo.y, v.setup.wheelHeight - v.setup.suspensionDistance - v.setup.wheelRadius);
    // Not a box: the roof is narrower than the body and shorter than it.
    float roofWidth = 0, roofFrom = 1e9f, roofTo = -1e9f;
    for (const Vector3& p : vertices)
      if (p.y > hi.y - 0.02f) {
        roofWidth = std::max(roofWidth, std::abs(p.x) * 2);
        roofFrom = std::min(roofFrom, p.z);
        roofTo = std::max(roofTo, p.z);
      }
    EXPECT_LT(roofWidth, size.x * 0.8f);
    EXPECT_LT(roofTo - roofFrom, size.z * 0.6f);
    // The faces of the paint and glass look away from the body's middle line.
    int inward = 0, faces = 0;
    for (int slot : {0, 1}) {
      const auto& t = mesh.GetTriangles(slot);
      for (size_t i = 0; i + 2 < t.size(); i += 3) {
        const Vector3 &a = vertices[size_t(t[i])], &b = vertices[size_t(t[i + 1])], &d = vertices[size_t(t[i + 2])];
        const Vector3 centre = (a + b + d) / 3.0f;
        Vector3 out = centre - Vector3(0, c.y, centre.z);
        if (std::abs(centre.z - c.z) > size.z * 0.49f) out = Vector3(0, 0, centre.z - c.z);  // the ends
        ++faces;
        inward += Vector3::Dot(content::FrontNormal(a, b, d), out) < 0;
      }
    }
    EXPECT_GT(faces, 60);
    EXPECT_LE(inward, faces / 20) << "faces turned into the body";
  }
}

TEST_F(VehicleLooksTest, EachTemplateHasAPaintOfItsOwn) {
  const auto& vehicles = content::Vehicles();
  for (size_t i = 0; i < vehicles.size(); ++i)
    for (size_t j = i + 1; j < vehicles.size(); ++j) {
      const engine::Color a = vehicles[i].paint, b = vehicles[j].paint;
      const float d = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
      EXPECT_GT(d, 0.3f) << vehicles[i].name << " and " << vehicles[j].name;
    }
}

TEST_F(VehicleLooksTest, WheelModelsFollowTheirWheelsThroughSuspensionSteeringAndSpin) {
  for (const char* name : {"Comet", "Stingray"}) {
    SCOPED_TRACE(name);
    GameObject* car = Place(name);
    ASSERT_NE(car, nullptr);
    // The controllers and the computer driver keep out of it: the wheels are driven by hand.
    if (auto* c = car->GetComponent<kitcar::KitCarController>()) c->SetEnabled(false);
    if (auto* c = car->GetComponent<secondcar::SecondCarController>()) c->SetEnabled(false);
    if (auto* c = car->GetComponent<game::OpponentControl>()) c->SetEnabled(false);
    Steps(60);
    const auto models = car->GetComponentsInChildren<content::WheelModel>();
    ASSERT_EQ(models.size(), 4u);
    std::vector<Quaternion> before;
    for (auto* m : models) before.push_back(m->transform()->rotation());
    for (auto* m : models) {
      engine::WheelCollider* w = m->wheel.get();
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(w->gameObject(), m->transform()->parent()->gameObject()) << "the copy's own wheel";
      w->motorTorque = 300;
      w->brakeTorque = 0;
      if (w->gameObject()->name[5] == 'F') w->steerAngle = 20;
    }
    Steps(40);
    for (size_t i = 0; i < models.size(); ++i) {
      content::WheelModel* m = models[i];
      engine::WheelCollider* w = m->wheel.get();
      SCOPED_TRACE(w->gameObject()->name);
      Vector3 p;
      Quaternion q;
      w->GetWorldPose(p, q);
      EXPECT_LT((m->transform()->position() - p).magnitude(), 1e-4f);
      EXPECT_GT(std::abs(Quaternion::Dot(m->transform()->rotation(), q)), 0.9999f);
      // It sits on the ground, has rolled, and the front ones are steered.
      EXPECT_NEAR(p.y, w->radius, 0.05f);
      EXPECT_GT(std::abs(w->rpm()), 10.0f);
      EXPECT_LT(std::abs(Quaternion::Dot(m->transform()->rotation(), before[i])), 0.999f) << "turned";
      const Vector3 axle = m->transform()->rotation() * Vector3::right;
      const Vector3 bodyRight = car->transform()->right();
      const float steer = std::acos(std::clamp(Vector3::Dot(axle, bodyRight), -1.0f, 1.0f)) * engine::Mathf::Rad2Deg;
      EXPECT_NEAR(steer, w->gameObject()->name[5] == 'F' ? 20.0f : 0.0f, 1.0f);
    }
  }
}

TEST_F(VehicleLooksTest, BrakeLampsAndTheShadowSitWhereTheyShow) {
  for (const content::VehicleDefinition& v : content::Vehicles()) {
    if (v.kind != content::VehicleKind::Car) continue;  // the bikes have tests of their own
    SCOPED_TRACE(v.name);
    GameObject* car = engine::Resources::Load(content::kVehicleFolder + v.name);
    const float rear = v.setup.bodyCenter.z - v.setup.bodySize.z * 0.5f;
    engine::Transform* lights = car->transform()->Find(content::kBrakeLightGroupName);
    ASSERT_NE(lights, nullptr);
    for (int i = 0; i < lights->childCount(); ++i) {
      const Vector3 at = lights->GetChild(i)->localPosition();
      EXPECT_LT(at.z, rear) << "behind the tail, where it is seen";
      EXPECT_GT(at.z, rear - 0.1f);
      EXPECT_NE(lights->GetChild(i)->gameObject()->GetComponent<engine::MeshRenderer>(), nullptr);
    }
    engine::Transform* shadow = car->transform()->Find("Shadow");
    ASSERT_NE(shadow, nullptr);
    const float rest = v.setup.suspensionDistance * (1 - v.setup.spring.targetPosition);
    EXPECT_NEAR(shadow->localPosition().y, v.setup.wheelHeight - rest - v.setup.wheelRadius, 0.05f);
    EXPECT_GT(shadow->localScale().x, v.setup.bodySize.x);
  }
}

}  // namespace

namespace {

// The brake lamps light while the car brakes on the move, for both packages'
// cars, and go out when the brake is let go.
TEST_F(VehicleLooksTest, BrakeLampsLightWhileBraking) {
  for (const char* name : {"Comet", "Stingray"}) {
    SCOPED_TRACE(name);
    GameObject* car = Place(name);
    ASSERT_NE(car, nullptr);
    // Only the controller drives: the computer driver stays out of it.
    if (auto* driver = car->GetComponent<game::OpponentControl>()) driver->SetEnabled(false);
    auto* kit = car->GetComponent<kitcar::KitCarController>();
    auto* second = car->GetComponent<secondcar::SecondCarController>();
    ASSERT_TRUE(kit || second);
    auto drive = [&](float throttle, float brake) {
      if (kit) kit->canDrive = true, kit->motorInput = throttle, kit->brakeInput = brake;
      if (second) second->canDrive = true, second->gasInput = throttle, second->brakeInput = brake;
    };
    engine::Transform* group = car->transform()->Find(content::kBrakeLightGroupName);
    auto lit = [&] {
      if (!group->gameObject()->activeInHierarchy()) return false;
      auto* r = group->GetChild(0)->gameObject()->GetComponent<engine::MeshRenderer>();
      return r && r->enabled();
    };
    drive(1, 0);
    Steps(100);
    EXPECT_FALSE(lit());
    drive(0, 1);
    Steps(10);
    EXPECT_TRUE(lit());
    drive(0.5f, 0);
    Steps(10);
    EXPECT_FALSE(lit());
  }
}

}  // namespace
