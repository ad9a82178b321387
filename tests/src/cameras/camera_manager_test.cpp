// The camera manager: one camera enabled at a time with the listener on it,
// unassigned cameras ignored, one listener per scene, the minimap shown only
// while racing, and the replay's camera button.
#include <functional>

#include "engine/audio/audio_listener.h"
#include "engine/core/log.h"
#include "src/race/race_manager.h"
#include "tests/src/cameras/camera_fixture.h"

namespace {

using cameratest::CameraTest;
using cameratest::SceneOptions;
using game::CameraManager;

// Exercises the camera manager on the scene from the camera fixture. Build loads the scene at
// once, a first frame lets the manager set itself up, and the tests then call its activation
// methods or change the race state and compare the cameras' enabled flags. The audio listener is
// followed as well, since it is re-parented to whichever camera is switched on.
class CameraManagerTest : public CameraTest {};

TEST_F(CameraManagerTest, EachActivationEnablesOnlyItsCameraAndCarriesTheListenerThere) {
  Build();
  Frames(1);
  struct Case {
    const char* name;
    std::function<void()> activate;
    engine::Camera* expected;
  };
  // The camera pointers are copied when this array is made, so Build must have filled them in
  // already. Ending on the grid camera again shows that a camera switched off earlier can come
  // back.
  const Case cases[] = {
      {"grid", [&] { manager->ActivateStartingGridCamera(); }, grid},
      {"player", [&] { manager->ActivatePlayerCamera(); }, player},
      {"cinematic", [&] { manager->ActivateCinematicCamera(); }, cinematic},
      {"grid again", [&] { manager->ActivateStartingGridCamera(); }, grid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.activate();
    engine::Camera* on = c.expected;
    for (engine::Camera* camera : {grid, player, cinematic}) EXPECT_EQ(camera->enabled(), camera == on);
    engine::Transform* ears = manager->listener()->transform();
    // Parent plus a zero local pose is what makes the listener follow; a leftover offset from the
    // previous camera would fail the next two checks.
    EXPECT_EQ(ears->parent(), on->transform());
    EXPECT_EQ(ears->localPosition(), engine::Vector3::zero);
    EXPECT_EQ(ears->localRotation(), engine::Quaternion::identity);
    Frames(2);
    EXPECT_LT((ears->position() - on->transform()->position()).magnitude(), 1e-4f) << "it moves with the camera";
  }
  // The minimap is assigned too but is not among the three, as it is not part of the switching.
  EXPECT_EQ(manager->cameras().size(), 3u);
  EXPECT_EQ(CameraManager::instance.get(), manager);
}

TEST_F(CameraManagerTest, ActivatingACameraTheSceneDidNotAssignChangesNothing) {
  // The fixture still creates the cinematic camera, enabled; what is left out is the manager's
  // pointer to it.
  Build({.cinematic = false});
  Frames(1);
  manager->ActivatePlayerCamera();
  engine::Transform* ears = manager->listener()->transform();
  manager->ActivateCinematicCamera();
  EXPECT_TRUE(player->enabled());
  EXPECT_FALSE(grid->enabled());
  EXPECT_TRUE(cinematic->enabled()) << "not the manager's to switch";
  EXPECT_EQ(ears->parent(), player->transform());
  // The unassigned camera leaves no null entry in the list, just the two that were set.
  EXPECT_EQ(manager->cameras().size(), 2u);
}

TEST_F(CameraManagerTest, TheSceneKeepsOneListenerTheManagersOwn) {
  Build({}, [] {
    // Two extra listeners, so that removing a single stray would not be enough to pass.
    engine::GameObject::Create("Stray")->AddComponent<engine::AudioListener>();
    engine::GameObject::Create("Another")->AddComponent<engine::AudioListener>();
  });
  Frames(1);
  const auto listeners = engine::FindObjectsOfType<engine::AudioListener>(true);
  ASSERT_EQ(listeners.size(), 1u);
  EXPECT_EQ(listeners[0], manager->listener());
  EXPECT_EQ(listeners[0]->gameObject()->name, "AudioListener");
}

TEST_F(CameraManagerTest, TheMinimapIsShownExactlyWhileTheRaceIsRunning) {
  // Declared before Build so that the message logged while the race manager starts is captured.
  engine::LogCapture log;  // the bare race manager finds no vehicles to spawn
  game::RaceManager* race = nullptr;
  // The builder runs inside Build, so writing through the reference to this local is valid and
  // `race` is set on return.
  Build({}, [&] { race = engine::GameObject::Create("RaceManager")->AddComponent<game::RaceManager>(); });
  Frames(1);
  using game::RaceState;
  // Racing comes twice, the second time after Paused, so the minimap must also return and not
  // merely go off.
  for (RaceState state : {RaceState::StartingGrid, RaceState::Racing, RaceState::Paused, RaceState::Racing,
                          RaceState::Complete, RaceState::KnockedOut, RaceState::Replay}) {
    race->_raceState = state;
    Frames(1);
    EXPECT_EQ(minimap->enabled(), state == RaceState::Racing) << int(state);
  }
  EXPECT_EQ(log.Count("Please add a player vehicle!"), 1);
}

TEST_F(CameraManagerTest, WithoutARaceTheMinimapIsLeftAsTheSceneSetIt) {
  Build();
  Frames(3);
  EXPECT_FALSE(minimap->enabled());
}

TEST_F(CameraManagerTest, TheReplayButtonGoesBackToThePlayerCameraThenStepsThroughItsViews) {
  Build();
  Frames(2);
  manager->ActivateCinematicCamera();
  // Coming from the cinematic camera, the first press changes cameras without advancing the view;
  // the index moves from -1 to 0 on the second.
  manager->SwicthBetweenReplayCameras();
  EXPECT_TRUE(player->enabled());
  EXPECT_FALSE(cinematic->enabled());
  EXPECT_EQ(view->index, -1) << "in the view it last had";
  manager->SwicthBetweenReplayCameras();
  EXPECT_EQ(view->index, 0);
  EXPECT_EQ(view->cameraMode, game::PlayerCamera::CameraMode::Fixed);
}

}  // namespace
