// The showroom stage: one hidden model per car that draws exactly what the
// race car draws and nothing more, standing on the turning turntable; the
// orbit camera on its pivot; the drag surface under the buttons.
#include "content/scenes/showroom_stage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "content/content.h"
#include "content/vehicles/lamp_glow.h"
#include "content/vehicles/vehicle_catalog.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input_backend.h"
#include "engine/prefs/prefs.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_system.h"
#include "src/menus/garage_orbit.h"
#include "tests/support/engine_fixture.h"

namespace {

using content::ShowroomStage;
using engine::GameObject;

// A fixed step makes angles a matter of simulated time: 60 frames of it are one second.
constexpr double kFrame = 1.0 / 60.0;

class ShowroomStageTest : public testsupport::EngineTest {
 protected:
  // The preferences, input and event system are shared by the whole process, so each test starts
  // them afresh. The empty in-memory store also means no saved camera distance can reach the
  // orbit.
  void SetUp() override {
    content::RegisterAll();
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
    engine::Input::Reset();
    engine::EventSystem::Reset();
    runtime.AddSystem(&input);
    runtime.AddSystem(&ui);
  }
  // Both systems are members of this fixture and are destroyed before the base that holds the
  // runtime, so they are taken out of it first, in the reverse of the order they were added.
  void TearDown() override {
    runtime.RemoveSystem(&ui);
    runtime.RemoveSystem(&input);
  }

  // The stage in a scene of its own, with a canvas for its drag surface;
  // `onTop` adds more interface after it.
  void Build(std::vector<std::string> names, bool withCanvas = true) {
    // The scene function takes its own copy of the names because it is registered rather than run
    // here. It fills `canvas` and `stage`, which are usable only once the load below has
    // succeeded.
    engine::SceneManager::Register("StageTest", [this, names, withCanvas](engine::Scene& scene) {
      canvas = withCanvas ? engine::UiFactory::CreateCanvas("Canvas")->gameObject() : nullptr;
      stage = content::BuildShowroomStage(scene, names, canvas);
    });
    ASSERT_TRUE(runtime.LoadSceneNow("StageTest"));
  }
  game::garageOrbit1* orbit() const { return stage.camera->GetComponent<game::garageOrbit1>(); }
  // Gathers meshes by address, so two objects match only if they share the same mesh assets. Being
  // a set, it counts a tyre used on four wheels once; it tells which meshes are drawn, not how
  // many times.
  static std::set<const engine::Mesh*> DrawnMeshes(const GameObject* root, bool skipLamps) {
    std::set<const engine::Mesh*> meshes;
    for (auto* r : root->GetComponentsInChildren<engine::MeshRenderer>(true)) {
      // The search includes inactive objects, since showroom models start hidden, so a renderer is
      // ruled out only by its own switch or, when asked, by being a lamp's glow.
      if (!r->enabled() || (skipLamps && r->GetComponent<content::LampGlow>())) continue;
      if (auto* f = r->GetComponent<engine::MeshFilter>()) meshes.insert(f->sharedMesh.get());
    }
    return meshes;
  }

  engine::InputSystem input;
  engine::UiSystem ui;
  GameObject* canvas = nullptr;
  ShowroomStage stage;
};

TEST_F(ShowroomStageTest, EachCarIsAHiddenModelThatDrawsWhatTheRaceCarDrawsAndDoesNothingElse) {
  const auto names = content::ShowroomCarNames();
  ASSERT_EQ(names, (std::vector<std::string>{"Comet", "Falcon", "Viper"}));
  Build(names);
  ASSERT_EQ(stage.cars.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    GameObject* car = stage.cars[i];
    EXPECT_EQ(car->name, names[i]);
    EXPECT_FALSE(car->activeSelf());
    // Nothing that looks for the player's car finds a showroom model.
    EXPECT_NE(car->tag, "Player");
    // Transforms, meshes and their renderers only: no body, wheel colliders,
    // controller, racer, driver, sound or particles.
    for (auto* c : car->GetComponentsInChildren<engine::Component>(true))
      EXPECT_TRUE(dynamic_cast<engine::Transform*>(c) || dynamic_cast<engine::MeshFilter*>(c) ||
                  dynamic_cast<engine::MeshRenderer*>(c))
          << c->name() << " carries " << typeid(*c).name();
    // The same body, tyres, lamps and shadow as the race car.
    const GameObject* original = engine::Resources::Load(content::kVehicleFolder + names[i]);
    // Glows are skipped on the race car alone: one left on the showroom model would appear as an
    // extra mesh and fail the comparison.
    EXPECT_EQ(DrawnMeshes(car, false), DrawnMeshes(original, true));
    // Wheels where the race car's rest.
    for (const char* wheel : {"WheelFL", "WheelRR"}) {
      // The tyre's offset in its wheel and the wheel's own offset are both compared, as either
      // could shift the tyre.
      const engine::Transform* a = car->transform()->Find(std::string(wheel) + "/Tyre");
      const engine::Transform* b = original->transform()->Find(std::string(wheel) + "/Tyre");
      ASSERT_TRUE(a && b) << wheel;
      EXPECT_EQ(a->localPosition(), b->localPosition());
      EXPECT_EQ(a->parent()->localPosition(), b->parent()->localPosition());
    }
  }
}

TEST_F(ShowroomStageTest, AShownCarStandsOnTheTurntableWhichTurnsItSlowly) {
  Build(content::ShowroomCarNames());
  for (GameObject* car : stage.cars) {
    SCOPED_TRACE(car->name);
    car->SetActive(true);
    RunFrames(1, kFrame);
    // Starts far above any car, so a model with no visible renderer fails the height check instead
    // of passing it.
    float lowest = 1e9f;
    for (auto* r : car->GetComponentsInChildren<engine::MeshRenderer>())
      lowest = std::min(lowest, r->bounds().min().y);
    // The turntable's top is 0.16 m up; the tyres touch it.
    EXPECT_NEAR(lowest, 0.16f, 0.02f);
    const engine::Vector3 nose = car->transform()->forward();
    // One second of turning, so the limits below amount to 3 to 12 degrees a second. The angle has
    // no sign; either direction passes.
    RunFrames(60, kFrame);
    const float turned = engine::Vector3::Angle(nose, car->transform()->forward());
    EXPECT_GT(turned, 3.0f);
    EXPECT_LT(turned, 12.0f);
    car->SetActive(false);
  }
}

TEST_F(ShowroomStageTest, AMissingCarLeavesAnEmptyStandInItsPlaceAndSaysSo) {
  // Has to exist before the stage is built, because the message is logged during the build.
  engine::LogCapture log;
  // The unknown name sits in the middle to show that later cars keep their index: Viper must still
  // be at 2.
  Build({"Comet", "Hovercraft", "Viper"});
  ASSERT_EQ(stage.cars.size(), 3u);
  EXPECT_TRUE(log.Contains("The showroom car Hovercraft is missing"));
  EXPECT_EQ(stage.cars[1]->name, "Hovercraft");
  EXPECT_FALSE(stage.cars[1]->activeSelf());
  EXPECT_TRUE(DrawnMeshes(stage.cars[1], false).empty());
  EXPECT_FALSE(DrawnMeshes(stage.cars[2], false).empty());
}

TEST_F(ShowroomStageTest, TheCameraOrbitsThePivotAtThirteenMetresWithoutAStoredDistance) {
  Build(content::ShowroomCarNames(), false);
  ASSERT_NE(stage.camera, nullptr);
  EXPECT_EQ(stage.camera->transform()->parent()->gameObject()->name, "CameraPivot");
  ASSERT_NE(orbit(), nullptr);
  EXPECT_TRUE(orbit()->target);
  EXPECT_TRUE(orbit()->touchZoom);
  RunFrames(60, kFrame);
  // The camera is a child of the pivot, so the length of its local position is its distance from
  // it. A second of frames lets the orbit place it first.
  EXPECT_NEAR(stage.camera->transform()->localPosition().magnitude(), 13.0f, 0.01f);
}

TEST_F(ShowroomStageTest, DraggingTheSurfaceTurnsTheCameraButAButtonOnTopStillTakesItsClick) {
  Build(content::ShowroomCarNames());
  ASSERT_GE(canvas->transform()->childCount(), 1);
  // First child of the canvas means drawn first, so whatever is added later lies over it and gets
  // the pointer before it.
  GameObject* surface = canvas->transform()->GetChild(0)->gameObject();
  EXPECT_EQ(surface->name, "DragSurface");
  // A button added later, in the top-left corner.
  engine::Button* button =
      engine::UiFactory::CreateButton(canvas->transform(), "Later", "Later", {200, 100});
  auto* rt = button->GetComponent<engine::RectTransform>();
  // Anchor and pivot both at the top-left corner, so the button reaches 200 to the right and 100
  // down from there.
  rt->SetAnchors({0, 1}, {0, 1});
  rt->pivot = {0, 1};
  rt->anchoredPosition = {0, 0};
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  RunFrames(2, kFrame);

  auto& in = *engine::Input::scriptedBackend();
  in.SetMousePosition({640, 360});
  in.PressMouseButton(0);
  RunFrames(1, kFrame);
  // Ten moves of 8 pixels, from x = 640 to 720, each with its own frame so the drag is seen as
  // motion and not as one jump.
  for (int i = 1; i <= 10; ++i) {
    in.SetMousePosition({640.0f + 8.0f * float(i), 360});
    RunFrames(1, kFrame);
  }
  EXPECT_TRUE(orbit()->Drag);
  EXPECT_GT(orbit()->spinX(), 0.0f);
  in.ReleaseMouseButton(0);
  RunFrames(1, kFrame);
  EXPECT_FALSE(orbit()->Drag);
  // Dragging right gives a positive spin but lowers the camera's angle, hence the negative limit.
  EXPECT_LT(orbit()->rotationY(), -5.0f);

  // A click on the button is the button's, not a drag.
  const float angle = orbit()->rotationY();
  // Spin left over from the drag could go on turning the camera and hide whether the click moved
  // it.
  orbit()->SetSpin(0, 0);
  // Y counts upward, so this point is near the top-left corner, on the button.
  in.SetMousePosition({40, 690});
  in.PressMouseButton(0);
  RunFrames(1, kFrame);
  in.ReleaseMouseButton(0);
  RunFrames(1, kFrame);
  EXPECT_EQ(clicks, 1);
  EXPECT_NEAR(orbit()->rotationY(), angle, 1e-3f);
}

}  // namespace
