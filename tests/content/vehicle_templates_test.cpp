// The vehicle templates under "PlayerVehicles/": the showroom cars and the
// opponents each carry what the race, the HUD and the cameras look for, and a
// copy in a live scene keeps its references inside itself.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "content/content.h"
#include "content/vehicles/vehicle_catalog.h"
#include "content/vehicles/vehicle_template.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/renderer.h"
#include "engine/render/text_mesh.h"
#include "packages/kit_car/kit_car_controller.h"
#include "packages/second_car/car_light.h"
#include "packages/second_car/second_car_controller.h"
#include "src/control/opponent_control.h"
#include "src/race/progress_tracker.h"
#include "src/race/statistics.h"
#include "src/vehicles/vehicle_controller.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::GameObject;

class VehicleTemplatesTest : public testsupport::EngineTest {
 protected:
  void SetUp() override { content::RegisterAll(); }
};

TEST_F(VehicleTemplatesTest, EveryVehicleCarriesWhatTheRaceNeeds) {
  int showroom = 0, opponents = 0, secondCar = 0;
  for (const content::VehicleDefinition& vehicle : content::Vehicles()) {
    SCOPED_TRACE(vehicle.name);
    GameObject* car = engine::Resources::Load(std::string(content::kVehicleFolder) + vehicle.name);
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->name, vehicle.name);

    auto* stats = car->GetComponent<game::Statistics>();
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->racerDetails.vehicleName, vehicle.name);
    EXPECT_NE(car->GetComponent<game::ProgressTracker>(), nullptr);
    EXPECT_NE(car->GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_EQ(car->GetComponentsInChildren<engine::WheelCollider>(true).size(), 4u);
    const game::VehicleController controller = game::VehicleController::Find(car);
    ASSERT_TRUE(controller);
    secondCar += controller.kind() == game::ControllerKind::SecondCar;

    // The body collider is a child, so that a change of layer reaches it.
    engine::Transform* body = car->transform()->Find("Body");
    ASSERT_NE(body, nullptr);
    EXPECT_NE(body->gameObject()->GetComponent<engine::BoxCollider>(), nullptr);
    EXPECT_EQ(car->GetComponent<engine::BoxCollider>(), nullptr);

    // The player's car is tagged and its driver waits switched off; an
    // opponent's drives.
    auto* driver = car->GetComponent<game::OpponentControl>();
    ASSERT_NE(driver, nullptr);
    EXPECT_GT(driver->sensorHeight, 0.3f);
    if (vehicle.player) {
      ++showroom;
      EXPECT_EQ(car->tag, "Player");
      EXPECT_EQ(body->gameObject()->tag, "Playerbody");
      EXPECT_FALSE(driver->enabled());
    } else {
      ++opponents;
      EXPECT_EQ(car->tag, "Untagged");
      EXPECT_TRUE(driver->enabled());
    }

    // Named places: the body, dashboard texts, lights, nitro and camera mounts.
    EXPECT_NE(car->GetComponentInChildren<engine::MeshRenderer>(true), nullptr);
    for (const char* text : {content::kSpeedTextName, content::kGearTextName}) {
      engine::Transform* t = car->transform()->Find(std::string("Dashboard/") + text);
      ASSERT_NE(t, nullptr) << text;
      EXPECT_NE(t->gameObject()->GetComponent<engine::TextMesh>(), nullptr) << text;
    }
    engine::Transform* lights = car->transform()->Find(content::kBrakeLightGroupName);
    ASSERT_NE(lights, nullptr);
    EXPECT_EQ(lights->childCount(), 2);
    if (auto* kit = car->GetComponent<kitcar::KitCarController>()) {
      EXPECT_EQ(kit->brakeLightGroup.get(), lights->gameObject());
      EXPECT_FALSE(lights->gameObject()->activeSelf()) << "shown only while braking";
      EXPECT_EQ(controller.speedUnitName(), "KPH");
    } else {
      EXPECT_EQ(lights->GetChild(0)->gameObject()->GetComponent<secondcar::CarLight>()->kind,
                secondcar::CarLight::Kind::Brake);
    }
    engine::Transform* nitro = car->transform()->Find(content::kNitroGroupName);
    ASSERT_NE(nitro, nullptr);
    EXPECT_GE(nitro->childCount(), 1);
    engine::Transform* mounts = car->transform()->Find(content::kCameraMountsName);
    ASSERT_NE(mounts, nullptr);
    EXPECT_GE(mounts->childCount(), 3);
  }
  EXPECT_EQ(showroom, 3);
  EXPECT_GE(opponents, 3);
  EXPECT_GE(secondCar, 1);
  EXPECT_EQ(content::ShowroomCarNames().size(), 3u);
  EXPECT_EQ(engine::Resources::TemplatePaths(content::kVehicleFolder).size(), content::Vehicles().size());
}

TEST_F(VehicleTemplatesTest, ACopyInARaceKeepsItsPartsToItself) {
  GameObject* copy = nullptr;
  engine::SceneManager::Register("CopyTest", [&](engine::Scene&) {
    copy = engine::Instantiate(engine::Resources::Load("PlayerVehicles/Falcon"));
  });
  ASSERT_TRUE(runtime.LoadSceneNow("CopyTest"));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name, "Falcon(Clone)");
  auto* kit = copy->GetComponent<kitcar::KitCarController>();
  ASSERT_NE(kit, nullptr);
  EXPECT_EQ(kit->brakeLightGroup.get(), copy->transform()->Find(content::kBrakeLightGroupName)->gameObject());
  // The progress marker is the copy's own, handed to its statistics.
  auto* tracker = copy->GetComponent<game::ProgressTracker>();
  ASSERT_NE(tracker->target.get(), nullptr);
  EXPECT_EQ(copy->GetComponent<game::Statistics>()->target.get(), tracker->target.get());
}

TEST_F(VehicleTemplatesTest, RacerNamesGiveEnoughDifferentNamesOnePerLine) {
  const auto names = engine::Resources::LoadText("RacerNames");
  ASSERT_TRUE(names.has_value());
  std::istringstream lines(names->text);
  std::set<std::string> distinct;
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    EXPECT_FALSE(line.empty());
    EXPECT_EQ(line.find_first_of("\r\t"), std::string::npos);
    distinct.insert(line);
  }
  EXPECT_GE(count, 20);
  EXPECT_EQ(int(distinct.size()), count);
}

}  // namespace
