// The race test world: stand-in controller roles, recording neighbours and the
// oval track scene.
#include "tests/src/race/race_fixture.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/mathf.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "packages/waypoint/waypoint_circuit.h"
#include "src/core/tags_and_layers.h"
#include "src/menus/player_data.h"
#include "src/race/checkpoint.h"
#include "src/race/data_loader.h"
#include "src/race/progress_tracker.h"
#include "src/race/rank_manager.h"
#include "src/race/spawnpoint_container.h"

namespace racetest {

using engine::GameObject;
using engine::Vector3;

namespace {

// Builds a small race world for tests and turns what the race does to its neighbours into strings
// and fields that a test can compare. The RaceTest constructor attaches the physics world and
// resets preferences, player data and the random seed; LoadTrack then registers the templates and
// a scene builder, loads the scene and runs one frame. Controller calls reach the fields of
// TestCar through role objects that TestControllerKinds installs and later takes back out. HUD
// calls land in TestHud as text, each with its time. The lookup helpers search the live scene on
// each call, so they follow a reload.
std::string Text(float value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// Holds no state of its own: each call reads or writes the TestCar it is given, so one constant
// object can serve every car in the scene.
class TestCarRoles : public game::ControllerRoles {
 public:
  engine::Behaviour* FindOn(const GameObject& vehicle) const override {
    // A TestSecondCar is also a TestCar, so a plain lookup by base type could return one. Skipping
    // it here keeps a second car from being claimed by the kit car kind as well.
    for (TestCar* car : vehicle.GetComponents<TestCar>())
      if (!dynamic_cast<TestSecondCar*>(car)) return car;
    return nullptr;
  }
  void SetInputs(engine::Behaviour& c, const game::DriveInputs& in) const override {
    Car(c).inputs = in;
  }
  game::DriveInputs inputs(const engine::Behaviour& c) const override { return Car(c).inputs; }
  void SetNitroRequest(engine::Behaviour& c, bool on) const override { Car(c).nitro = on; }
  bool nitroRequest(const engine::Behaviour& c) const override { return Car(c).nitro; }
  void SetCanDrive(engine::Behaviour& c, bool on) const override { Car(c).canDrive = on; }
  bool canDrive(const engine::Behaviour& c) const override { return Car(c).canDrive; }
  float currentSpeed(const engine::Behaviour& c) const override { return Car(c).speed; }
  float topSpeed(const engine::Behaviour& c) const override { return Car(c).topSpeed; }
  int currentGear(const engine::Behaviour& c) const override { return Car(c).gear; }
  std::string_view speedUnitName(const engine::Behaviour& c) const override {
    return Car(c).unit;
  }

 protected:
  // The cast is unchecked, so these calls are valid only for a behaviour that is a TestCar, such
  // as one returned by FindOn. A TestSecondCar also fits, which lets the derived roles reuse the
  // accessors.
  static TestCar& Car(engine::Behaviour& c) { return static_cast<TestCar&>(c); }
  static const TestCar& Car(const engine::Behaviour& c) { return static_cast<const TestCar&>(c); }
};

class TestSecondCarRoles : public TestCarRoles {
 public:
  engine::Behaviour* FindOn(const GameObject& vehicle) const override {
    return vehicle.GetComponent<TestSecondCar>();
  }
  bool hasAiDrivenFlag() const override { return true; }
  void SetAiDriven(engine::Behaviour& c, bool on) const override {
    static_cast<TestSecondCar&>(c).aiDriven = on;
  }
  bool aiDriven(const engine::Behaviour& c) const override {
    return static_cast<const TestSecondCar&>(c).aiDriven;
  }
  // Rounds only the shown speed: at 99.7 this gives 100, while the inherited currentSpeed still
  // gives 99.7.
  float displaySpeed(const engine::Behaviour& c) const override {
    return float(engine::Mathf::RoundToInt(Car(c).speed));
  }
};

// Both role objects live at namespace scope because SetRoles is handed their addresses, which must
// stay valid for as long as any fixture has them installed.
const TestCarRoles kKitRoles;
const TestSecondCarRoles kSecondRoles;

// Opponent template paths: "Opponents/A", "Opponents/B", ...
std::string OpponentPath(int i) { return "Opponents/" + std::string(1, char('A' + i)); }

}  // namespace

// SetRoles hands back the roles it replaces; keeping them lets the destructor restore the earlier
// setup, whatever it was.
TestControllerKinds::TestControllerKinds()
    : previousKit_(game::VehicleController::SetRoles(game::ControllerKind::KitCar, &kKitRoles)),
      previousSecond_(
          game::VehicleController::SetRoles(game::ControllerKind::SecondCar, &kSecondRoles)) {}

TestControllerKinds::~TestControllerKinds() {
  game::VehicleController::SetRoles(game::ControllerKind::KitCar, previousKit_);
  game::VehicleController::SetRoles(game::ControllerKind::SecondCar, previousSecond_);
}

// ---- Recording neighbours ----------------------------------------------------------------------

int TestHud::Count(const std::string& call) const {
  // Compares whole strings, so Count("countdown:") finds only the call with empty text and not
  // "countdown:3".
  return int(std::count(calls.begin(), calls.end(), call));
}

// Relies on calls and times having the same length and order, which Add maintains. Later repeats
// of the same call are ignored.
float TestHud::TimeOf(const std::string& call) const {
  for (std::size_t i = 0; i < calls.size(); ++i)
    if (calls[i] == call) return times[i];
  return -1.0f;
}

std::vector<std::string> TestHud::Starting(const std::string& prefix) const {
  std::vector<std::string> out;
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // prefix test: "info:" does not pick up "raceinfo:" entries.
  for (const std::string& c : calls)
    if (c.rfind(prefix, 0) == 0) out.push_back(c);
  return out;
}

// The one place where the two lists grow, always together, so an index into one is valid in the
// other. The clock restarts with each scene load.
void TestHud::Add(std::string call) {
  calls.push_back(std::move(call));
  times.push_back(engine::Time::timeSinceLevelLoad());
}

void TestHud::UpdateUIPanels() {
  // Reads the state at the moment of the call, so the text shows whether the race changed its
  // state before or after refreshing the panels. A race manager must exist by then.
  Add("panels:" + std::string(game::RaceStateName(game::RaceManager::instance->_raceState)));
}
void TestHud::SetCountDownText(std::string_view value) {
  Add("countdown:" + std::string(value));
}
void TestHud::ShowRaceInfo(std::string_view info, float seconds, engine::Color c) {
  // Text prints a float without trailing zeros, so 6.0 becomes "6" and 0.5 stays "0.5"; the
  // expected strings in the tests depend on that.
  Add("info:" + std::string(info) + ":" + Text(seconds) +
                  (c == engine::Color::white ? "" : ":coloured"));
}
void TestHud::ShowDriftRaceInfo(std::string_view info, engine::Color c) {
  Add("drift:" + std::string(info) + (c == engine::Color::green ? ":green" : c == engine::Color::red ? ":red" : ""));
}
void TestHud::RaceInfo(std::string_view info, float seconds, engine::Color c) {
  Add("raceinfo:" + std::string(info) + ":" + Text(seconds) +
                  (c == engine::Color::white ? "" : ":coloured"));
}
void TestHud::SetFailRace(std::string_view title, std::string_view reason) {
  Add("fail:" + std::string(title) + "|" + std::string(reason));
}
void TestHud::SetFinishedText(std::string_view word) {
  Add("finished:" + std::string(word));
}
void TestHud::SetRewardText(std::string_view currency, std::string_view vehicleUnlock,
                            std::string_view trackUnlock) {
  Add("reward:" + std::string(currency) + "|" + std::string(vehicleUnlock) + "|" +
                  std::string(trackUnlock));
}
void TestHud::ScreenFadeOut(float speed) { Add("fade:" + Text(speed)); }

void TestReplay::GetRacersAndStartRecording(const std::vector<game::Statistics*>& allRacers) {
  racers.clear();
  for (game::Statistics* s : allRacers) racers.emplace_back(s->gameObject());
  recording = true;
}
void TestReplay::StopRecording() {
  recording = false;
  // The total changes only here, so RecordedFrameCount stays 0 during a first recording and a test
  // must stop it before reading the count. FixedUpdate does the counting, one per physics step
  // while recording.
  totalFrames = framesWhenStopped;
  ++stops;
}
std::vector<GameObject*> TestReplay::RecordedRacers() const {
  std::vector<GameObject*> out;
  // Racers whose reference no longer holds an object are skipped, so the result can be shorter
  // than the recorded list.
  for (const auto& r : racers)
    if (r) out.push_back(r.get());
  return out;
}

// ---- Templates and the scene ---------------------------------------------------------------------

GameObject* BuildRacerTemplate(const std::string& name, const std::string& vehicleName,
                               bool player, bool secondCar, bool withTracker) {
  GameObject* root = GameObject::Create(name);
  if (player) root->tag = game::tags::Player;
  root->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
  GameObject* body = GameObject::Create("Body");
  body->transform()->SetParent(root->transform(), false);
  // DriveThrough subtracts the same 0.75 to bring this body, rather than the root, to a gate's
  // centre. Change both together.
  body->transform()->SetLocalPosition({0, 0.75f, 0});
  body->AddComponent<engine::BoxCollider>()->SetSize({1.8f, 1.0f, 4.0f});
  // A grandchild of the root, there so tests can see whether a layer change reaches deeper than
  // the direct children.
  GameObject* mirror = GameObject::Create("Mirror");
  mirror->transform()->SetParent(body->transform(), false);
  if (secondCar)
    root->AddComponent<TestSecondCar>();
  else
    root->AddComponent<TestCar>();
  root->AddComponent<game::Statistics>()->racerDetails.vehicleName = vehicleName;
  if (withTracker) root->AddComponent<game::ProgressTracker>();
  // The player's template gets no TestDriver, so a test in which the AI takes over the player's
  // car has to provide one itself.
  if (player)
    root->AddComponent<TestPlayerInput>();
  else
    root->AddComponent<TestDriver>();
  return root;
}

RaceTest::RaceTest() {
  runtime.AddSystem(&world);
  // With no gravity, cars stay where the grid or a test puts them, and position checks need no
  // ground.
  world.SetGravity(Vector3::zero);
  StoredPrefs();
  game::PlayerData::ResetForTests();
  // A fixed seed makes random draws from the engine repeat from run to run.
  engine::Random::InitState(12345);
  engine::Resources::RegisterText("RacerNames", "Ann\nBo\nCy\nDee\nEd\nFlo\nGus\n");
}

RaceTest::~RaceTest() {
  // The runtime was given the address of a member that is destroyed right after this body, so the
  // world must be detached first.
  runtime.RemoveSystem(&world);
  StoredPrefs();
  game::PlayerData::ResetForTests();
}

void RaceTest::StoredPrefs(engine::PrefMap initial) {
  // Replaces the whole store instead of merging into it: keys that are not in the new map are
  // gone.
  engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>(std::move(initial)));
}

void RaceTest::LoadTrack(TrackOptions opts) {
  // The scene builder below reads this member when the scene loads, whereas the template builders
  // carry their own copies of the options.
  options = std::move(opts);
  const TrackOptions& o = options;
  // Built templates live as long as the runtime: each kind of player car
  // gets its own path.
  const char* playerPath = o.playerIsSecondCar ? kSecondCarPlayerTemplate : kPlayerTemplate;
  engine::Resources::RegisterTemplate(playerPath, [o] {
    return BuildRacerTemplate("TestCar", "Test Car", true, o.playerIsSecondCar, o.withTrackers);
  });
  for (int i = 0; i < o.opponentTemplates; ++i) {
    const std::string letter(1, char('A' + i));
    // Letter and options are captured by value because the builder can run after this loop, when
    // the locals no longer exist. For i = 1 it builds an object "CarB" with the vehicle name "B".
    engine::Resources::RegisterTemplate(OpponentPath(i), [letter, o] {
      return BuildRacerTemplate("Car" + letter, letter, false, false, o.withTrackers);
    });
  }

  // Captures the fixture itself, so this scene name must not be loaded once the fixture is gone.
  engine::SceneManager::Register(kSceneName, [this](engine::Scene&) {
    const TrackOptions& o = options;
    // The oval: nodes on a circle, travelling anticlockwise seen from above,
    // so node 0 at (r, 0, 0) heads along +z.
    GameObject* path = GameObject::Create("Path");
    for (int i = 0; i < o.pathNodes; ++i) {
      // Spreads the nodes evenly over a full turn: with 16 nodes and radius 50, node 4 has a
      // quarter turn and sits at (0, 0, 50).
      const float a = 2.0f * engine::Mathf::PI * float(i) / float(o.pathNodes);
      GameObject* node = GameObject::Create("Node" + std::to_string(i));
      node->transform()->SetParent(path->transform(), false);
      node->transform()->SetPosition({o.radius * std::cos(a), 0, o.radius * std::sin(a)});
    }
    // The grid: ahead of the finish line, slot 1 in front, in pairs.
    GameObject* grid = GameObject::Create("Grid");
    auto* container = grid->AddComponent<game::SpawnpointContainer>();
    for (int i = 0; i < o.slots; ++i) {
      GameObject* slot = GameObject::Create("Slot" + std::to_string(i + 1));
      slot->transform()->SetParent(grid->transform(), false);
      // Even indexes go 2.5 to the inside, odd ones 2.5 to the outside, and the integer division
      // moves back 6 units per pair. At radius 50, slots 1 and 2 are at x 47.5 and 52.5 with z 30,
      // slots 3 and 4 at z 24.
      slot->transform()->SetPosition(
          {o.radius + (i % 2 == 0 ? -2.5f : 2.5f), 0.0f, 30.0f - 6.0f * float(i / 2)});
      container->spawnpoints.emplace_back(slot);
    }
    if (o.withCircuit) {
      auto* circuit = GameObject::Create("Route")->AddComponent<waypoint::WaypointCircuit>();
      for (int i = 0; i < path->transform()->childCount(); ++i)
        circuit->waypoints.emplace_back(path->transform()->GetChild(i));
    }
    if (o.withFinishLine) {
      GameObject* finish = GameObject::Create("FinishLine");
      finish->tag = game::tags::FinishLine;
      finish->transform()->SetPosition({o.radius, 1.0f, 0.0f});
      auto* gate = finish->AddComponent<engine::BoxCollider>();
      // Wide across the track and thin along z, which is the direction of travel at this point.
      // The default grid ends at z 24, so cars do not spawn inside the gate.
      gate->SetSize({12.0f, 4.0f, 1.0f});
      gate->SetIsTrigger(true);
    }

    GameObject* checkpoints = GameObject::Create("Checkpoints");
    checkpoints->AddComponent<game::CheckpointContainer>();
    int placed = 0;
    auto place = [&](game::Checkpoint::CheckpointType type, const std::string& name) {
      // Steps an eighth of a turn per checkpoint, starting past the finish line: at radius 50 the
      // first is near (35.4, 1, 35.4). Time checkpoints and speed traps share the counter, so they
      // don't overlap; an eighth one would land on the finish line.
      const float a = 2.0f * engine::Mathf::PI * float(placed + 1) / 8.0f;
      ++placed;
      GameObject* cp = GameObject::Create(name);
      cp->transform()->SetParent(checkpoints->transform(), false);
      cp->transform()->SetPosition({o.radius * std::cos(a), 1.0f, o.radius * std::sin(a)});
      auto* box = cp->AddComponent<engine::BoxCollider>();
      // The box is not turned to follow the track, so it is equally long in x and z to span the
      // road at any of the angles.
      box->SetSize({12.0f, 4.0f, 12.0f});
      box->SetIsTrigger(true);
      cp->AddComponent<game::Checkpoint>()->checkpointType = type;
    };
    for (int i = 0; i < o.timeCheckpoints; ++i)
      place(game::Checkpoint::CheckpointType::TimeCheckpoint, "Time" + std::to_string(i));
    for (int i = 0; i < o.speedTraps; ++i)
      place(game::Checkpoint::CheckpointType::Speedtrap, "Trap" + std::to_string(i));

    GameObject* timeTrialStart = GameObject::Create("TimeTrialStart");
    // Twenty units before the finish line, so a car starting here crosses it while heading along
    // +z.
    timeTrialStart->transform()->SetPosition({o.radius, 0.0f, -20.0f});

    GameObject* manager = GameObject::Create("RaceManager");
    auto* race = manager->AddComponent<game::RaceManager>();
    manager->AddComponent<game::RankManager>();
    if (o.withDataLoader) manager->AddComponent<game::DataLoader>();
    if (o.withReplay) manager->AddComponent<TestReplay>();
    race->pathContainer = path;
    race->spawnpointContainer = grid;
    race->checkpointContainer = checkpoints;
    race->timeTrialStartPoint = timeTrialStart;
    if (o.withPlayerCar)
      race->playerCar = engine::Resources::Load(
          o.playerIsSecondCar ? kSecondCarPlayerTemplate : kPlayerTemplate);
    for (int i = 0; i < o.opponentTemplates; ++i)
      race->opponentCars.emplace_back(engine::Resources::Load(OpponentPath(i)));
    if (o.withHud) GameObject::Create("HUD")->AddComponent<TestHud>();
    if (o.withCameras) GameObject::Create("Cameras")->AddComponent<TestCameras>();
    // Runs before configure, so the race settings can refer to objects created here. Configure
    // comes last and can override the references assigned above.
    if (o.extra) o.extra();
    if (o.configure) o.configure(*race);
  });
  // A failed assertion leaves only LoadTrack, not the calling test, which then continues without
  // the scene.
  ASSERT_TRUE(runtime.LoadSceneNow(kSceneName));
  RunFrames(1, 0.02);
}

void RaceTest::Run(float seconds, float frameSeconds) {
  // Rounds to the nearest whole frame, since 0.02 has no exact float value and cutting off could
  // lose a frame: 2.9 s gives 145 frames. Less than half a frame runs nothing.
  const int frames = int(std::lround(seconds / frameSeconds));
  RunFrames(frames, frameSeconds);
}

TestHud* RaceTest::hud() const { return engine::FindObjectOfType<TestHud>(); }
TestCameras* RaceTest::cameras() const { return engine::FindObjectOfType<TestCameras>(); }
TestReplay* RaceTest::replay() const { return engine::FindObjectOfType<TestReplay>(); }

std::vector<game::Statistics*> RaceTest::racers() const {
  return engine::FindObjectsOfType<game::Statistics>();
}

// Returns the first racer that counts as the player, or null when the track was loaded without a
// player car.
game::Statistics* RaceTest::player() const {
  for (game::Statistics* s : racers())
    if (s->IsPlayer()) return s;
  return nullptr;
}

std::vector<game::Statistics*> RaceTest::opponents() const {
  std::vector<game::Statistics*> out;
  for (game::Statistics* s : racers())
    if (!s->IsPlayer()) out.push_back(s);
  return out;
}

std::vector<GameObject*> RaceTest::slots() const {
  std::vector<GameObject*> out;
  GameObject* grid = GameObject::Find("Grid");
  // Child order is creation order, so index 0 is slot 1. Without a grid the loop does not run and
  // the list is empty.
  for (int i = 0; grid && i < grid->transform()->childCount(); ++i)
    out.push_back(grid->transform()->GetChild(i)->gameObject());
  return out;
}

std::vector<GameObject*> RaceTest::nodes() const {
  std::vector<GameObject*> out;
  GameObject* path = GameObject::Find("Path");
  for (int i = 0; path && i < path->transform()->childCount(); ++i)
    out.push_back(path->transform()->GetChild(i)->gameObject());
  return out;
}

// Matches by position, within 0.01 units, so the answer means something only while the racer still
// stands where it spawned.
int RaceTest::SlotOf(const game::Statistics* racer) const {
  std::vector<GameObject*> all = slots();
  for (std::size_t i = 0; i < all.size(); ++i)
    if (Vector3::Distance(all[i]->transform()->position(), racer->transform()->position()) < 0.01f)
      return int(i) + 1;
  return 0;
}

GameObject* RaceTest::finishLine() const { return GameObject::Find("FinishLine"); }

void RaceTest::DriveThrough(game::Statistics* racer, GameObject* gate) {
  engine::Transform* t = racer->transform();
  const Vector3 before = t->position();
  // Puts the body's centre on the gate's centre: for the finish line at height 1 the root goes to
  // 0.25 and the body to 1.
  t->SetPosition(gate->transform()->position() - Vector3(0, 0.75f, 0));
  RunFrames(1, 0.02);
  // Moving back and running another frame ends the overlap, so a second call with the same gate
  // counts as a new crossing.
  t->SetPosition(before);
  RunFrames(1, 0.02);
}

}  // namespace racetest
