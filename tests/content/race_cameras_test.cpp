// The race scenes' cameras: the manager with its four cameras, the track's
// camera points under it, the minimap's corner, and a chase view that moves
// as smoothly as the drawn car at 30 frames a second in a real race.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "content/content.h"
#include "content/tracks/track_builder.h"
#include "content/tracks/track_catalog.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "src/cameras/camera_manager.h"
#include "src/cameras/cinematic_camera.h"
#include "src/cameras/minimap_camera.h"
#include "src/cameras/orbit_around_camera.h"
#include "src/cameras/player_camera.h"
#include "src/race/race_manager.h"
#include "src/race/statistics.h"
#include "src/race_ui/racer_pointer.h"
#include "tests/content/race_scene_fixture.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;

using RaceCamerasTest = testsupport::RaceSceneFixture;

TEST_F(RaceCamerasTest, EveryRaceSceneHasTheFourCamerasUnderOneManager) {
  for (const content::TrackDefinition& track : content::Tracks()) {
    SCOPED_TRACE(track.scene);
    ASSERT_TRUE(runtime.LoadSceneNow(track.scene));
    RunFrames(2, 1.0 / 60.0);
    game::CameraManager* manager = game::CameraManager::instance.get();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->startingGridCamera && manager->playerCamera && manager->cinematicCamera &&
                manager->minimapCamera);
    EXPECT_EQ(manager->cameras().size(), 3u);
    // The countdown has begun: the player camera is the one drawing, and the
    // scene's one listener rides on it.
    EXPECT_TRUE(manager->playerCamera->enabled());
    EXPECT_FALSE(manager->startingGridCamera->enabled());
    EXPECT_FALSE(manager->cinematicCamera->enabled());
    EXPECT_EQ(engine::Camera::main(), manager->playerCamera.get());
    ASSERT_EQ(engine::FindObjectsOfType<engine::AudioListener>().size(), 1u);
    EXPECT_EQ(manager->listener()->transform()->parent(), manager->playerCamera->transform());
    ASSERT_NE(manager->playerCamera->GetComponent<game::PlayerCamera>(), nullptr);
    EXPECT_GE(manager->playerCamera->GetComponent<game::PlayerCamera>()->mountPoints().size(), 2u);
    // The cinematic camera cuts between the track's camera points.
    auto* cut = manager->cinematicCamera->GetComponent<game::CinematicCamera>();
    ASSERT_NE(cut, nullptr);
    GameObject* points = GameObject::Find("CameraManager/CameraPoints");
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(cut->cameraPositions.size(), size_t(points->transform()->childCount()));
    EXPECT_FALSE(cut->cameraPositions.empty());
    // The grid is seen from the front: the pole car faces the grid camera.
    GameObject* player = GameObject::FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    const Vector3 toGridCamera = manager->startingGridCamera->transform()->position() - player->transform()->position();
    EXPECT_GT(Vector3::Dot(player->transform()->forward(), toGridCamera), 0.0f);
    EXPECT_LT(Vector3::Dot(manager->startingGridCamera->transform()->forward(), player->transform()->forward()), 0.0f);
    // The minimap draws the road but not the scenery around, nor the cars
    // themselves (it shows them by their marks, on a layer of its own that
    // the race's views leave out).
    const int scenery = engine::LayerMask::NameToLayer("Scenery");
    ASSERT_GE(scenery, 0);
    GameObject* trees = GameObject::Find("Scenery");
    ASSERT_NE(trees, nullptr);
    EXPECT_EQ(trees->layer(), scenery);
    const std::uint32_t map = manager->minimapCamera->cullingMask;
    EXPECT_EQ(map & (1u << scenery), 0u);
    EXPECT_EQ(map & (1u << player->layer()), 0u);
    EXPECT_NE(map & (1u << engine::LayerMask::NameToLayer("Track")), 0u);
    const int marks = content::MinimapLayer();
    EXPECT_NE(map & (1u << marks), 0u);
    for (engine::Camera* view : {manager->startingGridCamera.get(), manager->playerCamera.get(),
                                 manager->cinematicCamera.get()})
      EXPECT_EQ(view->cullingMask & (1u << marks), 0u) << view->gameObject()->name;
  }
}

TEST_F(RaceCamerasTest, BehindTheResultsThePlayerCameraCirclesTheCarAndTheReplayGetsTheChaseViewBack) {
  ASSERT_TRUE(runtime.LoadSceneNow("HarbourOval"));
  RunFrames(60, 1.0 / 60.0);
  game::CameraManager* manager = game::CameraManager::instance.get();
  game::RaceManager* race = game::RaceManager::instance.get();
  ASSERT_TRUE(manager && race);
  engine::Camera* camera = manager->playerCamera.get();
  auto* orbit = camera->GetComponent<game::OrbitAroundCamera>();
  auto* chase = camera->GetComponent<game::PlayerCamera>();
  ASSERT_TRUE(orbit && chase);
  GameObject* player = GameObject::FindWithTag("Player");
  ASSERT_NE(player, nullptr);
  const auto circling = [&] {
    const Vector3 offset = camera->transform()->position() - player->transform()->position();
    return orbit->enabled() && !chase->enabled() && std::abs(std::hypot(offset.x, offset.z) - 7.0f) < 0.2f &&
           std::abs(offset.y - 1.0f) < 0.2f;
  };
  EXPECT_FALSE(orbit->enabled()) << "racing: the chase view";
  EXPECT_TRUE(chase->enabled());

  // The states the results can be in or lead to, in a player's order.
  struct Step {
    game::RaceState state;
    bool orbits;
  } steps[] = {{game::RaceState::Complete, true},
               {game::RaceState::Paused, true},
               {game::RaceState::Complete, true},
               {game::RaceState::Replay, false},
               {game::RaceState::Complete, true}};
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(game::RaceStateName(step.state)));
    race->SwitchRaceState(step.state);
    RunFrames(10, 1.0 / 60.0);
    EXPECT_EQ(circling(), step.orbits);
    EXPECT_EQ(chase->enabled(), !step.orbits);
    EXPECT_EQ(manager->cameras().size(), 3u) << "no camera of its own";
    EXPECT_FALSE(manager->minimapCamera->enabled());
  }
  // It goes on turning from where it was.
  const float before = orbit->angle();
  RunFrames(60, 1.0 / 60.0);
  EXPECT_NEAR(orbit->angle() - before, 5.0f, 0.5f);
}

TEST_F(RaceCamerasTest, TheMinimapIsASquareInTheBottomLeftCornerOnAnyScreen) {
  ASSERT_TRUE(runtime.LoadSceneNow(content::Tracks().front().scene));
  game::CameraManager* manager = game::CameraManager::instance.get();
  ASSERT_NE(manager, nullptr);
  auto* minimap = manager->minimapCamera->GetComponent<game::MinimapCamera>();
  ASSERT_NE(minimap, nullptr);
  EXPECT_TRUE(manager->minimapCamera->orthographic);
  EXPECT_GT(manager->minimapCamera->depth, manager->playerCamera->depth) << "drawn over the race";
  const engine::Rect wide = minimap->ViewportFor(1920, 1080);
  EXPECT_NEAR(wide.x, 0.015f, 1e-4f);
  EXPECT_NEAR(wide.y, 0.03f, 1e-4f);
  EXPECT_NEAR(wide.width, 0.169f, 1e-3f);
  EXPECT_NEAR(wide.height, 0.30f, 1e-4f);
  struct Screen {
    int w, h;
  };
  for (const Screen s : {Screen{1920, 1080}, Screen{960, 540}, Screen{1024, 768}, Screen{2400, 1080}, Screen{720, 1280}}) {
    const engine::Rect r = minimap->ViewportFor(s.w, s.h);
    EXPECT_NEAR(r.width * float(s.w), r.height * float(s.h), 0.5f) << s.w << "x" << s.h;
    EXPECT_NEAR(r.height, 0.30f, 1e-4f);
  }
}

// Every racer has a mark on the minimap's layer, in its paint: its pointer,
// flying level over the car as it drives and turning with it, gone when the
// racer goes. The player's mark has a rim of its own.
TEST_F(RaceCamerasTest, EveryRacerIsMarkedOnTheMinimapWhereItIsDrawn) {
  ASSERT_TRUE(runtime.LoadSceneNow("OldTown"));
  RunFrames(1, 1.0 / 60.0);
  GameObject::FindWithTag("Player")->GetComponent<game::Statistics>()->AIMode();
  RunFrames(60 * 9, 1.0 / 60.0);  // the countdown and away into the first bends
  const auto racers = engine::FindObjectsOfType<game::Statistics>();
  ASSERT_GE(racers.size(), 2u);
  const auto pointers = engine::FindObjectsOfType<game::RacerPointer>();
  ASSERT_EQ(pointers.size(), racers.size()) << "one mark per racer";
  for (game::RacerPointer* pointer : pointers) {
    ASSERT_TRUE(pointer->target);
    GameObject* racer = pointer->target->gameObject();
    SCOPED_TRACE(racer->name);
    engine::Transform* markAt = pointer->transform()->Find("Mark");
    ASSERT_NE(markAt, nullptr);
    GameObject* mark = markAt->gameObject();
    EXPECT_EQ(mark->layer(), content::MinimapLayer());
    EXPECT_EQ(pointer->transform()->Find("Rim") != nullptr, racer->CompareTag("Player"));
    engine::Transform* car = racer->transform();
    Vector3 apart = mark->transform()->position() - car->drawnPosition();
    EXPECT_GT(apart.y, 10.0f) << "high over the car";
    apart.y = 0;
    EXPECT_LT(apart.magnitude(), 1.0f);
    Vector3 ahead = car->drawnRotation() * Vector3::forward;
    ahead.y = 0;
    EXPECT_GT(Vector3::Dot(mark->transform()->forward(), ahead.normalized()), 0.99f);
    // A mark after the vehicle's shape (drawn larger, to read on the map),
    // longer than wide, in the paint's colour.
    const Vector3 size = mark->transform()->lossyScale();
    EXPECT_GT(size.z, size.x);
    EXPECT_GT(size.x, 0.3f);
    EXPECT_LT(size.z, 12.0f);
    auto* paint = mark->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(paint, nullptr);
    ASSERT_EQ(paint->sharedMaterials.size(), 1u);
    bool painted = false;
    for (auto* r : racer->GetComponentsInChildren<engine::MeshRenderer>(true))
      painted = painted || (!r->sharedMaterials.empty() && r->sharedMaterials[0] &&
                            r->sharedMaterials[0]->color() == paint->sharedMaterials[0]->color());
    EXPECT_TRUE(painted);
    EXPECT_NE(paint->sharedMaterials[0]->color(), engine::Color(0, 0, 0)) << "not the car's shadow";
  }
  // The marks are for the minimap alone.
  game::CameraManager* manager = game::CameraManager::instance.get();
  for (engine::Camera* view : {manager->startingGridCamera.get(), manager->playerCamera.get(),
                               manager->cinematicCamera.get()})
    EXPECT_EQ(view->cullingMask & (1u << content::MinimapLayer()), 0u) << view->gameObject()->name;
  // A racer taken out of the scene takes its mark with it.
  engine::Destroy(racers.back()->gameObject());
  RunFrames(2, 1.0 / 60.0);
  EXPECT_EQ(engine::FindObjectsOfType<game::RacerPointer>().size(), racers.size() - 1);
}

// The minimap follows the player from above, turned so that the car points
// up the map, its centre ahead of the car.
TEST_F(RaceCamerasTest, TheMinimapFollowsThePlayerWithTheCarPointingUp) {
  ASSERT_TRUE(runtime.LoadSceneNow("OldTown"));
  RunFrames(1, 1.0 / 60.0);
  GameObject* player = GameObject::FindWithTag("Player");
  player->GetComponent<game::Statistics>()->AIMode();
  RunFrames(60 * 9, 1.0 / 60.0);
  engine::Camera* minimap = game::CameraManager::instance->minimapCamera.get();
  const engine::Transform* car = player->transform();
  Vector3 ahead = car->drawnRotation() * Vector3::forward;
  ahead.y = 0;
  ahead = ahead.normalized();
  const engine::Transform* view = minimap->transform();
  EXPECT_GT(Vector3::Dot(view->forward(), Vector3::down), 0.999f) << "straight down";
  EXPECT_GT(Vector3::Dot(view->up(), ahead), 0.99f) << "the car points up the map";
  Vector3 offset = view->position() - car->drawnPosition();
  EXPECT_GT(offset.y, 100.0f);
  offset.y = 0;
  EXPECT_GT(Vector3::Dot(offset, ahead), 20.0f) << "the map looks ahead of the car";
  EXPECT_LT((offset - ahead * Vector3::Dot(offset, ahead)).magnitude(), 0.5f);
}

// At 30 frames a second the physics runs one or two steps a frame; the chase
// view follows the car where it is drawn, so both move on evenly.
TEST_F(RaceCamerasTest, AtThirtyFramesASecondTheChaseViewAndTheCarMoveOnEvenly) {
  ASSERT_TRUE(runtime.LoadSceneNow("HarbourOval"));
  RunFrames(1, 1.0 / 30.0);
  GameObject* car = GameObject::FindWithTag("Player");
  ASSERT_NE(car, nullptr);
  car->GetComponent<game::Statistics>()->AIMode();
  RunFrames(30 * 10, 1.0 / 30.0);  // countdown, start, away down the straight
  engine::Transform* camera = game::CameraManager::instance->playerCamera->transform();
  std::vector<Vector3> cameraAt, drawnAt, steppedAt;
  for (int i = 0; i < 30; ++i) {
    RunFrames(1, 1.0 / 30.0);
    cameraAt.push_back(camera->position());
    drawnAt.push_back(car->transform()->drawnPosition());
    steppedAt.push_back(car->transform()->position());
  }
  float cameraJerk = 0, drawnJerk = 0, steppedJerk = 0, travelled = 0;
  for (size_t i = 2; i < cameraAt.size(); ++i) {
    const auto jerk = [i](const std::vector<Vector3>& p) {
      return ((p[i] - p[i - 1]) - (p[i - 1] - p[i - 2])).magnitude();
    };
    cameraJerk = std::max(cameraJerk, jerk(cameraAt));
    drawnJerk = std::max(drawnJerk, jerk(drawnAt));
    steppedJerk = std::max(steppedJerk, jerk(steppedAt));
    travelled += (drawnAt[i] - drawnAt[i - 1]).magnitude();
  }
  ASSERT_GT(travelled, 10.0f) << "the car is under way";
  EXPECT_LT(drawnJerk, 0.08f);
  EXPECT_LT(cameraJerk, 0.08f);
  EXPECT_GT(steppedJerk, 0.2f) << "the physics poses themselves come one or two steps a frame";
}

}  // namespace
