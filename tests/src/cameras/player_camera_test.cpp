// The player camera: finding the player, the chase view with its look
// requests, the view cycle and the hand-over to the cinematic camera, the
// first-person look with its limits and spring-back, following the car
// where it is drawn, snapping after a jump and keeping clear of walls.
#include <cmath>
#include <vector>

#include "engine/core/mathf.h"
#include "engine/core/time.h"
#include "engine/physics/primitive_colliders.h"
#include "tests/src/cameras/camera_fixture.h"

namespace {

using cameratest::CameraTest;
using CameraMode = game::PlayerCamera::CameraMode;
using engine::Mathf;
using engine::Vector3;

// Runs the player camera frame by frame against a car that starts at the origin facing +z, so
// "behind" means negative z. BuildAndSettle gives most tests their starting point: the target
// found, the camera active and the chase view at rest. From there a test sets look or orbit
// values, switches views or moves the car, runs a counted number of 0.02 s frames and compares the
// camera's pose with the car or a mount. FirstPersonTest goes on from that state to the cockpit
// mount.
class PlayerCameraTest : public CameraTest {
 protected:
  // The scene, the player camera active, the target found and the view at rest.
  void BuildAndSettle(cameratest::SceneOptions options = {}) {
    // Loads the scene afresh and resets the fixture's pointers, which is why tests can call this
    // inside a loop and start every round from the same state.
    Build(options);
    // The first frame is spent finding the target. The 120 frames after activation are 2.4 s,
    // enough for the pull-out from the car to die away.
    Frames(1);
    manager->ActivatePlayerCamera();
    Frames(120);
  }
};

TEST_F(PlayerCameraTest, FindsThePlayerByItsTagWithItsMountsAndDoesNothingElseThatFrame) {
  Build();
  // A place the chase view would not choose, so an unchanged position after the first frame proves
  // the camera was not moved in it.
  player->transform()->SetPosition({7, 7, 7});
  EXPECT_FALSE(view->target);
  Frames(1);
  ASSERT_TRUE(view->target);
  EXPECT_EQ(view->target->gameObject(), car);
  ASSERT_EQ(view->mountPoints().size(), 2u);
  EXPECT_EQ(view->mountPoints()[0]->gameObject()->name, "Bonnet");
  EXPECT_EQ(view->mountPoints()[1]->gameObject()->name, "Cockpit");
  EXPECT_EQ(player->transform()->position(), Vector3(7, 7, 7));
  EXPECT_FLOAT_EQ(view->height, game::PlayerCamera::ChaseHeightFor("Comet"));
  EXPECT_FLOAT_EQ(player->depth, -1.0f);
  Frames(1);
  EXPECT_NE(player->transform()->position(), Vector3(7, 7, 7));
}

TEST_F(PlayerCameraTest, OurOwnModelsHaveTheirChaseHeightsAndAnyOtherTheDefault) {
  for (const char* name : {"Comet", "Falcon", "Viper"}) {
    const float h = game::PlayerCamera::ChaseHeightFor(name);
    EXPECT_GT(h, 1.8f) << name;
    EXPECT_LT(h, 3.0f) << name;
  }
  EXPECT_FLOAT_EQ(game::PlayerCamera::ChaseHeightFor("Sportscar_99"), game::PlayerCamera::kDefaultChaseHeight);
  EXPECT_FLOAT_EQ(game::PlayerCamera::kDefaultChaseHeight, 2.5f);
}

TEST_F(PlayerCameraTest, TheChaseViewSitsBehindTheCarAtItsHeightAndLooksAtIt) {
  BuildAndSettle();
  const Vector3 cam = player->transform()->position();
  EXPECT_NEAR(cam.x, 0.0f, 1e-3f);
  EXPECT_NEAR(cam.y, view->height, 1e-2f);
  EXPECT_NEAR(cam.z, -view->distance, 1e-2f) << "at rest, distance grows with speed only";
  const Vector3 lookAt = Vector3(0, view->lookAtHeight, 0);
  EXPECT_GT(Vector3::Dot(player->transform()->forward(), (lookAt - cam).normalized()), 0.9999f);
}

TEST_F(PlayerCameraTest, TheFirstChaseFramePullsOutFromTheCar) {
  Build();
  Frames(1);
  manager->ActivatePlayerCamera();
  Frames(1);
  // The car faces +z, so the negated z is the distance behind it.
  const float first = -player->transform()->position().z;
  EXPECT_LT(first, 0.5f) << "starts at the car";
  EXPECT_NEAR(RelativeYaw(), 0.0f, 1e-3f) << "but already behind it";
  Frames(50);
  EXPECT_GT(-player->transform()->position().z, 0.9f * view->distance);
}

TEST_F(PlayerCameraTest, LookLeftYawsFromTheNextFrameAndSwingsBackWithTheDampingOnRelease) {
  BuildAndSettle();
  view->lookLeft = true;
  Frames(1);
  EXPECT_NEAR(RelativeYaw(), 0.0f, 1e-3f) << "the request aims the next frame";
  Frames(1);
  // The share of the remaining angle covered in one frame. From 0 towards -90 the first move is
  // -90 * step.
  const float step = 0.02f * view->rotationDamping;
  EXPECT_NEAR(RelativeYaw(), -90.0f * step, 0.05f);
  Frames(200);
  EXPECT_NEAR(RelativeYaw(), -90.0f, 0.1f) << "looking out of the car's left side";
  // Looking along -x means the camera stands on the +x side, at the full chase distance.
  EXPECT_NEAR(player->transform()->position().x, view->distance, 0.05f) << "from its right";

  view->lookLeft = false;
  const float held = RelativeYaw();
  Frames(1);
  // The press left the view still for one frame; the release already moves it in the first. The
  // gap to 0 shrinks by the factor 1 - step.
  EXPECT_NEAR(RelativeYaw(), held * (1.0f - step), 0.05f);
  Frames(200);
  EXPECT_NEAR(RelativeYaw(), 0.0f, 0.1f);
}

TEST_F(PlayerCameraTest, LookRequestsAimRightAndBackTheLaterWinning) {
  struct Case {
    bool left, right, back;
    float yaw;
  };
  // Both sides at once come with look-back from the input.
  for (const Case c : {Case{false, true, false, 90}, Case{false, false, true, 180}, Case{true, true, true, 180},
                       Case{true, true, false, 90}}) {
    // Rebuilt for every case, so no yaw or look request carries over from the one before.
    BuildAndSettle();
    view->lookLeft = c.left;
    view->lookRight = c.right;
    view->lookBack = c.back;
    Frames(300);
    // A half turn may come out as 180 or -180, so the size of the angle is compared. With all
    // three requests set, 180 shows that looking back beats both sides.
    EXPECT_NEAR(std::fabs(RelativeYaw()), c.yaw, 0.2f) << c.left << c.right << c.back;
  }
}

TEST_F(PlayerCameraTest, SwitchingRunsThroughTheMountsAndBackToTheChase) {
  BuildAndSettle();
  // The index runs -1 (chase), 0 (Bonnet), 1 (Cockpit) and then back to -1.
  view->SwitchCameras();
  EXPECT_EQ(view->cameraMode, CameraMode::Fixed);
  Frames(1);
  const engine::Transform* bonnet = car->transform()->Find("CameraMounts/Bonnet");
  // Compared with the drawn position, because the interpolated body may be drawn somewhere other
  // than where physics has it.
  EXPECT_LT((player->transform()->position() - bonnet->drawnPosition()).magnitude(), 1e-4f);
  view->SwitchCameras();
  EXPECT_EQ(view->cameraMode, CameraMode::FirstPerson);
  EXPECT_EQ(view->index, 1);
  view->SwitchCameras();
  EXPECT_EQ(view->cameraMode, CameraMode::Chase);
  EXPECT_EQ(view->index, -1);
  Frames(1);
  // One frame is enough here, unlike the first activation, which starts at the car and pulls out
  // over many frames.
  EXPECT_NEAR(player->transform()->position().z, -view->distance, 0.05f) << "at rest behind the car at once";
  EXPECT_TRUE(player->enabled()) << "no replay: the player camera stays";
  EXPECT_FALSE(cinematic->enabled());
}

TEST_F(PlayerCameraTest, AVehicleWithoutMountsGoesStraightBackToTheChase) {
  BuildAndSettle({.mounts = false});
  EXPECT_TRUE(view->mountPoints().empty());
  // With an empty mount list the step past the last mount comes at the first press, so the index
  // ends at -1 again.
  view->SwitchCameras();
  EXPECT_EQ(view->cameraMode, CameraMode::Chase);
  EXPECT_EQ(view->index, -1);
}

TEST_F(PlayerCameraTest, SwitchingPastTheLastMountDuringAReplayHandsOverToTheCinematicCamera) {
  BuildAndSettle();
  replay->playing = true;
  view->SwitchCameras();
  view->SwitchCameras();
  EXPECT_TRUE(player->enabled()) << "the mounts come first";
  view->SwitchCameras();
  EXPECT_EQ(view->cameraMode, CameraMode::Chase);
  // The view is reset before the hand-over, so coming back to the player camera starts with the
  // chase.
  EXPECT_EQ(view->index, -1);
  EXPECT_TRUE(cinematic->enabled());
  EXPECT_FALSE(player->enabled());
  EXPECT_EQ(manager->listener()->transform()->parent(), cinematic->transform());
}

class FirstPersonTest : public PlayerCameraTest {
 protected:
  void SetUp() override {
    BuildAndSettle();
    // Two switches from the chase: Bonnet, then Cockpit. The assert stops a test whose mounts came
    // in another order, and the last frame puts the camera on the mount.
    view->SwitchCameras();
    view->SwitchCameras();
    ASSERT_EQ(view->cameraMode, CameraMode::FirstPerson);
    Frames(1);
  }
  float Yaw() const { return RelativeToMount("Cockpit").y; }
  // Positive pitch looks down, negative looks up.
  float Pitch() const { return RelativeToMount("Cockpit").x; }
};

TEST_F(FirstPersonTest, TheViewSitsOnTheMountLookingStraightAhead) {
  const engine::Transform* cockpit = car->transform()->Find("CameraMounts/Cockpit");
  EXPECT_LT((player->transform()->position() - cockpit->drawnPosition()).magnitude(), 1e-4f);
  EXPECT_NEAR(Yaw(), 0.0f, 1e-3f);
  EXPECT_NEAR(Pitch(), 0.0f, 1e-3f);
}

TEST_F(FirstPersonTest, AnOrbitSpringsBackToStraightAheadOneSecondAfterTheLastInput) {
  view->orbitX = 1.0f;  // 100 degrees a second
  view->orbitY = -0.5f;
  // 25 frames are 0.5 s. At 100 degrees a second that gives 1.0 * 100 * 0.5 = 50 of yaw and 0.5 *
  // 100 * 0.5 = 25 of pitch.
  Frames(25);
  view->orbitX = view->orbitY = 0.0f;
  Frames(1);
  const float yaw = Yaw(), pitch = Pitch();
  EXPECT_NEAR(yaw, 50.0f, 0.5f);
  EXPECT_NEAR(pitch, 25.0f, 0.5f) << "stick down looks down, within the limit of 30";
  // With the frame above, 46 frames or 0.92 s without input, still short of the one-second hold.
  Frames(45);
  EXPECT_NEAR(Yaw(), yaw, 1e-3f) << "held until a second has passed";
  EXPECT_NEAR(Pitch(), pitch, 1e-3f);
  // Now 56 frames or 1.12 s: the hold ended about six frames ago, enough to have moved back by
  // more than a degree.
  Frames(10);
  EXPECT_LT(Yaw(), yaw - 1.0f);
  Frames(200);
  EXPECT_NEAR(Yaw(), 0.0f, 0.2f);
  EXPECT_NEAR(Pitch(), 0.0f, 0.2f);
}

TEST_F(FirstPersonTest, AYawOffsetOf400DegreesBecomes40AndStaysWithinSixty) {
  // The value is 200, since one frame adds orbitX * 100 * 0.02 degrees. Wrapping has to come
  // before limiting: 400 wraps to 40, while limiting first would give 60.
  view->orbitX = 400.0f / (100.0f * 0.02f);  // 400 degrees in one frame
  Frames(1);
  EXPECT_NEAR(Yaw(), 40.0f, 0.01f);
  // The input is still set, so another 400 is added: 440 wraps to 80 and is limited to 60.
  Frames(1);
  EXPECT_NEAR(Yaw(), 60.0f, 0.01f);
  view->orbitX = -1e4f;
  // The pitch range is uneven: up to 30 down but 20 up, so a large upward push stops at -20.
  view->orbitY = 1e4f;
  Frames(3);
  EXPECT_NEAR(Yaw(), -60.0f, 0.01f);
  EXPECT_NEAR(Pitch(), -20.0f, 0.01f) << "the lower pitch limit";
}

// The chase view follows the car where it is drawn: at a steady speed the
// camera moves evenly frame by frame, and the car stays put in the picture.
TEST_F(PlayerCameraTest, AtASteadySpeedTheChaseViewMovesEvenlyAtSixtyAndThirtyFramesASecond) {
  for (const double fps : {60.0, 30.0}) {
    SCOPED_TRACE(fps);
    BuildAndSettle();
    body()->SetVelocity({0, 0, 30});
    // Three seconds at speed, 180 or 90 frames, because the chase distance grows with speed and
    // must have stopped changing before the samples are taken.
    Frames(int(fps * 3), 1.0 / fps);
    std::vector<float> camera, offset;
    for (int i = 0; i < 40; ++i) {
      Frames(1, 1.0 / fps);
      camera.push_back(player->transform()->position().z);
      offset.push_back(car->transform()->drawnPosition().z - player->transform()->position().z);
    }
    for (size_t i = 1; i < camera.size(); ++i) {
      // Distance covered in one frame at 30 units a second: 0.5 at 60 frames a second, 1.0 at 30.
      EXPECT_NEAR(camera[i] - camera[i - 1], float(30.0 / fps), 2e-3f) << "frame " << i;
      // Every offset is compared with the first one, so a slow drift would fail as well as a
      // jitter.
      EXPECT_NEAR(offset[i], offset[0], 2e-3f) << "frame " << i;
    }
  }
}

TEST_F(PlayerCameraTest, ARespawnSnapsTheChaseViewBehindTheCarAtItsNewPlace) {
  BuildAndSettle();
  // Turned by 90 degrees the car faces +x, so behind it is x = 200 - distance with z unchanged at
  // 50.
  car->transform()->SetPositionAndRotation({200, 0, 50}, engine::Quaternion::Euler(0, 90, 0));
  // A single frame: a view that eased across would still be far from the new place.
  Frames(1);
  const Vector3 cam = player->transform()->position();
  EXPECT_NEAR(cam.x, 200.0f - view->distance, 0.05f);
  EXPECT_NEAR(cam.z, 50.0f, 0.05f);
  EXPECT_NEAR(cam.y, view->height, 0.05f);
  EXPECT_NEAR(RelativeYaw(), 0.0f, 0.01f);
}

TEST_F(PlayerCameraTest, AWallBetweenTheCarAndTheChaseViewPullsTheViewInFrontOfIt) {
  Build({}, [] {
    engine::GameObject* wall = engine::GameObject::Create("Barrier");
    wall->SetLayer("Track");
    wall->transform()->SetPosition({0, 1.5f, -3.0f});
    // Centred at z = -3 and 0.4 thick, the wall spans -3.2 to -2.8, and with height 3 around y =
    // 1.5 it reaches from 0 to 3.
    wall->AddComponent<engine::BoxCollider>()->SetSize({10, 3, 0.4f});
  });
  Frames(1);
  manager->ActivatePlayerCamera();
  Frames(120);
  const float z = player->transform()->position().z;
  // -2.8 is the wall's face towards the car. The upper bound of -0.5 keeps the view from being
  // pulled right into the car.
  EXPECT_GT(z, -2.8f) << "on the car's side of the wall";
  EXPECT_LT(z, -0.5f);
  const Vector3 lookAt(0, view->lookAtHeight, 0);
  EXPECT_GT(Vector3::Dot(player->transform()->forward(), (lookAt - player->transform()->position()).normalized()),
            0.9999f);

  // Past the wall the view eases back out to its distance.
  car->transform()->SetPosition({0, 0, 20});
  Frames(200);
  EXPECT_NEAR(player->transform()->position().z, 20.0f - view->distance, 0.05f);
}

}  // namespace
