// A small world for camera tests: a player's car (tagged "Player") gliding
// without gravity, with a fixed and a first-person mount, the three
// switchable cameras and the minimap under a camera manager, and a replay
// stand-in that says whether it plays.
#pragma once

#include <functional>
#include <string>

#include "engine/audio/audio_listener.h"
#include "engine/core/game_object.h"
#include "engine/core/mathf.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "src/cameras/camera_manager.h"
#include "src/cameras/child_camera_position.h"
#include "src/cameras/cinematic_camera.h"
#include "src/cameras/player_camera.h"
#include "src/cameras/replay_playback.h"
#include "tests/support/physics_fixture.h"

namespace cameratest {

class TestReplay : public engine::Behaviour, public game::ReplayPlayback {
 public:
  bool playing = false;
  bool IsReplayPlaying() const override { return playing; }
};

// Which cameras the scene assigns to the manager.
struct SceneOptions {
  bool grid = true, player = true, cinematic = true, minimap = true;
  bool mounts = true;
};

class CameraTest : public testsupport::PhysicsTest {
 protected:
  CameraTest() { world.SetGravity(engine::Vector3::zero); }

  // Loads a scene with the car at the origin facing +z, its mounts, the
  // cameras and the manager (set up before they wake, as a scene would);
  // `extra` adds more objects to it.
  void Build(SceneOptions options = {}, std::function<void()> extra = {}) {
    engine::SceneManager::Register("CameraTest", [this, options, extra](engine::Scene&) {
      BuildObjects(options);
      if (extra) extra();
    });
    ASSERT_TRUE(runtime.LoadSceneNow("CameraTest"));
  }

  void BuildObjects(const SceneOptions& options) {
    car = engine::GameObject::Create("Comet");
    car->tag = "Player";
    auto* rb = car->AddComponent<engine::Rigidbody>();
    rb->SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
    rb->SetAngularDrag(0.0f);
    car->AddComponent<engine::BoxCollider>()->SetSize({1.8f, 1.2f, 4.2f});
    if (options.mounts) {
      engine::GameObject* mounts = Child(car, "CameraMounts", {});
      Child(mounts, "Bonnet", {0, 1.3f, 1.0f})->AddComponent<game::ChildCameraPosition>();
      engine::GameObject* cockpit = Child(mounts, "Cockpit", {-0.4f, 1.2f, -0.2f});
      cockpit->AddComponent<game::ChildCameraPosition>()->mode = game::PlayerCamera::CameraMode::FirstPerson;
    }
    grid = MakeCamera("StartingGridCamera");
    grid->transform()->SetPosition({0, 3, 20});
    player = MakeCamera("PlayerCamera");
    view = player->gameObject()->AddComponent<game::PlayerCamera>();
    cinematic = MakeCamera("CinematicCamera");
    cut = cinematic->gameObject()->AddComponent<game::CinematicCamera>();
    minimap = MakeCamera("MinimapCamera");
    minimap->SetEnabled(false);
    replay = engine::GameObject::Create("Replay")->AddComponent<TestReplay>();
    managerObject = engine::GameObject::Create("CameraManager");
    manager = managerObject->AddComponent<game::CameraManager>();
    if (options.grid) manager->startingGridCamera = grid;
    if (options.player) manager->playerCamera = player;
    if (options.cinematic) manager->cinematicCamera = cinematic;
    if (options.minimap) manager->minimapCamera = minimap;
  }

  engine::GameObject* Child(engine::GameObject* parent, const std::string& name, engine::Vector3 at) {
    engine::GameObject* o = engine::GameObject::Create(name);
    o->transform()->SetParent(parent->transform(), false);
    o->transform()->SetLocalPosition(at);
    return o;
  }

  engine::Camera* MakeCamera(const std::string& name) {
    return engine::GameObject::Create(name)->AddComponent<engine::Camera>();
  }

  // Frames of 1/50 s unless said otherwise.
  void Frames(int n, double seconds = 0.02) { RunFrames(n, seconds); }

  // The car's engine::Rigidbody.
  engine::Rigidbody* body() const { return car->GetComponent<engine::Rigidbody>(); }

  // The camera's yaw relative to the car's, -180..180 degrees.
  float RelativeYaw() const {
    return engine::Mathf::DeltaAngle(car->transform()->eulerAngles().y,
                                     player->transform()->eulerAngles().y);
  }

  // The yaw and pitch of the camera relative to a mount, degrees.
  engine::Vector3 RelativeToMount(const char* name) const {
    const engine::Transform* mount = car->transform()->Find(std::string("CameraMounts/") + name);
    const engine::Quaternion local = engine::Quaternion::Inverse(mount->drawnRotation()) * player->transform()->rotation();
    const engine::Vector3 e = local.eulerAngles();
    return {engine::Mathf::DeltaAngle(0.0f, e.x), engine::Mathf::DeltaAngle(0.0f, e.y), 0.0f};
  }

  engine::GameObject* car = nullptr;
  engine::GameObject* managerObject = nullptr;
  engine::Camera* grid = nullptr;
  engine::Camera* player = nullptr;
  engine::Camera* cinematic = nullptr;
  engine::Camera* minimap = nullptr;
  game::PlayerCamera* view = nullptr;
  game::CinematicCamera* cut = nullptr;
  game::CameraManager* manager = nullptr;
  TestReplay* replay = nullptr;
};

}  // namespace cameratest
