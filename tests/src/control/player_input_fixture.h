// A small world for the player's input: a car with stand-in drive controllers
// (a kit car, and a motorbike where a case asks for one), its statistics and
// a switched-off stand-in AI driver, the player camera, the input map, and a
// race manager where a case wants pausing and respawns. Input comes from the
// scripted backend; every frame is one physics step long.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input_backend.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_store.h"
#include "packages/kit_car/touch_button.h"
#include "src/cameras/player_camera.h"
#include "src/control/auto_pause.h"
#include "src/control/input_manager.h"
#include "src/control/player_control.h"
#include "src/core/tags_and_layers.h"
#include "src/race/race_hooks.h"
#include "src/race/race_manager.h"
#include "src/race/statistics.h"
#include "src/vehicles/vehicle_controller.h"
#include "tests/support/engine_fixture.h"

namespace controltest {

using game::ControllerKind;
using game::DriveInputs;
using game::PlayerControl;
using Types = PlayerControl::InputTypes;
using Device = PlayerControl::InputController;

// A drive controller that records what it is told.
class StandInDrive : public engine::Behaviour {
 public:
  DriveInputs inputs;
  bool nitro = false;
  bool canDrive = true;
};
class StandInKitCar : public StandInDrive {};
class StandInBike : public StandInDrive {};

template <class Drive>
class StandInRoles final : public game::ControllerRoles {
 public:
  engine::Behaviour* FindOn(const engine::GameObject& v) const override {
    return v.GetComponent<Drive>();
  }
  void SetInputs(engine::Behaviour& c, const DriveInputs& i) const override { Of(c).inputs = i; }
  DriveInputs inputs(const engine::Behaviour& c) const override { return Of(c).inputs; }
  void SetNitroRequest(engine::Behaviour& c, bool on) const override { Of(c).nitro = on; }
  bool nitroRequest(const engine::Behaviour& c) const override { return Of(c).nitro; }
  void SetCanDrive(engine::Behaviour& c, bool on) const override { Of(c).canDrive = on; }
  bool canDrive(const engine::Behaviour& c) const override { return Of(c).canDrive; }
  float currentSpeed(const engine::Behaviour&) const override { return 0; }
  float topSpeed(const engine::Behaviour&) const override { return 200; }
  int currentGear(const engine::Behaviour&) const override { return 1; }
  std::string_view speedUnitName(const engine::Behaviour&) const override { return "KPH"; }

 private:
  static Drive& Of(const engine::Behaviour& c) {
    return const_cast<Drive&>(static_cast<const Drive&>(c));
  }
};

// The computer driver as the race sees it: it writes its own inputs every
// physics step, as the real one does.
class StandInAi : public engine::Behaviour, public game::AiDriver {
 public:
  DriveInputs drive{0.3f, 0.0f, -0.5f, 0.0f};
  void SetDifficulty(game::AiDifficulty) override {}

 protected:
  void FixedUpdate() override {
    const game::VehicleController c = game::VehicleController::Find(gameObject());
    c.SetInputs(drive);
    c.SetNitroRequest(false);
  }
};

struct World {
  bool inputManager = true;
  bool raceManager = false;
  bool kitCar = true;
  bool bike = false;
  bool camera = true;
  Types inputType = Types::Desktop;
};

class PlayerInputTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    engine::Input::Reset();
    script = engine::Input::scriptedBackend();
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
    previousKit = game::VehicleController::SetRoles(ControllerKind::KitCar, &kitRoles);
    previousBike = game::VehicleController::SetRoles(ControllerKind::Motorbike, &bikeRoles);
    runtime.AddSystem(&input);
  }
  void TearDown() override {
    runtime.RemoveSystem(&input);
    game::VehicleController::SetRoles(ControllerKind::KitCar, previousKit);
    game::VehicleController::SetRoles(ControllerKind::Motorbike, previousBike);
    engine::Time::SetTimeScale(1.0f);
    engine::Input::Reset();
  }

  void Load(const World& w) {
    engine::SceneManager::Register("PlayerInputWorld", [this, w](engine::Scene&) {
      if (w.inputManager) {
        engine::GameObject* map = engine::GameObject::Create("InputManager");
        map->AddComponent<game::InputManager>();
        map->AddComponent<game::AutoPause>();
      }
      if (w.raceManager) {
        engine::GameObject::Create("RaceManager")->AddComponent<game::RaceManager>();
        node = engine::GameObject::Create("Node");
        node->transform()->SetPosition({5, 0, 40});
      }
      if (w.camera) engine::GameObject::Create("PlayerCamera")->AddComponent<game::PlayerCamera>();
      car = engine::GameObject::Create("Car");
      car->tag = game::tags::Player;
      engine::GameObject::Create("Body")->transform()->SetParent(car->transform(), false);
      if (w.kitCar) car->AddComponent<StandInKitCar>();
      if (w.bike) car->AddComponent<StandInBike>();
      car->AddComponent<game::Statistics>();
      car->AddComponent<StandInAi>()->SetEnabled(false);
      control = car->AddComponent<PlayerControl>();
      control->inputType = w.inputType;
    });
    engine::LogCapture log;
    ASSERT_TRUE(runtime.LoadSceneNow("PlayerInputWorld"));
    RunFrames(1);
    if (w.raceManager) {
      // The race manager is there for its state, pause and respawns; it
      // spawns nobody, and the race is set running by hand.
      EXPECT_EQ(log.Count("Please add a player vehicle!"), 1);
      race()->_raceState = game::RaceState::Racing;
      race()->raceStarted = true;
      car->GetComponent<game::Statistics>()->lastPassedNode = node;
    }
  }

  // One frame of 0.02 s: exactly one physics step.
  void Frame() { RunFrames(1); }

  DriveInputs kit() const { return car->GetComponent<StandInKitCar>()->inputs; }
  bool kitNitro() const { return car->GetComponent<StandInKitCar>()->nitro; }
  DriveInputs bike() const { return car->GetComponent<StandInBike>()->inputs; }
  bool bikeNitro() const { return car->GetComponent<StandInBike>()->nitro; }
  game::PlayerCamera* camera() const { return engine::FindObjectOfType<game::PlayerCamera>(); }
  game::RaceManager* race() const { return game::RaceManager::instance.get(); }
  game::InputManager* map() const { return game::InputManager::instance.get(); }
  StandInAi* ai() const { return car->GetComponent<StandInAi>(); }

  // A touch button of the on-screen controls that jumps to its value.
  kitcar::TouchButton* TouchButton(const char* name) {
    auto* b = engine::GameObject::Create(name)->AddComponent<kitcar::TouchButton>();
    b->sensitivity = 0;
    b->gravity = 0;
    return b;
  }
  static void Hold(kitcar::TouchButton* b, bool held) {
    engine::PointerEventData data;
    if (held)
      b->OnPointerDown(data);
    else
      b->OnPointerUp(data);
  }

  engine::ScriptedInputBackend* script = nullptr;
  engine::InputSystem input;
  StandInRoles<StandInKitCar> kitRoles;
  StandInRoles<StandInBike> bikeRoles;
  const game::ControllerRoles* previousKit = nullptr;
  const game::ControllerRoles* previousBike = nullptr;
  engine::GameObject* car = nullptr;
  engine::GameObject* node = nullptr;
  PlayerControl* control = nullptr;
};

// Pad axes read past the default dead zone, rescaled to full range.
inline float PastDeadZone(float v) {
  return (v - engine::kDefaultPadDeadZone) / (1.0f - engine::kDefaultPadDeadZone);
}

}  // namespace controltest
