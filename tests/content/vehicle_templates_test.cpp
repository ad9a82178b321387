// The vehicle templates under "PlayerVehicles/": the showroom cars and the
// opponents each carry what the race, the HUD and the cameras look for, and a
// copy in a live scene keeps its references inside itself.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "src/vehicles/motorbike_controller.h"
#include "src/vehicles/vehicle_controller.h"
#include "src/cameras/child_camera_position.h"
#include "engine/render/particle_system.h"
#include "engine/audio/audio_source.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::GameObject;

// Each test runs on a fresh fixture built on the shared engine one. The tests work in two ways:
// some load a template by path and inspect it directly, while the two copy tests instantiate one
// from inside a scene they register and then load.
class VehicleTemplatesTest : public testsupport::EngineTest {
 protected:
  // Content is registered before each test body, so the catalog and the resource paths are in
  // place by the time a test asks for them.
  void SetUp() override { content::RegisterAll(); }
};

// Walks the catalog and inspects the loaded template itself rather than a copy, which is why the
// object's name must equal the catalog name with no "(Clone)" suffix.
TEST_F(VehicleTemplatesTest, EveryVehicleCarriesWhatTheRaceNeeds) {
  // Tallied inside the loop and checked after it, so a catalog that has lost a whole kind of
  // vehicle fails even when each remaining vehicle passes.
  int showroom = 0, opponents = 0, secondCar = 0, motorbikes = 0;
  for (const content::VehicleDefinition& vehicle : content::Vehicles()) {
    // Adds the vehicle's name to failure messages from this pass of the loop, which otherwise
    // would not tell which template broke.
    SCOPED_TRACE(vehicle.name);
    GameObject* car = engine::Resources::Load(std::string(content::kVehicleFolder) + vehicle.name);
    // An ASSERT leaves the whole test, not just this pass: the lines below dereference the
    // pointer, and the remaining vehicles and the totals go unchecked.
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->name, vehicle.name);

    auto* stats = car->GetComponent<game::Statistics>();
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->racerDetails.vehicleName, vehicle.name);
    EXPECT_NE(car->GetComponent<game::ProgressTracker>(), nullptr);
    EXPECT_NE(car->GetComponent<engine::Rigidbody>(), nullptr);
    const bool bike = vehicle.kind == content::VehicleKind::Motorbike;
    EXPECT_EQ(car->GetComponentsInChildren<engine::WheelCollider>(true).size(), bike ? 2u : 4u);
    const game::VehicleController controller = game::VehicleController::Find(car);
    ASSERT_TRUE(controller);
    // A comparison adds 0 or 1, so these two lines count without a branch.
    secondCar += controller.kind() == game::ControllerKind::SecondCar;
    motorbikes += controller.kind() == game::ControllerKind::Motorbike;
    // Comparing two booleans checks both directions: a bike with a car's controller fails, and so
    // does a car with a bike's.
    EXPECT_EQ(controller.kind() == game::ControllerKind::Motorbike, bike);

    // The body collider is a child, so that a change of layer reaches it.
    engine::Transform* body = car->transform()->Find("Body");
    ASSERT_NE(body, nullptr);
    EXPECT_NE(body->gameObject()->GetComponent<engine::BoxCollider>(), nullptr);
    // The root must have no box of its own, so adding one there fails even if the "Body" child is
    // correct.
    EXPECT_EQ(car->GetComponent<engine::BoxCollider>(), nullptr);

    // The player's car is tagged and its driver waits switched off; an
    // opponent's drives.
    auto* driver = car->GetComponent<game::OpponentControl>();
    ASSERT_NE(driver, nullptr);
    EXPECT_GT(driver->sensorHeight, 0.3f);
    if (vehicle.player) {
      // Counts only player vehicles that are also sold. Arrow is a player vehicle outside the
      // showroom list, so it adds nothing here.
      showroom += vehicle.showroom;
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
    // The bike's lights and flames ride on its leaning chassis (see below).
    if (bike) continue;
    engine::Transform* lights = car->transform()->Find(content::kBrakeLightGroupName);
    ASSERT_NE(lights, nullptr);
    EXPECT_EQ(lights->childCount(), 2);
    // The two car controllers show braking differently. A kit car refers to the whole group, which
    // starts inactive; the other branch expects a light component of the brake kind on the group's
    // first child.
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
  // Exact for showroom cars and motorbikes, a minimum for opponents and second-car vehicles: a new
  // opponent car passes, while a new showroom car means changing this number and the name list
  // below.
  EXPECT_EQ(showroom, 3);
  EXPECT_GE(opponents, 3);
  EXPECT_GE(secondCar, 1);
  EXPECT_EQ(motorbikes, 2) << "the player's and the opponents'";
  // Vector equality also compares order, so the same three names in another sequence fail.
  EXPECT_EQ(content::ShowroomCarNames(), (std::vector<std::string>{"Comet", "Falcon", "Viper"}));
  // The loop shows that each catalog entry has a template; this covers the reverse. A template
  // registered without a catalog entry makes the left side one larger.
  EXPECT_EQ(engine::Resources::TemplatePaths(content::kVehicleFolder).size(), content::Vehicles().size());
}

TEST_F(VehicleTemplatesTest, ACopyInARaceKeepsItsPartsToItself) {
  GameObject* copy = nullptr;
  // The copy is made while the scene loads, so it belongs to a live scene. The pointer is captured
  // by reference to carry the result out to the test.
  engine::SceneManager::Register("CopyTest", [&](engine::Scene&) {
    copy = engine::Instantiate(engine::Resources::Load("PlayerVehicles/Falcon"));
  });
  ASSERT_TRUE(runtime.LoadSceneNow("CopyTest"));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name, "Falcon(Clone)");
  auto* kit = copy->GetComponent<kitcar::KitCarController>();
  ASSERT_NE(kit, nullptr);
  // Compared with the group found under the copy, because a reference still pointing into the
  // template would be non-null too and pass a weaker check.
  EXPECT_EQ(kit->brakeLightGroup.get(), copy->transform()->Find(content::kBrakeLightGroupName)->gameObject());
  // The progress marker is the copy's own, handed to its statistics.
  auto* tracker = copy->GetComponent<game::ProgressTracker>();
  // Must come before the equality below, which two null targets would also satisfy.
  ASSERT_NE(tracker->target.get(), nullptr);
  EXPECT_EQ(copy->GetComponent<game::Statistics>()->target.get(), tracker->target.get());
}

TEST_F(VehicleTemplatesTest, TheMotorbikeIsDrivenByThePlayerAndRacedByTheOpponentsButNotSold) {
  // Compares std::string with a C string, so it matches by text, and exactly: case and length
  // count.
  const auto has = [](const std::vector<std::string>& names, const char* name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  EXPECT_TRUE(has(content::PlayerVehicleNames(), "Arrow"));
  EXPECT_FALSE(has(content::ShowroomCarNames(), "Arrow"));
  EXPECT_FALSE(has(content::OpponentCarNames(), "Arrow"));
  EXPECT_TRUE(has(content::OpponentCarNames(), "Razor"));
  EXPECT_FALSE(has(content::PlayerVehicleNames(), "Razor"));
  // The default grid (five opponents) draws every opponent once, the bike included.
  EXPECT_LE(content::OpponentCarNames().size(), 5u);
}

TEST_F(VehicleTemplatesTest, TheMotorbikeTemplateHasItsPartsWiredToItsController) {
  for (const char* name : {"Arrow", "Razor"}) {
    SCOPED_TRACE(name);
    GameObject* bike = engine::Resources::Load(std::string(content::kVehicleFolder) + name);
    ASSERT_NE(bike, nullptr);
    auto* c = bike->GetComponent<game::Motorbike_Controller>();
    ASSERT_NE(c, nullptr);
    // Wrapping the literal in std::string makes this a comparison of text, even if the getter
    // returns a character pointer.
    EXPECT_EQ(c->SpeedUnitName(), std::string("KPH"));
    const auto wheels = bike->GetComponentsInChildren<engine::WheelCollider>(true);
    ASSERT_EQ(wheels.size(), 2u);
    // Relies on the search returning the front wheel first, so reordering the wheels in the
    // template breaks these two checks.
    EXPECT_EQ(c->frontWheelCollider.get(), wheels[0]);
    EXPECT_EQ(c->rearWheelCollider.get(), wheels[1]);
    // Front means the larger local z. This catches wheels that are wired consistently but placed
    // the wrong way round.
    EXPECT_GT(wheels[0]->transform()->localPosition().z, wheels[1]->transform()->localPosition().z);
    // The collider hangs from the root and not from the chassis, so leaning the chassis does not
    // tilt it.
    EXPECT_EQ(wheels[0]->transform()->parent(), bike->transform()) << "the wheels stay upright";

    // What leans: the chassis with the body, both wheel models, the bars,
    // the brake light and the nitro flames.
    engine::GameObject* chassis = c->chassis.get();
    ASSERT_NE(chassis, nullptr);
    EXPECT_EQ(chassis->transform()->parent(), bike->transform());
    // Tested with IsChildOf rather than by comparing parents, so a part may sit deeper in the
    // chassis hierarchy.
    for (engine::GameObject* part : {c->frontWheelTransform.get(), c->rearWheelTransform.get(), c->handlebars.get(),
                                     c->brakelightGroup.get(), c->nitroGroup.get()}) {
      ASSERT_NE(part, nullptr);
      EXPECT_TRUE(part->transform()->IsChildOf(chassis->transform())) << part->name;
    }
    EXPECT_NE(c->frontWheelTransform->GetComponent<engine::MeshRenderer>(), nullptr);
    EXPECT_NE(c->handlebars->GetComponent<engine::MeshRenderer>(), nullptr);
    EXPECT_GE(chassis->GetComponentsInChildren<engine::MeshRenderer>(true).size(), 5u);
    EXPECT_EQ(c->brakelightGroup->transform()->name(), content::kBrakeLightGroupName);
    EXPECT_GE(c->brakelightGroup->transform()->childCount(), 1);
    // Asserted, not just expected, because the next line takes the first child.
    ASSERT_GE(c->nitroGroup->transform()->childCount(), 1);
    auto* flame = c->nitroGroup->transform()->GetChild(0)->gameObject()->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(flame, nullptr);
    EXPECT_EQ(flame->material->shader()->name(), "Particles/Additive");

    // Sounds: the engine and nitro loops and a crash clip.
    ASSERT_NE(c->engineAudioSource.get(), nullptr);
    ASSERT_NE(c->nitroAudioSource.get(), nullptr);
    // Two separate sources are needed for the engine and nitro loops to sound together, each with
    // its own clip and settings.
    EXPECT_NE(c->engineAudioSource.get(), c->nitroAudioSource.get());
    EXPECT_NE(c->engineSound, nullptr);
    EXPECT_NE(c->nitroSound, nullptr);
    EXPECT_FALSE(c->crashSounds.empty());

    // The body collider, the camera mounts with the rider's view, the dashboard.
    engine::Transform* body = bike->transform()->Find("Body");
    ASSERT_NE(body, nullptr);
    EXPECT_NE(body->gameObject()->GetComponent<engine::BoxCollider>(), nullptr);
    engine::Transform* mounts = bike->transform()->Find(content::kCameraMountsName);
    ASSERT_NE(mounts, nullptr);
    engine::Transform* cockpit = mounts->Find("Cockpit");
    ASSERT_NE(cockpit, nullptr);
    auto* view = cockpit->gameObject()->GetComponent<game::ChildCameraPosition>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->mode, game::PlayerCamera::CameraMode::FirstPerson);
    EXPECT_GE(mounts->childCount(), 3);
    for (const char* text : {content::kSpeedTextName, content::kGearTextName})
      EXPECT_NE(bike->transform()->Find(std::string("Dashboard/") + text), nullptr) << text;
  }
}

// The bike's counterpart of the Falcon copy test, checking by ancestry: a reference left pointing
// at the template's part would be non-null yet not lie under the copy.
TEST_F(VehicleTemplatesTest, ABikeCopyInARaceKeepsItsPartsToItself) {
  GameObject* copy = nullptr;
  engine::SceneManager::Register("BikeCopyTest", [&](engine::Scene&) {
    copy = engine::Instantiate(engine::Resources::Load("PlayerVehicles/Razor"));
  });
  ASSERT_TRUE(runtime.LoadSceneNow("BikeCopyTest"));
  ASSERT_NE(copy, nullptr);
  auto* c = copy->GetComponent<game::Motorbike_Controller>();
  ASSERT_NE(c, nullptr);
  for (engine::GameObject* part : {c->chassis.get(), c->handlebars.get(), c->brakelightGroup.get(), c->nitroGroup.get(),
                                   c->frontWheelTransform.get(), c->engineAudioSource->gameObject()})
    EXPECT_TRUE(part->transform()->IsChildOf(copy->transform())) << part->name;
  EXPECT_TRUE(c->frontWheelCollider->transform()->IsChildOf(copy->transform()));
  EXPECT_TRUE(c->rearWheelCollider->transform()->IsChildOf(copy->transform()));
}

TEST_F(VehicleTemplatesTest, RacerNamesGiveEnoughDifferentNamesOnePerLine) {
  const auto names = engine::Resources::LoadText("RacerNames");
  ASSERT_TRUE(names.has_value());
  // getline yields no extra empty line for a single newline at the end of the text, so that is
  // accepted, while a blank line between names fails the check below.
  std::istringstream lines(names->text);
  std::set<std::string> distinct;
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    EXPECT_FALSE(line.empty());
    // getline removes only the newline, so a file with Windows line endings would leave a carriage
    // return on the end of each name.
    EXPECT_EQ(line.find_first_of("\r\t"), std::string::npos);
    distinct.insert(line);
  }
  EXPECT_GE(count, 20);
  // The set drops repeats: twenty lines with one name used twice give 19 distinct names against a
  // count of 20, and fail.
  EXPECT_EQ(int(distinct.size()), count);
}

}  // namespace
