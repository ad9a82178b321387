// The cars' headlights in a race: every car carries them under the
// "CarLights" tag, they go dark a second and a half into the race, and the
// racing panel's two buttons switch every car's on and off together; a car
// copied into the scene later (as a replay or a ghost copy is) is left alone.
#include <gtest/gtest.h>

#include <string>

#include "content/scenes/race_lights.h"
#include "content/tracks/track_catalog.h"
#include "content/vehicles/head_lights.h"
#include "content/vehicles/vehicle_catalog.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"
#include "engine/ui/selectable.h"
#include "src/core/tags_and_layers.h"
#include "src/race/statistics.h"
#include "src/vehicles/light_manager.h"
#include "tests/content/race_scene_fixture.h"

namespace {

using engine::GameObject;

class RaceLightsTest : public testsupport::RaceSceneFixture {
 protected:
  static GameObject* HeadLightsOf(GameObject* car) {
    engine::Transform* t = car->transform()->Find(content::kHeadLightsName);
    return t ? t->gameObject() : nullptr;
  }
  static engine::Button* ButtonNamed(const char* name) {
    GameObject* o = GameObject::Find(name);
    return o ? o->GetComponent<engine::Button>() : nullptr;
  }
};

TEST_F(RaceLightsTest, EveryCarTemplateCarriesHeadLightsTaggedForTheSwitch) {
  for (const content::VehicleDefinition& v : content::Vehicles()) {
    if (v.kind != content::VehicleKind::Car) continue;
    SCOPED_TRACE(v.name);
    GameObject* car = engine::Resources::Load(std::string(content::kVehicleFolder) + v.name);
    ASSERT_NE(car, nullptr);
    GameObject* lights = HeadLightsOf(car);
    ASSERT_NE(lights, nullptr);
    EXPECT_EQ(lights->tag, game::tags::CarLights);
    EXPECT_TRUE(lights->activeSelf());
  }
}

TEST_F(RaceLightsTest, TheRacingPanelsButtonsSwitchEveryCarsHeadLightsCollectedAtTheStart) {
  ASSERT_TRUE(runtime.LoadSceneNow("HarbourOval"));
  RunFrames(3);
  std::vector<GameObject*> lights;
  for (game::Statistics* racer : engine::FindObjectsOfType<game::Statistics>())
    if (GameObject* l = HeadLightsOf(racer->gameObject())) lights.push_back(l);
  ASSERT_GE(lights.size(), 3u);
  for (GameObject* l : lights) EXPECT_TRUE(l->activeSelf());
  RunFrames(80);  // past 1.5 s
  for (GameObject* l : lights) EXPECT_FALSE(l->activeSelf()) << l->transform()->parent()->gameObject()->name;

  engine::Button* on = ButtonNamed(content::kLightsOnButtonName);
  engine::Button* off = ButtonNamed(content::kLightsOffButtonName);
  ASSERT_NE(on, nullptr);
  ASSERT_NE(off, nullptr);
  // A car that joins the scene after the collection.
  GameObject* late = engine::Instantiate(engine::Resources::Load(std::string(content::kVehicleFolder) + "Comet"));
  late->transform()->SetPosition({0, -200, 0});
  GameObject* lateLights = HeadLightsOf(late);
  lateLights->SetActive(false);
  RunFrames(1);

  on->onClick.Invoke();
  for (GameObject* l : lights) EXPECT_TRUE(l->activeSelf());
  EXPECT_FALSE(lateLights->activeSelf());
  RunFrames(5);
  off->onClick.Invoke();
  for (GameObject* l : lights) EXPECT_FALSE(l->activeSelf());
  lateLights->SetActive(true);
  off->onClick.Invoke();
  EXPECT_TRUE(lateLights->activeSelf());
}

}  // namespace
