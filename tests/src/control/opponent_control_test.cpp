// The computer driver on a small world: a flat ground, one car with a stand-in
// drive controller, its progress marker, and whatever the case puts around it
// (a wall, another racer, a nitro trigger, a brake zone).
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "src/control/opponent_control.h"
#include "src/race/brakezone.h"
#include "src/race/race_manager.h"
#include "src/race/statistics.h"
#include "src/vehicles/vehicle_controller.h"
#include "tests/support/engine_fixture.h"

namespace game {

// Reads the driver's private state.
class OpponentControlInspector {
 public:
  static float avoidanceSteer(const OpponentControl& c) { return c.avoidanceSteer; }
  static float avoidOffset(const OpponentControl& c) { return c.avoidOffset; }
  static float topSpeed(const OpponentControl& c) { return c.topSpeed; }
  static float wanderRate(const OpponentControl& c) { return c.wanderRate; }
  static float fluctuationRate(const OpponentControl& c) { return c.accelerationFluctationRate; }
  static bool somethingFront(OpponentControl& c) { return c.SomethingFront(); }
  static bool somethingRight(const OpponentControl& c) { return c.somethingRight; }
  static bool somethingLeft(const OpponentControl& c) { return c.somethingLeft; }
  static float overtakeCounter(const OpponentControl& c) { return c.overtakeCounter; }
  static engine::GameObject* overtakeTarget(const OpponentControl& c) { return c.overtakeTarget.get(); }
};

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using Inspect = OpponentControlInspector;

// A drive controller that only records what it is told and reports the speed
// the test sets.
class StandInCar : public engine::Behaviour {
 public:
  DriveInputs inputs;
  bool nitro = false;
  bool canDrive = true;
  float speed = 0;
  float top = 180;
};

class StandInRoles final : public ControllerRoles {
 public:
  engine::Behaviour* FindOn(const GameObject& v) const override { return v.GetComponent<StandInCar>(); }
  void SetInputs(engine::Behaviour& c, const DriveInputs& i) const override { Car(c).inputs = i; }
  DriveInputs inputs(const engine::Behaviour& c) const override { return Car(c).inputs; }
  void SetNitroRequest(engine::Behaviour& c, bool on) const override { Car(c).nitro = on; }
  bool nitroRequest(const engine::Behaviour& c) const override { return Car(c).nitro; }
  void SetCanDrive(engine::Behaviour& c, bool on) const override { Car(c).canDrive = on; }
  bool canDrive(const engine::Behaviour& c) const override { return Car(c).canDrive; }
  float currentSpeed(const engine::Behaviour& c) const override { return Car(c).speed; }
  float topSpeed(const engine::Behaviour& c) const override { return Car(c).top; }
  int currentGear(const engine::Behaviour&) const override { return 1; }
  std::string_view speedUnitName(const engine::Behaviour&) const override { return "KPH"; }

 private:
  static StandInCar& Car(const engine::Behaviour& c) {
    return const_cast<StandInCar&>(static_cast<const StandInCar&>(c));
  }
};

struct WorldSetup {
  bool raceManager = false;
  std::function<void()> extra;  // more objects in the scene
};

class OpponentControlTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    previousRoles = VehicleController::SetRoles(ControllerKind::KitCar, &roles);
    runtime.AddSystem(&physics);
    engine::Random::InitState(7);
  }
  void TearDown() override {
    runtime.RemoveSystem(&physics);
    VehicleController::SetRoles(ControllerKind::KitCar, previousRoles);
  }

  // A car at the origin facing +z; its marker 20 m ahead (facing `markerYaw`).
  GameObject* MakeCar(const char* name, const Vector3& at, bool driver = true) {
    GameObject* car = GameObject::Create(name);
    car->transform()->SetPosition(at);
    auto* rb = car->AddComponent<engine::Rigidbody>();
    rb->SetIsKinematic(true);
    GameObject* body = GameObject::Create("Body");
    body->transform()->SetParent(car->transform(), false);
    auto* box = body->AddComponent<engine::BoxCollider>();
    box->SetSize({1.8f, 1.0f, 4.2f});
    box->SetCenter({0, 0.6f, 0});
    car->AddComponent<StandInCar>();
    car->AddComponent<Statistics>();
    if (driver) car->AddComponent<OpponentControl>()->randomBehaviour = false;
    return car;
  }

  void Load(const WorldSetup& setup, float markerYaw = 0) {
    engine::SceneManager::Register("OpponentWorld", [this, setup, markerYaw](engine::Scene&) {
      GameObject* ground = GameObject::Create("Ground");
      ground->SetLayer("Track");
      ground->transform()->SetPosition({0, -0.5f, 0});
      ground->AddComponent<engine::BoxCollider>()->SetSize({400, 1, 400});
      if (setup.raceManager) {
        GameObject* rm = GameObject::Create("RaceManager");
        rm->AddComponent<RaceManager>();
        node = GameObject::Create("Node");
        node->transform()->SetPosition({0, 0.5f, -30});
      }
      car = MakeCar("Car", Vector3::zero);
      marker = GameObject::Create("Marker");
      marker->transform()->SetPositionAndRotation({0, 0.5f, 20}, Quaternion::Euler(0, markerYaw, 0));
      if (setup.extra) setup.extra();
    });
    engine::LogCapture log;
    ASSERT_TRUE(runtime.LoadSceneNow("OpponentWorld"));
    RunFrames(1);
    // The race manager is there for its clock and respawns; it spawns nobody.
    EXPECT_EQ(log.Count("Please add a player vehicle!"), setup.raceManager ? 1 : 0);
    stats()->target = marker;
    if (node) stats()->lastPassedNode = node;
  }

  OpponentControl* driver() const { return car->GetComponent<OpponentControl>(); }
  StandInCar* controls() const { return car->GetComponent<StandInCar>(); }
  Statistics* stats() const { return car->GetComponent<Statistics>(); }

  StandInRoles roles;
  const ControllerRoles* previousRoles = nullptr;
  engine::PhysicsWorld physics;
  GameObject* car = nullptr;
  GameObject* marker = nullptr;
  GameObject* node = nullptr;
};

TEST_F(OpponentControlTest, PresetsSetTheirGainsAndDrawTheirChances) {
  Load({});
  OpponentControl& d = *driver();
  d.accelerationSensitivity = 0.3f;
  d.nitroProbability = 0.42f;
  d.difficulty = OpponentControl::AiDifficulty::Meduim;
  d.SetDifficulty(OpponentControl::AiDifficulty::Custom);
  EXPECT_EQ(d.difficulty, OpponentControl::AiDifficulty::Meduim) << "Custom changes nothing";
  EXPECT_EQ(d.accelerationSensitivity, 0.3f);
  EXPECT_EQ(d.nitroProbability, 0.42f);

  struct Case {
    OpponentControl::AiDifficulty preset;
    float gain, wanderLo, wanderHi, nitroLo, nitroHi;
  } cases[] = {
      {OpponentControl::AiDifficulty::Easy, 0.5f, 0.5f, 0.75f, 0.0f, 0.25f},
      {OpponentControl::AiDifficulty::Meduim, 0.8f, 0.1f, 0.25f, 0.25f, 0.75f},
      {OpponentControl::AiDifficulty::Hard, 1.0f, 0.0f, 0.0f, 0.5f, 1.0f},
  };
  for (const Case& c : cases) {
    std::set<float> wanders, nitros;
    for (int i = 0; i < 5; ++i) {
      d.SetDifficulty(c.preset);
      EXPECT_EQ(d.difficulty, c.preset);
      EXPECT_EQ(d.accelerationSensitivity, c.gain);
      EXPECT_EQ(d.brakeSensitivity, c.gain);
      EXPECT_GE(d.accelerationWander, c.wanderLo);
      EXPECT_LE(d.accelerationWander, c.wanderHi);
      EXPECT_GE(d.nitroProbability, c.nitroLo);
      EXPECT_LE(d.nitroProbability, c.nitroHi);
      wanders.insert(d.accelerationWander);
      nitros.insert(d.nitroProbability);
    }
    // Each call draws anew: two drivers of one preset differ (Hard never wanders).
    EXPECT_EQ(wanders.size(), c.wanderHi > 0 ? 5u : 1u);
    EXPECT_EQ(nitros.size(), 5u);
  }
}

TEST_F(OpponentControlTest, StartAppliesItsOwnPresetAndRandomRates) {
  GameObject* other = nullptr;
  Load({.extra = [&] {
    other = MakeCar("Other", {30, 0, 0});
    auto* d = other->GetComponent<OpponentControl>();
    d->difficulty = OpponentControl::AiDifficulty::Easy;
    d->randomBehaviour = true;
  }});
  const OpponentControl& d = *other->GetComponent<OpponentControl>();
  EXPECT_EQ(d.accelerationSensitivity, 0.5f);
  EXPECT_GE(d.accelerationWander, 0.5f);
  EXPECT_GE(Inspect::wanderRate(d), 0.01f);
  EXPECT_LE(Inspect::wanderRate(d), 0.25f);
  EXPECT_GE(Inspect::fluctuationRate(d), 0.1f);
  EXPECT_LE(Inspect::fluctuationRate(d), 1.0f);
  // Without random behaviour the creation rates stay.
  EXPECT_EQ(Inspect::wanderRate(*driver()), 0.1f);
  EXPECT_EQ(Inspect::fluctuationRate(*driver()), 0.5f);
}

TEST_F(OpponentControlTest, CautionSlowsForBendsAndThrottleFollowsTheRequiredSpeed) {
  struct Case {
    float markerYaw, speed, required, motor, brake;
  } cases[] = {
      {0, 100, 180, 1, 0},       // straight on, too slow: full throttle
      {90, 100, 54, 0, 1},       // a right angle: 30 % of top speed, so brake
      {22.5f, 117, 117, 0, 0},   // half caution: 65 % of top speed, held
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markerYaw);
    Load({}, c.markerYaw);
    OpponentControl& d = *driver();
    d.SetDifficulty(OpponentControl::AiDifficulty::Hard);
    d.maxWanderDistance = 0;
    controls()->speed = c.speed;
    RunFrames(3);
    EXPECT_NEAR(d.currentRequiredSpeed(), c.required, 0.01f);
    EXPECT_NEAR(controls()->inputs.throttle, c.motor, 1e-4f);
    EXPECT_NEAR(controls()->inputs.brake, c.brake, 1e-4f);
    EXPECT_EQ(controls()->inputs.handbrake, 0.0f);
  }
}

TEST_F(OpponentControlTest, SteersAtTheMarkerAndAwayFromARacerAlongside) {
  // The marker 20 m ahead and 20 m right: 45 degrees, steer 0.45.
  Load({});
  driver()->maxWanderDistance = 0;
  controls()->speed = 50;
  marker->transform()->SetPosition({20, 0.5f, 20});
  RunFrames(2);
  EXPECT_NEAR(controls()->inputs.steer, 0.45f, 1e-3f);

  // A racer seen only by the side-right ray pushes left twice: -0.05 + -0.05.
  marker->transform()->SetPosition({0, 0.5f, 20});
  GameObject* beside = MakeCar("Beside", {2.1f, 0, -1.0f}, false);
  RunFrames(2);
  EXPECT_TRUE(Inspect::somethingRight(*driver()));
  EXPECT_FALSE(Inspect::somethingLeft(*driver()));
  EXPECT_NEAR(Inspect::avoidanceSteer(*driver()), -0.05f, 1e-6f);
  EXPECT_NEAR(controls()->inputs.steer, -0.1f, 1e-3f);

  // On "IgnoreCollision" it is something, but no racer to keep off.
  beside->transform()->GetChild(0)->gameObject()->SetLayer("IgnoreCollision");
  RunFrames(2);
  EXPECT_TRUE(Inspect::somethingRight(*driver()));
  EXPECT_EQ(Inspect::avoidanceSteer(*driver()), 0.0f);
}

// The sensors see the nearest thing: a racer behind a wall (the track's, or
// anything else) starts no overtake, but the wall is something ahead.
TEST_F(OpponentControlTest, ARacerBehindAWallIsNotSeen) {
  for (const char* wallLayer : {"Track", "Default"}) {
    SCOPED_TRACE(wallLayer);
    Load({.extra = [&] {
      MakeCar("Ahead", {0.5f, 0, 12}, false);
      GameObject* wall = GameObject::Create("Wall");
      wall->SetLayer(engine::LayerMask::NameToLayer(wallLayer));
      wall->transform()->SetPosition({0, 1, 6});
      wall->AddComponent<engine::BoxCollider>()->SetSize({20, 3, 1});
    }});
    OpponentControl& d = *driver();
    EXPECT_EQ(d.currentState(), OpponentControl::AiState::FollowingPath);
    EXPECT_EQ(Inspect::overtakeTarget(d), nullptr);
    EXPECT_TRUE(Inspect::somethingFront(d));
  }
}

TEST_F(OpponentControlTest, ARacerAheadStartsAnOvertakeOnTheOtherSide) {
  GameObject* ahead = nullptr;
  Load({.extra = [&] { ahead = MakeCar("Ahead", {0.5f, 0, 10}, false); }});
  OpponentControl& d = *driver();
  EXPECT_EQ(d.currentState(), OpponentControl::AiState::Overtaking);
  EXPECT_EQ(Inspect::overtakeTarget(d), ahead);
  EXPECT_TRUE(Inspect::somethingFront(d));
  // The racer is a little to the right: pass on the left.
  EXPECT_EQ(Inspect::avoidOffset(d), -1.5f);

  // Out of the sensors' sight but close ahead, the attempt lasts its 2 s.
  ahead->transform()->SetPosition({-6, 0, 10});
  RunFrames(70, 0.02);  // 1.42 s in all
  EXPECT_EQ(d.currentState(), OpponentControl::AiState::Overtaking);
  EXPECT_EQ(Inspect::avoidOffset(d), 1.5f) << "now it is the other side";
  RunFrames(30, 0.02);
  EXPECT_EQ(d.currentState(), OpponentControl::AiState::FollowingPath);
  EXPECT_EQ(Inspect::overtakeCounter(d), 0.0f);

  // A racer that gets more than 20 m away ends it at once.
  ahead->transform()->SetPosition({0.5f, 0, 10});
  RunFrames(1, 0.02);
  EXPECT_EQ(d.currentState(), OpponentControl::AiState::Overtaking);
  ahead->transform()->SetPosition({0.5f, 0, 30});
  RunFrames(2, 0.02);
  EXPECT_EQ(d.currentState(), OpponentControl::AiState::FollowingPath);
}

// A wall of the track across the car's way, 3 m ahead.
void WallAhead() {
  GameObject* wall = GameObject::Create("Wall");
  wall->SetLayer("Track");
  wall->transform()->SetPosition({0, 1, 3});
  wall->AddComponent<engine::BoxCollider>()->SetSize({20, 3, 1});
}

TEST_F(OpponentControlTest, StuckAgainstAWallItBacksUpAndIsPutBackAtItsLastNode) {
  Load({.raceManager = true, .extra = WallAhead});
  RaceManager::instance->raceStarted = true;
  controls()->speed = 0;
  RunFrames(140, 0.02);  // 2.8 s: not yet
  EXPECT_FALSE(driver()->reversing());
  EXPECT_LT((car->transform()->position() - Vector3::zero).magnitude(), 0.01f);
  RunFrames(15, 0.02);   // past 3 s: put back at the node, and on its way forward
  EXPECT_NEAR(car->transform()->position().z, -30.0f, 0.01f);
  EXPECT_NEAR(car->transform()->position().y, 0.6f, 0.01f);
  EXPECT_LT(driver()->secondsStuck(), 0.1f) << "the stuck clock starts again";
  EXPECT_FALSE(driver()->reversing()) << "no backing up once put back on the track";
  EXPECT_EQ(controls()->inputs.brake, 0.0f);
  EXPECT_GT(controls()->inputs.throttle, 0.0f);
}

// With a longer respawn time the driver backs up from the wall first, and is
// put back only if that does not free it.
TEST_F(OpponentControlTest, StuckWithALongerRespawnTimeItBacksUpFirst) {
  Load({.raceManager = true, .extra = WallAhead});
  driver()->respawnTime = 8.0f;
  RaceManager::instance->raceStarted = true;
  controls()->speed = 0;
  RunFrames(155, 0.02);  // 3.1 s
  EXPECT_TRUE(driver()->reversing());
  EXPECT_EQ(controls()->inputs.throttle, 0.0f);
  EXPECT_EQ(controls()->inputs.brake, 1.0f);
  EXPECT_LT(car->transform()->position().magnitude(), 0.01f) << "not put back yet";
  RunFrames(220, 0.02);  // 7.5 s: still stuck, still backing up, not put back
  EXPECT_TRUE(driver()->reversing());
  EXPECT_LT(car->transform()->position().magnitude(), 0.01f);
  RunFrames(30, 0.02);   // 8.1 s: put back
  EXPECT_NEAR(car->transform()->position().z, -30.0f, 0.01f);
}

TEST_F(OpponentControlTest, NoStuckRecoveryBeforeTheStartOrOnceFinished) {
  Load({.raceManager = true});
  controls()->speed = 0;
  RunFrames(200, 0.02);
  EXPECT_EQ(driver()->secondsStuck(), 0.0f) << "the race has not started";
  RaceManager::instance->raceStarted = true;
  stats()->finishedRace = true;
  RunFrames(200, 0.02);
  EXPECT_EQ(driver()->secondsStuck(), 0.0f);
  EXPECT_LT(car->transform()->position().magnitude(), 0.01f);
}

TEST_F(OpponentControlTest, NitroTriggersFireA5SecondBurnUnlessSomethingIsAhead) {
  GameObject* trigger = nullptr;
  GameObject* wall = nullptr;
  Load({.extra = [&] {
    trigger = GameObject::Create("NitroTrigger");
    trigger->tag = "NitroTrigger";
    trigger->transform()->SetPosition({0, 1, 40});
    auto* box = trigger->AddComponent<engine::BoxCollider>();
    box->SetSize({10, 4, 2});
    box->SetIsTrigger(true);
    wall = GameObject::Create("Wall");
    wall->transform()->SetPosition({0, 1, 50});
    wall->AddComponent<engine::BoxCollider>()->SetSize({20, 3, 1});
  }});
  driver()->nitroProbability = 1.0f;
  // Reach the trigger with the wall ahead in sight: no nitro.
  car->transform()->SetPosition({0, 0, 35});
  RunFrames(2, 0.02);
  car->transform()->SetPosition({0, 0, 40});
  RunFrames(3, 0.02);
  EXPECT_TRUE(Inspect::somethingFront(*driver()));
  EXPECT_FALSE(controls()->nitro);
  car->transform()->SetPosition({0, 0, 20});
  RunFrames(300, 0.02);  // the 5-second burn passes without nitro

  // Again with the way clear: nitro for 5 s.
  wall->SetActive(false);
  car->transform()->SetPosition({0, 0, 40});
  RunFrames(3, 0.02);
  EXPECT_TRUE(controls()->nitro);
  car->transform()->SetPosition({0, 0, 20});
  RunFrames(240, 0.02);
  EXPECT_TRUE(controls()->nitro);
  RunFrames(20, 0.02);
  EXPECT_FALSE(controls()->nitro);

  // Knocked out: no nitro at all.
  stats()->knockedOut = true;
  car->transform()->SetPosition({0, 0, 40});
  RunFrames(3, 0.02);
  EXPECT_FALSE(controls()->nitro);
}

TEST_F(OpponentControlTest, BrakeZonesCapTheSpeedWhileInside) {
  Load({.extra = [] {
    GameObject* zone = GameObject::Create("Brakezone");
    zone->transform()->SetPosition({0, 1, 60});
    auto* box = zone->AddComponent<engine::BoxCollider>();
    box->SetSize({10, 4, 20});
    box->SetIsTrigger(true);
    zone->AddComponent<Brakezone>()->targetSpeed = 70;
  }});
  driver()->SetDifficulty(OpponentControl::AiDifficulty::Hard);
  controls()->speed = 150;
  RunFrames(2, 0.02);
  EXPECT_EQ(Inspect::topSpeed(*driver()), 180.0f);
  car->transform()->SetPosition({0, 0, 60});
  marker->transform()->SetPosition({0, 0.5f, 80});
  RunFrames(3, 0.02);
  EXPECT_TRUE(driver()->inBrakeZone());
  EXPECT_EQ(Inspect::topSpeed(*driver()), 70.0f);
  EXPECT_EQ(controls()->inputs.brake, 1.0f);
  car->transform()->SetPosition({0, 0, 120});
  marker->transform()->SetPosition({0, 0.5f, 140});
  RunFrames(3, 0.02);
  EXPECT_FALSE(driver()->inBrakeZone());
  EXPECT_EQ(Inspect::topSpeed(*driver()), 180.0f);
  // A knocked-out racer keeps to the last brake speed.
  stats()->knockedOut = true;
  RunFrames(2, 0.02);
  EXPECT_EQ(Inspect::topSpeed(*driver()), 70.0f);
}

TEST_F(OpponentControlTest, DisablingEndsReversingAndNitro) {
  Load({.raceManager = true, .extra = [] {
          GameObject* wall = GameObject::Create("Wall");
          wall->transform()->SetPosition({0, 1, 3});
          wall->AddComponent<engine::BoxCollider>()->SetSize({20, 3, 1});
        }});
  RaceManager::instance->raceStarted = true;
  driver()->respawnTime = 100;  // only the reverse
  RunFrames(160, 0.02);
  ASSERT_TRUE(driver()->reversing());
  driver()->SetEnabled(false);
  EXPECT_FALSE(driver()->reversing());
  EXPECT_EQ(driver()->runningRoutineCount(), 0);
  driver()->SetEnabled(true);
  controls()->speed = 50;
  RunFrames(2, 0.02);
  EXPECT_GT(controls()->inputs.throttle, 0.0f) << "driving forward again";
}

}  // namespace
}  // namespace game
