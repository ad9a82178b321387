// Race set-up: the stored race choices, the race-type adjustments, the path
// nodes, the grid (slot counts, the player's slot, opponent templates), the
// time-trial start, names, markers and difficulties.
#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"
#include "engine/core/vector.h"
#include "src/race/data_loader.h"
#include "src/race/race_manager.h"
#include "src/race/sound_manager.h"
#include "src/race/statistics.h"
#include "tests/src/race/race_fixture.h"

namespace racetest {
namespace {

using engine::GameObject;
using engine::PrefValue;
using game::RaceManager;
using game::RaceType;

// These tests store preferences or describe a track in TrackOptions, load it with LoadTrack, then
// read the spawned racers, their grid slots and the RaceManager fields that set-up rewrote.
// Preferences, templates, random seeds and RaceAdditions hooks are shared state outside the track,
// so they must be in place before the load that reads them. The table-driven tests load again for
// every row and count on the new track replacing the former one. A few tests skip the track and
// call the loader or the manager directly on a bare object.
class RaceSetupTest : public RaceTest {
 protected:
  // The opponents' vehicle names by grid slot.
  std::map<int, std::string> OpponentsBySlot() const {
    std::map<int, std::string> out;
    // Keyed by slot, so two opponents reported in one slot would collapse into a single entry;
    // comparing whole maps or counting the entries therefore also checks that slots are distinct.
    for (game::Statistics* s : opponents()) out[SlotOf(s)] = s->racerDetails.vehicleName;
    return out;
  }
};

// ---- Stored choices --------------------------------------------------------------------------

TEST_F(RaceSetupTest, StoredChoicesReachTheRaceWhichStillRunsOneLap) {
  // Written before LoadTrack because the loader reads them while the race is set up. The two
  // stored opponents exclude the player, which is why three racers are expected further down.
  StoredPrefs({{"PlayerVehicle", std::string("TestCar")},
               {"PlayerName", std::string("Zed")},
               {"Laps", 5},
               {"Opponents", 2},
               {"AiDifficulty", std::string("Medium")},
               {"RaceType", std::string("Elimination")}});
  TrackOptions o;
  o.withPlayerCar = false;  // it comes from the stored vehicle name
  o.withDataLoader = true;
  o.configure = [](RaceManager& r) { r.loadRacePreferences = true; };
  LoadTrack(o);

  // Compares against the loaded template itself: playerCar holds the resource the car is spawned
  // from, not the car standing on the grid.
  EXPECT_EQ(race()->playerCar.get(), engine::Resources::Load(kPlayerTemplate));
  EXPECT_EQ(race()->_raceType, RaceType::Elimination);
  // The stored text is "Medium" but the enumerator is spelled Meduim. The two spellings are not
  // interchangeable: the next test shows that the text "Meduim" is not recognised.
  EXPECT_EQ(race()->aiDifficulty, game::AiDifficulty::Meduim);
  EXPECT_EQ(race()->totalLaps, 1) << "a stored 5 laps still gives a one-lap race";
  EXPECT_EQ(race()->totalRacers, 3);
  EXPECT_EQ(racers().size(), 3u);
  ASSERT_NE(player(), nullptr);
  EXPECT_EQ(player()->racerDetails.racerName, "Zed");
  for (game::Statistics* s : opponents())
    EXPECT_EQ(s->GetComponent<TestDriver>()->difficulty, game::AiDifficulty::Meduim);
}

TEST_F(RaceSetupTest, StoredTextsThatNameNothingLeaveTheSceneValues) {
  struct Case {
    const char* difficulty;
    const char* raceType;
    game::AiDifficulty expectedDifficulty;
    RaceType expectedType;
    bool logsMissingType;
  };
  // Texts must match exactly: "circuit" in lower case and "Time Trial" with a space leave
  // Checkpoints in place, as does an empty text. An unknown race type is passed over silently, and
  // the empty one is logged.
  const Case cases[] = {
      {"Hard", "SpeedTrap", game::AiDifficulty::Hard, RaceType::SpeedTrap, false},
      {"Easy", "Drift", game::AiDifficulty::Easy, RaceType::Drift, false},
      {"Meduim", "circuit", game::AiDifficulty::Custom, RaceType::Checkpoints, false},
      {"Custom", "Time Trial", game::AiDifficulty::Custom, RaceType::Checkpoints, false},
      {"", "", game::AiDifficulty::Custom, RaceType::Checkpoints, true},
  };
  for (const Case& c : cases) {
    StoredPrefs({{"AiDifficulty", std::string(c.difficulty)},
                 {"RaceType", std::string(c.raceType)},
                 {"PlayerName", std::string("")}});
    // Manager and loader are put on one bare object and the loader is called by hand, so the
    // fields can be read before any grid or spawning step could adjust them.
    GameObject* holder = GameObject::Create("Race");
    auto* race = holder->AddComponent<RaceManager>();
    // No row names Checkpoints as its text, so finding it afterwards means the stored race type
    // was not taken.
    race->_raceType = RaceType::Checkpoints;
    auto* loader = holder->AddComponent<game::DataLoader>();
    // Created inside the loop so that the message count belongs to the current row.
    engine::LogCapture log;
    loader->LoadRacePreferences();
    EXPECT_EQ(race->aiDifficulty, c.expectedDifficulty) << c.difficulty;
    EXPECT_EQ(race->_raceType, c.expectedType) << c.raceType;
    EXPECT_EQ(log.Count("Race type was not loaded"), c.logsMissingType ? 1 : 0) << c.raceType;
    EXPECT_EQ(race->playerName, "You") << "an empty stored name is not taken";
    EXPECT_EQ(race->totalRacers, 4) << "absent keys change nothing";
  }
}

TEST_F(RaceSetupTest, AStoredVehicleWithoutAResourceStopsTheRace) {
  StoredPrefs({{"PlayerVehicle", std::string("NoSuchCar")}});
  TrackOptions o;
  o.withDataLoader = true;  // the scene's own car is replaced by the missing one
  o.configure = [](RaceManager& r) { r.loadRacePreferences = true; };
  engine::LogCapture log;
  LoadTrack(o);
  // Ten seconds give a countdown ample time to begin, so a state still at StartingGrid means the
  // race is held and not merely waiting its turn.
  Run(10.0f);
  EXPECT_EQ(log.Count("Please add a player vehicle!"), 1);
  EXPECT_TRUE(racers().empty());
  EXPECT_EQ(race()->_raceState, game::RaceState::StartingGrid) << "no countdown starts";
  EXPECT_FALSE(race()->raceStarted);
}

TEST_F(RaceSetupTest, NoDataLoaderWarnsAndKeepsTheSceneValues) {
  // One stored opponent would make two racers. The four found after loading show that the
  // preference had no effect without a loader to read it.
  StoredPrefs({{"Opponents", 1}});
  TrackOptions o;
  o.configure = [](RaceManager& r) { r.loadRacePreferences = true; };
  engine::LogCapture log;
  LoadTrack(o);
  EXPECT_EQ(log.Count("Add a DataLoader component to your scene to load race preferences!"), 1);
  EXPECT_EQ(racers().size(), 4u);
}

// ---- Race-type adjustments and the path --------------------------------------------------------

TEST_F(RaceSetupTest, EachRaceTypeAdjustsTheRaceBeforeSpawning) {
  struct Case {
    RaceType type;
    bool timeLimit;
    int expectedRacers;
    game::TimerType expectedTimer;
  };
  // The rows start from one racer and a CountDown timer, so a 2 or a CountUp can come only from
  // the race-type adjustment. The knockout types need somebody to knock out and raise one racer to
  // two. Drift is the type listed twice because its timer depends on timeLimit: down with a limit,
  // up without.
  const Case cases[] = {
      {RaceType::Circuit, false, 1, game::TimerType::CountUp},
      {RaceType::LapKnockout, false, 2, game::TimerType::CountUp},
      {RaceType::TimeTrial, false, 1, game::TimerType::CountUp},
      {RaceType::SpeedTrap, false, 1, game::TimerType::CountDown},  // keeps the scene's timer
      {RaceType::Checkpoints, false, 1, game::TimerType::CountDown},
      {RaceType::Elimination, false, 2, game::TimerType::CountDown},
      {RaceType::Drift, false, 1, game::TimerType::CountUp},
      {RaceType::Drift, true, 1, game::TimerType::CountDown},
  };
  for (const Case& c : cases) {
    TrackOptions o;
    o.configure = [c](RaceManager& r) {
      r._raceType = c.type;
      r.timeLimit = c.timeLimit;
      r.totalRacers = 1;
      // Three laps are asked for so that the expected single lap is a visible change for every
      // type.
      r.totalLaps = 3;
      r.timerType = game::TimerType::CountDown;
      r.eliminationTime = 12.0f;
    };
    // Starts the music setting at BeforeCountdown, the opposite of what a time trial needs, so the
    // switch to AfterCountdown shows up and the other types can be seen to leave it alone.
    o.extra = [] {
      auto* sounds = GameObject::Create("Sounds")->AddComponent<game::SoundManager>();
      sounds->musicStart = game::SoundManager::MusicStart::BeforeCountdown;
    };
    LoadTrack(o);
    const std::string label(game::RaceTypeName(c.type));
    EXPECT_EQ(int(racers().size()), c.expectedRacers) << label;
    EXPECT_EQ(race()->timerType, c.expectedTimer) << label;
    EXPECT_EQ(race()->totalLaps, 1) << label;
    if (c.type == RaceType::Elimination) {
      // The counter has to start from the configured eliminationTime, here 12 seconds, before the
      // elimination clock begins to run.
      EXPECT_FLOAT_EQ(race()->eliminationCounter, 12.0f);
    }
    const bool timeTrial = c.type == RaceType::TimeTrial;
    EXPECT_EQ(race()->enableReplay, !timeTrial) << label;
    EXPECT_EQ(game::SoundManager::instance->musicStart,
              timeTrial ? game::SoundManager::MusicStart::AfterCountdown
                        : game::SoundManager::MusicStart::BeforeCountdown)
        << label;
  }
}

TEST_F(RaceSetupTest, PathNodesFaceTheNextNodeAndTheLastFacesTheFirst) {
  LoadTrack();
  std::vector<GameObject*> path = nodes();
  // Stops here if the path has the wrong length; with an empty path the loop below would pass
  // without checking anything.
  ASSERT_EQ(path.size(), 16u);
  for (std::size_t i = 0; i < path.size(); ++i) {
    const engine::Vector3 from = path[i]->transform()->position();
    // The modulo closes the circuit: for node 15, (15 + 1) % 16 gives 0, so the last node is
    // compared with the first.
    const engine::Vector3 to = path[(i + 1) % path.size()]->transform()->position();
    const engine::Vector3 facing = path[i]->transform()->forward();
    // Both vectors have unit length, so the dot product is the cosine of the angle between them.
    // Above 0.9999 means the node points within about 0.8 degrees of its successor.
    EXPECT_GT(engine::Vector3::Dot(facing, (to - from).normalized()), 0.9999f) << "node " << i;
  }
}

// ---- The grid ---------------------------------------------------------------------------------

TEST_F(RaceSetupTest, RacerCountIsCutToTheGridSlots) {
  struct Case {
    int totalRacers;
    int slots;
    int expected;
  };
  // The result is the smaller of racers and slots, with a floor of one: 6 on 4 gives 4, 3 on 6
  // stays 3, and 0 still gives the player's car. The corrected number is also written back to
  // totalRacers.
  const Case cases[] = {{6, 4, 4}, {4, 4, 4}, {3, 6, 3}, {1, 4, 1}, {0, 4, 1}};
  for (const Case& c : cases) {
    TrackOptions o;
    o.slots = c.slots;
    o.configure = [c](RaceManager& r) { r.totalRacers = c.totalRacers; };
    LoadTrack(o);
    EXPECT_EQ(int(racers().size()), c.expected) << c.totalRacers << " on " << c.slots;
    EXPECT_EQ(race()->totalRacers, c.expected);
  }
}

TEST_F(RaceSetupTest, StoredOpponentsBeyondTheGridGiveOneRacerPerSlot) {
  // Five opponents and the player make six racers, two more than the four slots of the default
  // track, so the limit has to apply to stored values as well as scene values.
  StoredPrefs({{"Opponents", 5}});
  TrackOptions o;
  o.withDataLoader = true;
  o.configure = [](RaceManager& r) { r.loadRacePreferences = true; };
  LoadTrack(o);
  EXPECT_EQ(racers().size(), 4u);
}

TEST_F(RaceSetupTest, ASelectedPlayerSlotIsClampedIntoTheGrid) {
  struct Case {
    int rank;
    int expectedSlot;
  };
  // Ranks count from 1. With four racers 7 is pulled down to 4, while 0 and -3 are raised to 1;
  // the clamped value replaces playerStartRank.
  const Case cases[] = {{7, 4}, {4, 4}, {2, 2}, {1, 1}, {0, 1}, {-3, 1}};
  for (const Case& c : cases) {
    TrackOptions o;
    o.configure = [c](RaceManager& r) {
      r._playerSpawnPosition = game::PlayerSpawnPosition::Selected;
      r.playerStartRank = c.rank;
    };
    LoadTrack(o);
    ASSERT_NE(player(), nullptr);
    EXPECT_EQ(SlotOf(player()), c.expectedSlot) << "rank " << c.rank;
    EXPECT_EQ(race()->playerStartRank, c.expectedSlot);
  }
}

TEST_F(RaceSetupTest, ARandomPlayerSlotIsNeverTheLast) {
  std::set<int> seenWithFour;
  for (std::uint32_t seed = 1; seed <= 24; ++seed) {
    // Reseeding just before each load makes the draw repeatable, so a failing seed can be run
    // again on its own.
    engine::Random::InitState(seed);
    TrackOptions two;
    two.configure = [](RaceManager& r) { r.totalRacers = 2; };
    LoadTrack(two);
    EXPECT_EQ(SlotOf(player()), 1) << "with two racers the player starts first, seed " << seed;

    engine::Random::InitState(seed);
    LoadTrack();
    seenWithFour.insert(SlotOf(player()));
  }
  // The 24 fixed seeds must between them produce slots 1, 2 and 3 and not 4. Changing how many
  // random numbers set-up draws before picking the slot can alter which slots these seeds reach.
  EXPECT_EQ(seenWithFour, (std::set<int>{1, 2, 3}));
}

TEST_F(RaceSetupTest, OrderTakesTheTemplatesInTurnAroundThePlayer) {
  TrackOptions o;
  o.configure = [](RaceManager& r) {
    r._aiSpawnType = game::AISpawnType::Order;
    r._playerSpawnPosition = game::PlayerSpawnPosition::Selected;
    r.playerStartRank = 2;
  };
  LoadTrack(o);
  EXPECT_EQ(SlotOf(player()), 2);
  // The player's slot 2 is passed over without using up a template, so A goes to slot 1 and the
  // next one, B, to slot 3.
  EXPECT_EQ(OpponentsBySlot(), (std::map<int, std::string>{{1, "A"}, {3, "B"}, {4, "C"}}));
  EXPECT_TRUE(race()->opponentCars.empty()) << "templates are consumed";
}

TEST_F(RaceSetupTest, RandomOpponentsUseEachTemplateOnceWhileThereAreEnough) {
  for (std::uint32_t seed = 1; seed <= 8; ++seed) {
    engine::Random::InitState(seed);
    TrackOptions o;
    // Four templates for three opponents leave one spare, so set-up has no need to repeat any.
    o.opponentTemplates = 4;
    LoadTrack(o);
    std::multiset<std::string> used;
    for (const auto& [slot, name] : OpponentsBySlot()) used.insert(name);
    EXPECT_EQ(used.size(), 3u);
    // The multiset counts opponents and the set counts different vehicles; both being 3 means no
    // vehicle was drawn twice.
    EXPECT_EQ(std::set<std::string>(used.begin(), used.end()).size(), 3u) << "seed " << seed;
    EXPECT_FALSE(race()->allowDuplicateRacers);
  }
}

TEST_F(RaceSetupTest, TooFewTemplatesAreRepeatedAtRandom) {
  TrackOptions o;
  o.opponentTemplates = 1;
  // Order cannot fill three slots from one template, so set-up switches the manager to Randomized
  // and turns on duplicates, as the checks below confirm.
  o.configure = [](RaceManager& r) { r._aiSpawnType = game::AISpawnType::Order; };
  LoadTrack(o);
  ASSERT_EQ(opponents().size(), 3u);
  for (game::Statistics* s : opponents()) EXPECT_EQ(s->racerDetails.vehicleName, "A");
  EXPECT_EQ(race()->_aiSpawnType, game::AISpawnType::Randomized);
  EXPECT_TRUE(race()->allowDuplicateRacers);
  EXPECT_EQ(race()->opponentCars.size(), 1u) << "duplicates leave the list as it is";
}

TEST_F(RaceSetupTest, NoOpponentTemplatesLeaveTheOtherSlotsEmpty) {
  TrackOptions o;
  // A race without templates is still valid: the player is spawned and the remaining slots are
  // skipped.
  o.opponentTemplates = 0;
  LoadTrack(o);
  EXPECT_EQ(racers().size(), 1u);
  EXPECT_NE(player(), nullptr);
}

TEST_F(RaceSetupTest, ATimeTrialHasOnlyThePlayerAtTheTimeTrialStart) {
  int timeTrialConfigs = 0;
  int ghosts = 0;
  // The hooks are static and capture this test's local counters by reference, so they must be
  // cleared before the test returns. This one returns null, which set-up has to accept.
  game::RaceAdditions::timeTrialConfig = [&](GameObject&) -> engine::Behaviour* {
    ++timeTrialConfigs;
    return nullptr;
  };
  game::RaceAdditions::ghostVehicle = [&](GameObject& v) -> engine::Behaviour* {
    ++ghosts;
    return v.AddComponent<TestGhost>();
  };
  TrackOptions o;
  // Asks for four racers and a starting grid, both of which the time trial must override: one
  // racer is spawned and showStartingGrid ends up false.
  o.configure = [](RaceManager& r) {
    r._raceType = RaceType::TimeTrial;
    r.totalRacers = 4;
    r.showStartingGrid = true;
  };
  LoadTrack(o);
  game::RaceAdditions::timeTrialConfig = nullptr;
  game::RaceAdditions::ghostVehicle = nullptr;

  ASSERT_EQ(racers().size(), 1u);
  ASSERT_NE(player(), nullptr);
  const engine::Vector3 start = GameObject::Find("TimeTrialStart")->transform()->position();
  EXPECT_LT(engine::Vector3::Distance(player()->transform()->position(), start), 1e-4f);
  EXPECT_EQ(timeTrialConfigs, 1);
  EXPECT_EQ(ghosts, 1);
  EXPECT_NE(player()->GetComponent<TestGhost>(), nullptr);
  EXPECT_FALSE(race()->showStartingGrid);
  // Eight seconds are enough for a countdown to show itself, so the unchanged state proves that
  // none was started.
  Run(8.0f);
  EXPECT_EQ(race()->_raceState, game::RaceState::StartingGrid)
      << "the time trial starts itself; no countdown";
}

TEST_F(RaceSetupTest, ADriftEventGivesThePlayerADriftScorerUnlessItHasOne) {
  int added = 0;
  game::RaceAdditions::driftPointController = [&](GameObject& v) -> engine::Behaviour* {
    ++added;
    return v.AddComponent<TestDriftScore>();
  };
  TrackOptions o;
  o.configure = [](RaceManager& r) { r._raceType = RaceType::Drift; };
  LoadTrack(o);
  EXPECT_EQ(added, 1);
  EXPECT_NE(player()->GetComponent<TestDriftScore>(), nullptr);

  // This template brings its own scorer. The hook stays installed during the second load, so added
  // remaining at 1 means set-up found the existing component and did not call the hook.
  engine::Resources::RegisterTemplate("PlayerVehicles/Drifter", [] {
    GameObject* car = BuildRacerTemplate("Drifter", "Drifter", true, false, true);
    car->AddComponent<TestDriftScore>();
    return car;
  });
  o.configure = [](RaceManager& r) {
    r._raceType = RaceType::Drift;
    r.playerCar = engine::Resources::Load("PlayerVehicles/Drifter");
  };
  LoadTrack(o);
  game::RaceAdditions::driftPointController = nullptr;
  EXPECT_EQ(added, 1) << "the template's own scorer is kept";
  EXPECT_EQ(player()->GetComponents<TestDriftScore>().size(), 1u);
}

// ---- Names, markers, difficulty -------------------------------------------------------------------

TEST_F(RaceSetupTest, RacersKeepTheirTemplateNamesAndOpponentsGetDistinctNames) {
  LoadTrack();
  EXPECT_EQ(player()->gameObject()->name, "TestCar");
  EXPECT_EQ(player()->racerDetails.racerName, "You");
  std::set<std::string> names;
  for (game::Statistics* s : opponents()) {
    EXPECT_EQ(s->gameObject()->name.find("(Clone)"), std::string::npos);
    // Spawned objects carry the template's name without the clone suffix, and that name is tied to
    // the vehicle: vehicle "A" comes from "CarA".
    EXPECT_EQ(s->gameObject()->name, "Car" + s->racerDetails.vehicleName);
    names.insert(s->racerDetails.racerName);
  }
  EXPECT_EQ(names.size(), 3u);
  const std::set<std::string> list = {"Ann", "Bo", "Cy", "Dee", "Ed", "Flo", "Gus"};
  for (const std::string& n : names) EXPECT_TRUE(list.count(n)) << n;
  // Seven names are on offer and three opponents take one each, which leaves four.
  EXPECT_EQ(race()->opponentNamesList.size(), 4u) << "given names leave the list";
}

TEST_F(RaceSetupTest, WhenTheNamesRunOutTheRestAreNumbered) {
  // One name has to serve three opponents, so the other two fall back to numbers starting at 1.
  // The closing line break must not count as a second, empty name.
  engine::Resources::RegisterText("RacerNames", "Solo\n");
  LoadTrack();
  std::multiset<std::string> names;
  for (game::Statistics* s : opponents()) names.insert(s->racerDetails.racerName);
  EXPECT_EQ(names, (std::multiset<std::string>{"Solo", "Racer 1", "Racer 2"}));
}

TEST_F(RaceSetupTest, NamesAreReadLineByLineInFileOrder) {
  // Mixes both line endings, a blank line and a last line without a break. Carriage returns must
  // be stripped, and the blank line in the middle is kept as an empty name so that the order
  // matches the text.
  engine::Resources::RegisterText("RacerNames", "Ann\r\nBo\n\nCy");
  GameObject* holder = GameObject::Create("Race");
  auto* race = holder->AddComponent<RaceManager>();
  race->LoadRacerNames();
  EXPECT_EQ(race->opponentNamesList, (std::vector<std::string>{"Ann", "Bo", "", "Cy"}));
  ASSERT_TRUE(race->opponentNames.has_value());
  EXPECT_EQ(race->opponentNames->name, "RacerNames");
}

TEST_F(RaceSetupTest, MarkersFollowTheirRacersAndOpponentsGetTheRaceDifficulty) {
  auto markerTemplate = [](const char* path) {
    engine::Resources::RegisterTemplate(path, [] {
      GameObject* root = GameObject::Create("Marker");
      // The marker component sits on a child, not on the root, so set-up has to search below the
      // spawned object to give it a target.
      GameObject* inner = GameObject::Create("Inner");
      inner->transform()->SetParent(root->transform(), false);
      inner->AddComponent<TestMarker>();
      return root;
    });
    return engine::Resources::Load(path);
  };
  TrackOptions o;
  o.configure = [&](RaceManager& r) {
    r.playerPointer = markerTemplate("Markers/PlayerPointer");
    r.opponentPointer = markerTemplate("Markers/OpponentPointer");
    r.racerName = markerTemplate("Markers/Label");
    r.aiDifficulty = game::AiDifficulty::Easy;
  };
  LoadTrack(o);

  // Counts markers by the transform they follow. A racer without any marker reads as 0 here and
  // fails its check.
  std::map<const engine::Transform*, int> markersPerRacer;
  int initialized = 0;
  for (TestMarker* m : engine::FindObjectsOfType<TestMarker>()) {
    ASSERT_TRUE(m->target);
    ++markersPerRacer[m->target.get()];
    initialized += m->initialized;
  }
  EXPECT_EQ(markersPerRacer[player()->transform()], 1) << "the player gets a pointer only";
  for (game::Statistics* s : opponents()) {
    EXPECT_EQ(markersPerRacer[s->transform()], 2) << "a label and a pointer";
    EXPECT_EQ(s->GetComponent<TestDriver>()->difficulty, game::AiDifficulty::Easy);
  }
  // The three opponents' labels account for the total; the four pointers, one per racer, add
  // nothing to it.
  EXPECT_EQ(initialized, 3) << "labels are initialised, pointers not";
}

TEST_F(RaceSetupTest, ACustomRaceDifficultyLeavesEachDriversOwn) {
  LoadTrack();
  for (game::Statistics* s : opponents()) {
    // The driver receives one difficulty call, yet it must still end on its own Hard, since the
    // race was left at Custom.
    EXPECT_EQ(s->GetComponent<TestDriver>()->difficultyCalls, 1);
    EXPECT_EQ(s->GetComponent<TestDriver>()->difficulty, game::AiDifficulty::Hard);
  }
}

TEST_F(RaceSetupTest, AStartingGridWaitsForThePlayerBeforeTheCountdown) {
  TrackOptions o;
  o.configure = [](RaceManager& r) { r.showStartingGrid = true; };
  LoadTrack(o);
  EXPECT_EQ(cameras()->calls, (std::vector<std::string>{"grid"}));
  EXPECT_TRUE(hud()->Has("standings"));
  Run(10.0f);
  EXPECT_EQ(race()->_raceState, game::RaceState::StartingGrid);
  // With a starting grid shown, the countdown waits for this call. The state becomes Racing at
  // once, while raceStarted is checked only after a further 4.5 seconds, so the two are not
  // interchangeable.
  race()->Countdown(0.0f);
  EXPECT_EQ(race()->_raceState, game::RaceState::Racing);
  Run(4.5f);
  EXPECT_TRUE(race()->raceStarted);
}

}  // namespace
}  // namespace racetest
