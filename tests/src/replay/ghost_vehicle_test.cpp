// The lap ghost: at every lap end it drives the best lap so far, frame for
// frame as recorded, and vanishes at its end; it is no racer, silent and
// dark; the best ghost of a track and vehicle drives the first lap of the
// next race and is replaced only by a faster lap.
#include "src/replay/ghost_vehicle.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/transform.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/particle_system.h"
#include "packages/second_car/car_light.h"
#include "src/core/tags_and_layers.h"
#include "src/race/progress_tracker.h"
#include "src/replay/ghost_store.h"
#include "src/replay/replay_frames.h"
#include "src/vehicles/motorbike_controller.h"
#include "tests/src/race/race_fixture.h"

namespace replaytest {
namespace {

using engine::GameObject;
using game::GhostStore;
using game::GhostVehicle;
using game::VehicleState;

class GhostTest : public racetest::RaceTest {
 protected:
  GhostTest() {
    GhostStore::UseMemory();
    game::InstallGhostVehicle();
  }
  ~GhostTest() override {
    game::RaceAdditions::ghostVehicle = nullptr;
    GhostStore::UseMemory();
  }

  // A time trial of the player alone, recording from the release on.
  void LoadTimeTrial() {
    racetest::TrackOptions o;
    o.opponentTemplates = 0;
    o.configure = [](game::RaceManager& r) { r._raceType = game::RaceType::TimeTrial; };
    LoadTrack(o);
    me = player();
    recorder = me->GetComponent<GhostVehicle>();
    ASSERT_NE(recorder, nullptr);
    race()->StartRace();
    recorder->record = true;
  }

  // Drives one lap of `steps` steps, each steered by its own mark, and closes
  // it. Returns the lap's frames as recorded.
  std::vector<VehicleState> DriveLap(int steps) {
    auto* car = me->GetComponent<racetest::TestCar>();
    for (int n = 0; n < steps; ++n) {
      car->inputs = {0.5f, 0.0f, 0.001f * float(++marks_), 0.0f};
      me->transform()->SetPosition({0, 0, float(marks_)});
      RunFrames(1);
    }
    std::vector<VehicleState> lap = recorder->vehicleState;
    me->NewLap();
    return lap;
  }

  GameObject* ghostObject() const { return race()->activeGhostCar.get(); }
  GhostVehicle* ghost() const {
    return ghostObject() ? ghostObject()->GetComponent<GhostVehicle>() : nullptr;
  }

  static bool SameFrames(const std::vector<VehicleState>& a, const std::vector<VehicleState>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!game::replayframes::SameBits(a[i], b[i])) return false;
    return true;
  }

  game::Statistics* me = nullptr;
  GhostVehicle* recorder = nullptr;
  int marks_ = 0;
};

TEST_F(GhostTest, AtEveryLapEndTheGhostDrivesTheBestLapSoFar) {
  LoadTimeTrial();
  std::vector<VehicleState> best;
  const struct {
    int steps;
    bool becomesBest;
  } laps[] = {{100, true}, {150, false}, {80, true}, {90, false}, {60, true}};
  for (const auto& lap : laps) {
    SCOPED_TRACE(lap.steps);
    const std::vector<VehicleState> driven = DriveLap(lap.steps);
    if (lap.becomesBest) best = driven;
    ASSERT_NE(ghost(), nullptr);
    EXPECT_TRUE(SameFrames(ghost()->vehicleState, best))
        << "the ghost holds the best lap, bit for bit";
    EXPECT_TRUE(recorder->vehicleState.empty()) << "the next lap is recorded from an empty list";
    EXPECT_TRUE(SameFrames(recorder->vehicleStateCache, best));
    RunFrames(1);  // the replaced ghost goes at the end of the frame
    int ghosts = 0;
    for (GhostVehicle* g : engine::FindObjectsOfType<GhostVehicle>()) ghosts += g->play;
    EXPECT_EQ(ghosts, 1) << "the previous ghost is replaced";
  }
}

TEST_F(GhostTest, TheGhostPlaysTheRecordedFramesInOrderThenRemovesItself) {
  LoadTimeTrial();
  const std::vector<VehicleState> lap = DriveLap(50);
  GameObject* copy = ghostObject();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->transform()->position(), lap.front().Position)
      << "it starts where its lap started";
  auto* car = copy->GetComponent<racetest::TestCar>();
  for (int frame = 1; frame <= 48; ++frame) {
    RunFrames(1);
    ASSERT_TRUE(race()->activeGhostCar) << frame;
    EXPECT_EQ(ghost()->currentFrame(), frame);
    EXPECT_EQ(car->inputs.steer, lap[std::size_t(frame)].Steer);
    EXPECT_EQ(car->inputs.throttle, lap[std::size_t(frame)].Throttle);
    EXPECT_TRUE(car->canDrive) << "the ghost drives its inputs";
  }
  RunFrames(1);
  EXPECT_FALSE(race()->activeGhostCar) << "gone at the end of its lap";
}

TEST_F(GhostTest, AGhostOfAnEmptyRecordingRemovesItselfAtItsFirstStep) {
  LoadTimeTrial();
  recorder->record = false;
  DriveLap(30);
  ASSERT_TRUE(race()->activeGhostCar);
  EXPECT_TRUE(ghost()->vehicleState.empty());
  RunFrames(1);
  EXPECT_FALSE(race()->activeGhostCar);
}

// The arrow to the next path node, as the player's vehicle carries it.
class TestArrow : public engine::Behaviour, public game::WaypointGuide {};

TEST_F(GhostTest, TheGhostIsNoRacerMakesNoSoundAndShowsNoLightsOrEffects) {
  LoadTimeTrial();
  me->gameObject()->AddComponent<TestArrow>();
  GameObject* flame = GameObject::Create("Flame");
  flame->transform()->SetParent(me->transform(), false);
  flame->AddComponent<engine::ParticleSystem>();
  GameObject* lamp = GameObject::Create("BrakeLamp");
  lamp->transform()->SetParent(me->transform(), false);
  lamp->AddComponent<secondcar::CarLight>();
  me->gameObject()->AddComponent<engine::AudioSource>();
  DriveLap(40);
  RunFrames(1);
  GameObject* copy = ghostObject();
  ASSERT_NE(copy, nullptr);

  EXPECT_EQ(copy->GetComponent<game::Statistics>(), nullptr);
  EXPECT_EQ(copy->GetComponent<game::ProgressTracker>(), nullptr);
  EXPECT_EQ(racers().size(), 1u) << "only the player is a racer";
  EXPECT_EQ(copy->tag, game::tags::Untagged);
  EXPECT_EQ(copy->transform()->Find("Body")->gameObject()->layer(),
            engine::LayerMask::NameToLayer(game::layers::IgnoreCollision));
  EXPECT_TRUE(copy->GetComponent<engine::AudioSource>()->mute);
  EXPECT_FALSE(copy->transform()->Find("Flame")->gameObject()->activeSelf());
  EXPECT_FALSE(copy->transform()->Find("BrakeLamp")->gameObject()->activeSelf());
  EXPECT_TRUE(me->transform()->Find("Flame")->gameObject()->activeSelf())
      << "the player's own car keeps them";
  EXPECT_FALSE(me->GetComponent<engine::AudioSource>()->mute);
  EXPECT_FALSE(copy->GetComponent<TestArrow>()->enabled()) << "no arrow to the next node";
  EXPECT_TRUE(me->GetComponent<TestArrow>()->enabled());

  // Driving through the line closes no lap of the ghost's and changes nothing of the player's.
  const int lap = me->lap;
  DriveThrough(racers().front(), finishLine());
  EXPECT_EQ(me->lap, lap + 1);
  EXPECT_EQ(racers().size(), 1u);
}

// ---- The stored best ghost ------------------------------------------------------------------

TEST_F(GhostTest, TheStoredGhostDrivesTheFirstLapAndOnlyAFasterLapReplacesIt) {
  // An earlier race's best: 70 steps.
  game::StoredGhost earlier;
  earlier.track = kSceneName;
  earlier.vehicle = "Test Car";
  earlier.lapSeconds = 1.4f;
  for (int i = 0; i < 70; ++i)
    earlier.frames.emplace_back(engine::Vector3(5, 0, float(i)), engine::Quaternion::identity,
                                engine::Vector3::zero, engine::Vector3::zero, 1.0f, 0.0f, 0.0f,
                                -0.5f + 0.01f * float(i));
  ASSERT_TRUE(GhostStore::Save(earlier));

  LoadTimeTrial();
  EXPECT_FALSE(race()->activeGhostCar) << "nothing before the timed lap begins";
  RunFrames(1);
  ASSERT_TRUE(race()->activeGhostCar) << "the stored ghost starts with the first recorded step";
  EXPECT_TRUE(SameFrames(ghost()->vehicleState, earlier.frames));
  EXPECT_FLOAT_EQ(recorder->storedLapSeconds(), 1.4f);
  EXPECT_EQ(recorder->vehicleState.size(), 1u) << "the player's own lap starts empty";
  RunFrames(10);
  EXPECT_EQ(ghost()->currentFrame(), 10);
  EXPECT_TRUE(me->bestLapTime.empty()) << "the stored lap is no lap of this race";

  // A slower first lap: the bookkeeping shows it as usual; the file stays.
  const std::vector<VehicleState> first = DriveLap(89);
  EXPECT_TRUE(SameFrames(ghost()->vehicleState, first));
  EXPECT_GT(me->bestLapClock(), 1.9f) << "the player's best is their own lap";
  EXPECT_TRUE(SameFrames(GhostStore::Load(kSceneName, "Test Car")->frames, earlier.frames));

  // Faster than this race's best but not than the stored one: the file stays.
  DriveLap(75);
  EXPECT_TRUE(SameFrames(GhostStore::Load(kSceneName, "Test Car")->frames, earlier.frames));

  // Faster than the stored lap: it replaces the file.
  const std::vector<VehicleState> fastest = DriveLap(50);
  const std::optional<game::StoredGhost> now = GhostStore::Load(kSceneName, "Test Car");
  ASSERT_TRUE(now);
  EXPECT_TRUE(SameFrames(now->frames, fastest));
  EXPECT_NEAR(now->lapSeconds, 1.0f, 0.021f);
}

TEST_F(GhostTest, WithNoStoredGhostTheFirstLapIsStored) {
  LoadTimeTrial();
  RunFrames(1);
  EXPECT_FALSE(race()->activeGhostCar);
  const std::vector<VehicleState> lap = DriveLap(60);
  const std::optional<game::StoredGhost> stored = GhostStore::Load(kSceneName, "Test Car");
  ASSERT_TRUE(stored);
  EXPECT_TRUE(SameFrames(stored->frames, lap));
  EXPECT_EQ(stored->lapSeconds, me->bestLapClock());
}

}  // namespace
}  // namespace replaytest

namespace replaytest {
namespace {

// The lean frames follow the lap bookkeeping with the vehicle frames, so a
// motorbike ghost leans as the lap it drives did.
TEST_F(GhostTest, AMotorbikeGhostLeansAsTheBestLapDid) {
  LoadTimeTrial();
  recorder->record = false;
  engine::GameObject* vehicle = me->gameObject();
  engine::Destroy(me->GetComponent<racetest::TestCar>());
  auto* bike = vehicle->AddComponent<game::Motorbike_Controller>();
  for (auto [name, z] : {std::pair{"Front", 0.7f}, std::pair{"Rear", -0.7f}}) {
    engine::GameObject* wheel = engine::GameObject::Create(name);
    wheel->transform()->SetParent(vehicle->transform(), false);
    wheel->transform()->SetLocalPosition({0, 0.4f, z});
    (z > 0 ? bike->frontWheelCollider : bike->rearWheelCollider) =
        wheel->AddComponent<engine::WheelCollider>();
  }
  engine::GameObject* chassis = engine::GameObject::Create("Chassis");
  chassis->transform()->SetParent(vehicle->transform(), false);
  bike->chassis = chassis;
  bike->chassisPlayback = true;  // the test leans it
  RunFrames(1);
  recorder->record = true;

  int step = 0;
  auto lean = [](int n) { return engine::Quaternion::Euler(0, 0, float(n % 50) - 25.0f); };
  auto driveLap = [&](int steps) {
    for (int n = 0; n < steps; ++n) {
      chassis->transform()->SetLocalRotation(lean(++step));
      RunFrames(1);
    }
    std::vector<game::MotorbikeChassisState> leans = recorder->motorbikeChassisState;
    EXPECT_EQ(leans.size(), recorder->vehicleState.size());
    me->NewLap();
    return leans;
  };
  const std::vector<game::MotorbikeChassisState> first = driveLap(60);
  driveLap(90);  // slower: the first lap is shown again
  ASSERT_NE(ghost(), nullptr);
  ASSERT_EQ(ghost()->motorbikeChassisState.size(), first.size());
  ASSERT_EQ(ghost()->vehicleState.size(), first.size());
  EXPECT_TRUE(recorder->motorbikeChassisState.empty());

  engine::GameObject* copy = ghostObject();
  engine::Transform* ghostChassis = copy->transform()->Find("Chassis");
  ASSERT_NE(ghostChassis, nullptr);
  EXPECT_TRUE(copy->GetComponent<game::Motorbike_Controller>()->chassisPlayback);
  for (int frame = 1; frame <= 20; ++frame) {
    RunFrames(1);
    ASSERT_EQ(ghost()->currentFrame(), frame);
    EXPECT_TRUE(game::replayframes::SameBits(
        game::MotorbikeChassisState{ghostChassis->localRotation()}, first[std::size_t(frame)]))
        << frame;
  }
}

}  // namespace
}  // namespace replaytest
