// Wheel effects: the surface found under a wheel (physics material or terrain
// layer), off-road emission by speed, marks only where the surface takes
// them, a wheel leaving the ground ending its strip, and wheels without a
// surface manager staying still and silent.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physic_material.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/terrain.h"
#include "engine/render/particle_system.h"
#include "src/vehicles/skidmark.h"
#include "src/vehicles/surface_manager.h"
#include "src/vehicles/wheels.h"
#include "tests/support/physics_fixture.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

class WheelsTest : public testsupport::PhysicsTest {
 protected:
  // The scene: ground of `material`, optionally the surfaces and the marks,
  // and a car whose four wheels carry their effects (the rear left one a
  // skid sound).
  void Build(const std::string& material, bool withSurfaces = true) {
    ground = testsupport::MakeFlatGround(200.0f);
    ground->GetComponent<engine::Collider>()->SetSharedMaterial(std::make_shared<engine::PhysicMaterial>(material));
    if (withSurfaces) {
      GameObject* o = GameObject::Create("SurfaceManager");
      manager = o->AddComponent<SurfaceManager>();
      smoke = Particles(o, "Smoke");
      dust = Particles(o, "Dust");
      manager->physicMaterialSurface = {Surface("Asphalt", SurfaceType::OnRoad, smoke, true, false),
                                        Surface("Grass", SurfaceType::OffRoad, dust, false, true),
                                        Surface("Sand", SurfaceType::OffRoad, dust, true, true)};
      marks = GameObject::Create("Skidmarks")->AddComponent<Skidmark>();
    }
    car = testsupport::MakeWheeledCar("Car", {0, 0.0f, 0});
    body = car->GetComponent<engine::Rigidbody>();
    for (const char* name : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"}) {
      GameObject* w = car->transform()->Find(name)->gameObject();
      if (std::string(name) == "WheelRL") w->AddComponent<engine::AudioSource>()->playOnAwake = false;
      wheels.push_back(w->AddComponent<Wheels>());
    }
  }
  static GameObject* Particles(GameObject* parent, const char* name) {
    GameObject* o = GameObject::Create(name);
    o->transform()->SetParent(parent->transform(), false);
    o->AddComponent<engine::ParticleSystem>()->main.maxParticles = 100;
    o->SetActive(false);
    return o;
  }
  static PhysicMaterialSurface Surface(const char* material, SurfaceType type, GameObject* particles, bool marks,
                                       bool penalty) {
    PhysicMaterialSurface s;
    s.surfaceName = material;
    s.surfaceType = type;
    s.physicMaterial = std::make_shared<engine::PhysicMaterial>(material);
    s.skidParticle = particles;
    s.allowSkidmark = marks;
    s.isPenaltySurface = penalty;
    return s;
  }
  // Frames with the car pushed along at `speed` m/s.
  void Roll(float speed, int frames) {
    for (int i = 0; i < frames; ++i) {
      body->SetVelocity({0, body->velocity().y, speed});
      Steps(1);
    }
  }
  int Particles(const Wheels& wheel, const char* templateName) const {
    engine::Transform* copy = wheel.transform()->Find(std::string(templateName) + "(Clone)");
    return copy ? copy->gameObject()->GetComponent<engine::ParticleSystem>()->particleCount() : -1;
  }

  GameObject* ground = nullptr;
  GameObject* car = nullptr;
  engine::Rigidbody* body = nullptr;
  SurfaceManager* manager = nullptr;
  Skidmark* marks = nullptr;
  GameObject* smoke = nullptr;
  GameObject* dust = nullptr;
  std::vector<Wheels*> wheels;
};

TEST_F(WheelsTest, OffRoadGroundThrowsItsParticlesAtSpeedAndMarksOnlyWhereItMay) {
  struct Case {
    const char* material;
    float speed;
    bool emits, marks;
  };
  for (const Case& c : {Case{"Grass (Instance)", 6.0f, true, false}, Case{"Sand", 6.0f, true, true},
                        Case{"Grass", 3.0f, false, false}}) {
    SCOPED_TRACE(std::string(c.material) + " at " + std::to_string(c.speed));
    Build(c.material);
    // Pushed from rest the wheels first slide until they spin up; what is
    // thrown after that is the ground's doing.
    Roll(c.speed, 60);
    for (const Wheels* w : wheels)
      if (engine::Transform* copy = w->transform()->Find("Dust(Clone)"))
        copy->gameObject()->GetComponent<engine::ParticleSystem>()->Clear();
    Roll(c.speed, 5);
    const Wheels& rearLeft = *wheels[2];
    EXPECT_TRUE(rearLeft.wheelOnPenaltySurface);
    EXPECT_EQ(rearLeft.useSkidmarks, c.marks);
    EXPECT_NE(rearLeft.particleToEmit.get(), nullptr);
    EXPECT_EQ(Particles(rearLeft, "Dust") > 0, c.emits);
    EXPECT_EQ(Particles(rearLeft, "Smoke"), 0) << "every template gets its copy; only the surface's emits";
    EXPECT_EQ(marks->markIndex() > 0, c.marks);
    if (c.emits) EXPECT_GE(rearLeft.skidVolume(), 0.5f);
    wheels.clear();
    for (GameObject* o : {ground, car, manager->gameObject(), marks->gameObject()}) engine::Destroy(o);
    Steps(1);
  }
}

TEST_F(WheelsTest, AWheelLeavingTheGroundEndsItsStrip) {
  Build("Sand");
  Roll(8.0f, 40);
  const Wheels& rearLeft = *wheels[2];
  ASSERT_GE(rearLeft.lastSkid, 0);
  car->transform()->SetPosition(car->transform()->position() + Vector3(0, 3, 0));
  body->SetVelocity({0, 0, 8});
  Steps(1);
  EXPECT_EQ(rearLeft.lastSkid, -1);
}

TEST_F(WheelsTest, WithoutASurfaceManagerWheelsNeitherEmitNorSound) {
  Build("Sand", false);
  Roll(8.0f, 40);
  for (const Wheels* w : wheels) {
    EXPECT_TRUE(w->wheelParticleChildren.empty());
    EXPECT_EQ(w->lastSkid, -1);
    EXPECT_FALSE(w->useSkidmarks);
  }
  EXPECT_EQ(wheels[2]->skidVolume(), 0.0f);
}

TEST_F(WheelsTest, OnTerrainTheDominantLayerNamesTheSurfaceAndARoadOverItReadsNone) {
  Build("Asphalt");
  // Terrain under the whole car: layer 0 to the west of x = 0, layer 1 east.
  GameObject* land = GameObject::Create("Terrain");
  land->transform()->SetPosition({-100, -0.5f, -100});
  auto data = std::make_shared<engine::TerrainData>();
  data->size = {200, 1, 200};
  data->terrainLayers = {{"Grass", "GrassTex"}, {"Sand", "SandTex"}};
  data->SetAlphamaps(2, 1, 2, {0.9f, 0.1f, 0.2f, 0.8f});
  land->AddComponent<engine::Terrain>()->terrainData = data;
  land->AddComponent<engine::TerrainCollider>()->terrainData = data;
  TerrainSurface sand;
  static_cast<SurfaceBehaviour&>(sand) = Surface("Sand", SurfaceType::OffRoad, dust, true, true);
  sand.texture = "SandTex";
  manager->terrainSurfaceTypes = {sand};

  // On the road mesh above the terrain: no texture, the road's material.
  car->transform()->SetPosition({20, 0, 0});
  Roll(6.0f, 30);
  EXPECT_EQ(wheels[2]->currentTexture, "");
  EXPECT_FALSE(wheels[2]->wheelOnPenaltySurface);
  // With the road gone the wheels stand on the terrain's eastern half.
  engine::Destroy(ground);
  Roll(6.0f, 60);
  EXPECT_EQ(wheels[2]->currentTexture, "SandTex");
  EXPECT_TRUE(wheels[2]->wheelOnPenaltySurface);
  EXPECT_GT(Particles(*wheels[2], "Dust"), 0);
}

// A car's wheel starts skidding at its slip limits (0.5 forward, 0.3
// sideways) and, once skidding, goes on until the slip falls below 60 % of
// them, so a slide whose slip wavers round the limit lays one strip.
TEST(CarWheelSkidTest, StartsAtTheLimitsAndEndsWellBelowThem) {
  const Wheels wheel;
  struct Case {
    bool skidding;
    float forward, sideways;
    bool skids;
  } cases[] = {{false, 0.0f, 0.29f, false}, {false, 0.0f, 0.30f, true},  {false, -0.5f, 0.0f, true},
               {false, 0.49f, -0.29f, false}, {true, 0.0f, 0.25f, true}, {true, 0.0f, -0.18f, true},
               {true, 0.0f, 0.17f, false},  {true, 0.31f, 0.0f, true},   {true, 0.29f, 0.1f, false}};
  for (const Case& c : cases)
    EXPECT_EQ(wheel.CarWheelSkids(c.skidding, c.forward, c.sideways), c.skids)
        << "skidding before " << c.skidding << ", slip " << c.forward << " / " << c.sideways;
}

}  // namespace
}  // namespace game
