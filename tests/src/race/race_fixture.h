// A small race world for race tests: an oval of path nodes, grid slots, a
// finish line, a race manager with standings, vehicle templates with a
// stand-in controller, and recording stand-ins for the race's neighbours.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/vector.h"
#include "engine/prefs/prefs.h"
#include "engine/physics/physics_world.h"
#include "src/race/race_hooks.h"
#include "src/race/race_manager.h"
#include "src/race/statistics.h"
#include "src/vehicles/vehicle_controller.h"
#include "tests/support/engine_fixture.h"

namespace racetest {

// ---- A drive controller with the contract's roles ------------------------------------------

// Kit-car-like: inputs, nitro, drive permission, speeds, gear, unit.
class TestCar : public engine::Behaviour {
 public:
  game::DriveInputs inputs;
  bool canDrive = false;
  bool nitro = false;
  float speed = 0.0f;
  float topSpeed = 200.0f;
  int gear = 1;
  std::string unit = "KPH";
};

// Second-car-like: the same plus the AI-driven flag; speeds shown rounded.
class TestSecondCar : public TestCar {
 public:
  bool aiDriven = false;
};

// Installs the stand-ins as the kit car and second car kinds while alive.
class TestControllerKinds {
 public:
  TestControllerKinds();
  ~TestControllerKinds();
  TestControllerKinds(const TestControllerKinds&) = delete;
  TestControllerKinds& operator=(const TestControllerKinds&) = delete;

 private:
  const game::ControllerRoles* previousKit_;
  const game::ControllerRoles* previousSecond_;
};

// ---- Recording stand-ins for the race's neighbours ------------------------------------------

// Every call the race makes on the HUD, as text: "panels:Racing", "countdown:3",
// "info:Final Lap!:2", "raceinfo:Bo eliminated.:6", "fail:TITLE|reason",
// "finished:RACE COMPLETED", "reward:1,500||", "fade:0.5", "standings".
class TestHud : public engine::Behaviour, public game::RaceHud {
 public:
  std::vector<std::string> calls;
  // Seconds since the scene loaded at each call.
  std::vector<float> times;
  int Count(const std::string& call) const;
  bool Has(const std::string& call) const { return Count(call) > 0; }
  // Time of the first `call`, or -1.
  float TimeOf(const std::string& call) const;
  // The calls that start with `prefix`, in order.
  std::vector<std::string> Starting(const std::string& prefix) const;

  void UpdateUIPanels() override;
  void RefreshInRaceStandings() override { Add("standings"); }
  void SetCountDownText(std::string_view value) override;
  void ShowRaceInfo(std::string_view info, float seconds, engine::Color c) override;
  void RaceInfo(std::string_view info, float seconds, engine::Color c) override;
  void SetFailRace(std::string_view title, std::string_view reason) override;
  void DisableRacePanelChildren() override { Add("clearpanel"); }
  void SetFinishedText(std::string_view word) override;
  void SetRewardText(std::string_view currency, std::string_view vehicleUnlock,
                     std::string_view trackUnlock) override;
  void ScreenFadeOut(float speed) override;
  // "drift:+ 6,000:green", "drift:Drift Failed!:red".
  void ShowDriftRaceInfo(std::string_view info, engine::Color c) override;

 private:
  void Add(std::string call);
};

class TestCameras : public engine::Behaviour, public game::RaceCameras {
 public:
  std::vector<std::string> calls;
  void ActivatePlayerCamera() override { calls.push_back("player"); }
  void ActivateStartingGridCamera() override { calls.push_back("grid"); }
  void ActivateCinematicCamera() override { calls.push_back("cinematic"); }
};

class TestReplay : public engine::Behaviour, public game::RaceReplay {
 public:
  std::vector<engine::Ref<engine::GameObject>> racers;
  bool recording = false;
  bool playing = false;
  int framesWhenStopped = 0;
  int totalFrames = 0;
  int stops = 0;

  void GetRacersAndStartRecording(const std::vector<game::Statistics*>& allRacers) override;
  void StopRecording() override;
  int RecordedFrameCount() const override { return totalFrames; }
  void StartPlaying() override { playing = true; }
  std::vector<engine::GameObject*> RecordedRacers() const override;

 protected:
  void FixedUpdate() override {
    if (recording) ++framesWhenStopped;
  }
};

class TestGhost : public engine::Behaviour, public game::LapGhost {
 public:
  std::vector<std::string> calls;
  bool isGhost = false;
  void CacheValues() override { calls.push_back("cache"); }
  void UseCachedValues() override { calls.push_back("usecache"); }
  void ClearValues() override { calls.push_back("clear"); }
  void StartRecording() override { calls.push_back("record"); }
  void StartGhost() override { isGhost = true; }
};

class TestMarker : public engine::Behaviour, public game::RacerMarker {
 public:
  engine::Ref<engine::Transform> target;
  bool initialized = false;
  void SetTarget(engine::Transform* racer) override { target = racer; }
  void Initialize() override { initialized = true; }
};

class TestDriver : public engine::Behaviour, public game::AiDriver {
 public:
  game::AiDifficulty difficulty = game::AiDifficulty::Hard;
  int difficultyCalls = 0;
  void SetDifficulty(game::AiDifficulty d) override {
    ++difficultyCalls;
    if (d != game::AiDifficulty::Custom) difficulty = d;
  }
};

class TestPlayerInput : public engine::Behaviour, public game::PlayerDriver {};

class TestDriftScore : public engine::Behaviour, public game::DriftScore {
 public:
  float points = 0.0f;
  float TotalDriftPoints() const override { return points; }
};

// ---- The world -------------------------------------------------------------------------------

// What the track scene holds.
struct TrackOptions {
  int slots = 4;
  int pathNodes = 16;
  float radius = 50.0f;
  // Opponent templates "Opponents/A", "Opponents/B", ... (vehicle names A, B, ...).
  int opponentTemplates = 3;
  bool withPlayerCar = true;
  bool withHud = true;
  bool withCameras = true;
  bool withReplay = false;
  bool withDataLoader = false;
  // Racers carry a ProgressTracker.
  bool withTrackers = true;
  // A waypoint circuit through the path nodes (trackers then move).
  bool withCircuit = false;
  // The finish-line trigger at the first path node.
  bool withFinishLine = true;
  // The player's template is a second car instead of a kit car.
  bool playerIsSecondCar = false;
  // Time checkpoints / speed traps placed around the oval.
  int timeCheckpoints = 0;
  int speedTraps = 0;
  // Race manager settings, applied while the scene is built (before Awake).
  std::function<void(game::RaceManager&)> configure;
  // More objects for the scene.
  std::function<void()> extra;
};

class RaceTest : public testsupport::EngineTest {
 protected:
  static constexpr char kSceneName[] = "TestOval";
  static constexpr char kPlayerTemplate[] = "PlayerVehicles/TestCar";
  static constexpr char kSecondCarPlayerTemplate[] = "PlayerVehicles/TestSecondCar";

  RaceTest();
  ~RaceTest() override;

  // Builds the track scene and runs its first frame (race manager Start and
  // spawning included).
  void LoadTrack(TrackOptions options = {});

  // Frames of `seconds` each (one physics step per 0.02 s).
  void Run(float seconds, float frameSeconds = 0.02f);

  game::RaceManager* race() const { return game::RaceManager::instance.get(); }
  TestHud* hud() const;
  TestCameras* cameras() const;
  TestReplay* replay() const;
  // Every racer, in scene order; the player's racer; the opponents.
  std::vector<game::Statistics*> racers() const;
  game::Statistics* player() const;
  std::vector<game::Statistics*> opponents() const;
  // The racer's grid slot number (1 = first slot), or 0.
  int SlotOf(const game::Statistics* racer) const;
  // The grid slot objects, slot 1 first.
  std::vector<engine::GameObject*> slots() const;
  // The path nodes, first first.
  std::vector<engine::GameObject*> nodes() const;
  // The finish-line trigger object.
  engine::GameObject* finishLine() const;

  // Moves `racer` through the trigger `gate` (one physics crossing).
  void DriveThrough(game::Statistics* racer, engine::GameObject* gate);

  // Replaces the stored preferences with `initial`.
  static void StoredPrefs(engine::PrefMap initial = {});

  engine::PhysicsWorld world;
  TestControllerKinds kinds;
  TrackOptions options;
};

// A racer vehicle template: root with a body, the stand-in controller,
// Statistics (vehicle name), ProgressTracker and a driver; the body collider
// on a child. `player` tags it "Player" and gives it player input.
engine::GameObject* BuildRacerTemplate(const std::string& name, const std::string& vehicleName,
                                       bool player, bool secondCar, bool withTracker);

}  // namespace racetest
