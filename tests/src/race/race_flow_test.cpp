// The running race: countdown, release, the elimination clock, pausing,
// knockouts, the end of the player's race with its rewards, the automatic
// replay, respawns, layers, input removal, ghosts and the time format.
#include <string>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/log.h"
#include "engine/core/quaternion.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "src/menus/player_data.h"
#include "src/menus/stored_keys.h"
#include "src/race/progress_tracker.h"
#include "src/race/race_manager.h"
#include "src/race/rank_manager.h"
#include "src/race/statistics.h"
#include "tests/src/race/race_fixture.h"

namespace racetest {
namespace {

using engine::GameObject;
using engine::PrefValue;
using engine::Vector3;
using game::RaceManager;
using game::RaceState;
using game::RaceType;

int LayerOf(const char* name) { return engine::LayerMask::NameToLayer(name); }

class RaceFlowTest : public RaceTest {
 protected:
  // Writes the standing directly instead of driving. This holds because the default track has no
  // waypoint circuit, so the trackers do not move and overwrite the value.
  void SetCompletion(game::Statistics* racer, float percent) {
    racer->GetComponent<game::ProgressTracker>()->raceCompletion = percent;
  }
  // Runs until the countdown has released the racers.
  void RunToStart() {
    // Steps one frame at a time so that later waits count from the start itself. The limit of 1000
    // frames turns a countdown that never ends into a failure instead of a hang.
    for (int i = 0; i < 1000 && !race()->raceStarted; ++i) RunFrames(1);
    ASSERT_TRUE(race()->raceStarted);
  }
  // Looks at the child, the grandchild and the root: a layer change has to reach everything under
  // the racer while the root stays on Default.
  static void ExpectLayerBelow(const game::Statistics* racer, const char* layer) {
    const GameObject* body = racer->transform()->Find("Body")->gameObject();
    const GameObject* mirror = racer->transform()->Find("Body/Mirror")->gameObject();
    EXPECT_EQ(body->layer(), LayerOf(layer)) << racer->gameObject()->name;
    EXPECT_EQ(mirror->layer(), LayerOf(layer)) << "every depth";
    EXPECT_EQ(racer->gameObject()->layer(), LayerOf("Default")) << "not the racer itself";
  }
};

// ---- Countdown and start ------------------------------------------------------------------------

TEST_F(RaceFlowTest, TheCountdownShowsEachNumberASecondApartThenGo) {
  LoadTrack();
  EXPECT_EQ(race()->_raceState, RaceState::Racing) << "the countdown switches to Racing at once";
  EXPECT_EQ(cameras()->calls, (std::vector<std::string>{"player"}));
  EXPECT_EQ(hud()->calls.front(), "standings");
  EXPECT_TRUE(hud()->Has("panels:Racing"));
  for (game::Statistics* s : racers()) EXPECT_FALSE(s->GetComponent<TestCar>()->canDrive);

  Run(10.0f);
  // LoadTrack has already run one 0.02 s frame, and the countdown begins in it, so that time is
  // taken off the measured moments.
  const float spawned = 0.02f;
  // The last entry is the empty text that clears "GO!" from the screen.
  EXPECT_EQ(hud()->Starting("countdown:"),
            (std::vector<std::string>{"countdown:3", "countdown:2", "countdown:1", "countdown:GO!",
                                      "countdown:"}));
  // Expected from spawning: 3 at 4 s, 2 at 5 s, 1 at 6 s, GO at 7 s, cleared at 8 s. Waits end on
  // whole frames, so small delays add up; the last two checks measure from the call before
  // instead.
  EXPECT_NEAR(hud()->TimeOf("countdown:3") - spawned, 4.0f, 0.05f);
  EXPECT_NEAR(hud()->TimeOf("countdown:2") - spawned, 5.0f, 0.05f);
  EXPECT_NEAR(hud()->TimeOf("countdown:1") - spawned, 6.0f, 0.07f);
  EXPECT_NEAR(hud()->TimeOf("countdown:GO!") - hud()->TimeOf("countdown:1"), 1.0f, 0.05f);
  EXPECT_NEAR(hud()->TimeOf("countdown:") - hud()->TimeOf("countdown:GO!"), 1.0f, 0.03f);
  EXPECT_TRUE(race()->raceStarted);
  for (game::Statistics* s : racers()) EXPECT_TRUE(s->GetComponent<TestCar>()->canDrive);
}

TEST_F(RaceFlowTest, ACountdownFromZeroShowsOnlyGoOneSecondAfterTheDelay) {
  TrackOptions o;
  o.configure = [](RaceManager& r) {
    r.countdownFrom = 0;
    r.countdownDelay = 2.0f;
  };
  LoadTrack(o);
  // GO is due 3 s after spawning, the 2 s delay plus one second. This stops 0.1 s short of it, and
  // the next run ends 0.1 s past it.
  Run(2.9f);
  EXPECT_FALSE(race()->raceStarted);
  Run(0.2f);
  EXPECT_TRUE(race()->raceStarted);
  // The text that clears GO comes a second later and so is not in the log yet.
  EXPECT_EQ(hud()->Starting("countdown:"), (std::vector<std::string>{"countdown:GO!"}));
  EXPECT_NEAR(hud()->TimeOf("countdown:GO!") - 0.02f, 3.0f, 0.05f);
}

TEST_F(RaceFlowTest, TheReplayStartsRecordingAllRacersAtGo) {
  TrackOptions o;
  o.withReplay = true;
  LoadTrack(o);
  EXPECT_FALSE(replay()->recording);
  RunToStart();
  EXPECT_TRUE(replay()->recording);
  EXPECT_EQ(replay()->racers.size(), 4u);

  // The options are reused, so the replay object is still in the scene; only the setting keeps it
  // from recording.
  o.configure = [](RaceManager& r) { r.enableReplay = false; };
  LoadTrack(o);
  RunToStart();
  EXPECT_FALSE(replay()->recording);
}

// ---- Eliminations ---------------------------------------------------------------------------------

TEST_F(RaceFlowTest, EliminationKnocksOutTheLastEveryIntervalAndTheSurvivorFinishes) {
  TrackOptions o;
  o.configure = [](RaceManager& r) {
    r._raceType = RaceType::Elimination;
    r.totalRacers = 3;
    // Puts the player in a chosen grid position, rank 1, instead of leaving it to the default
    // rule.
    r._playerSpawnPosition = game::PlayerSpawnPosition::Selected;
    r.playerStartRank = 1;
  };
  LoadTrack(o);
  ASSERT_EQ(racers().size(), 3u);
  std::vector<game::Statistics*> others = opponents();
  // Fixes the order as player, first opponent, second opponent, so it is known in advance who is
  // last at each interval.
  SetCompletion(player(), 80.0f);
  SetCompletion(others[0], 60.0f);
  SetCompletion(others[1], 40.0f);
  RunToStart();
  EXPECT_EQ(race()->eliminationList.size(), 3u);

  // The elimination clock runs from the start, where RunToStart stopped, so this is 0.2 s before
  // the first knockout and the next run ends 0.2 s after it.
  Run(29.8f);
  EXPECT_FALSE(others[1]->knockedOut);
  Run(0.4f);
  EXPECT_TRUE(others[1]->knockedOut) << "the last is out at 30 s";
  EXPECT_FALSE(others[0]->knockedOut);
  EXPECT_TRUE(hud()->Has("raceinfo:" + others[1]->racerDetails.racerName + " eliminated.:6"));
  ExpectLayerBelow(others[1], "IgnoreCollision");
  // The rank manager's current count covers racers still in the race, while its total stays at the
  // number that started.
  EXPECT_EQ(game::RankManager::instance->currentRacers, 2);
  EXPECT_EQ(game::RankManager::instance->totalRacers, 3);
  EXPECT_EQ(race()->eliminationList.size(), 2u);
  // The clock is refilled with 30 s at the knockout and counts down again, so it reads about 29.8
  // here.
  EXPECT_NEAR(race()->eliminationCounter, 30.0f, 0.5f);

  // Now 59.8 s after the start. The run after it reaches 60.4 s, just past the second knockout.
  Run(29.6f);
  EXPECT_FALSE(others[0]->knockedOut);
  EXPECT_FALSE(race()->raceCompleted);
  Run(0.6f);
  EXPECT_TRUE(others[0]->knockedOut) << "the next is out at 60 s";
  EXPECT_TRUE(player()->finishedRace) << "the survivor's race ends at once";
  EXPECT_TRUE(race()->raceCompleted);
  EXPECT_EQ(game::stored::UserCoins.Get(), 500);
  // Completion follows six seconds after the end of the race, and only about 0.4 s have passed.
  EXPECT_EQ(race()->_raceState, RaceState::Racing);
}

TEST_F(RaceFlowTest, AnEliminatedPlayerIsKnockedOutWhileTheOthersRaceOn) {
  TrackOptions o;
  o.configure = [](RaceManager& r) {
    r._raceType = RaceType::Elimination;
    r.totalRacers = 3;
  };
  // The player's template has no AI driver, so this hook supplies the one that takes over the car
  // after the knockout.
  game::RaceAdditions::aiDriver = [](GameObject& v) -> engine::Behaviour* {
    return v.AddComponent<TestDriver>();
  };
  LoadTrack(o);
  std::vector<game::Statistics*> others = opponents();
  // The lowest completion makes the player the one to go at 30 s.
  SetCompletion(player(), 10.0f);
  SetCompletion(others[0], 50.0f);
  SetCompletion(others[1], 60.0f);
  RunToStart();
  Run(30.2f);
  // The hook is static and would carry over into later tests. It is cleared before the checks
  // because a failing ASSERT leaves the test at once.
  game::RaceAdditions::aiDriver = nullptr;

  EXPECT_TRUE(player()->knockedOut);
  EXPECT_EQ(race()->_raceState, RaceState::KnockedOut);
  EXPECT_TRUE(hud()->Has("fail:ELIMINATED|You were eliminated from the race."));
  EXPECT_TRUE(hud()->Has("raceinfo:You eliminated.:6"));
  ASSERT_NE(player()->GetComponent<TestDriver>(), nullptr) << "the AI takes the player's car";
  EXPECT_TRUE(player()->GetComponent<TestDriver>()->enabled());
  EXPECT_FALSE(others[0]->knockedOut);
  EXPECT_FALSE(others[1]->knockedOut);
  EXPECT_FALSE(race()->raceCompleted);
  EXPECT_EQ(game::stored::UserCoins.Get(), 0);
}

// ---- Knockouts by race type ----------------------------------------------------------------------

TEST_F(RaceFlowTest, KnockoutTextsFollowTheRaceType) {
  struct Case {
    RaceType type;
    const char* fail;
    const char* message;
  };
  // Circuit is included as a type without a text of its own: it shares the time-out wording with
  // Checkpoints. The messages say "You" because that is the name the player's racer carries.
  const Case cases[] = {
      {RaceType::Elimination, "fail:ELIMINATED|You were eliminated from the race.",
       "raceinfo:You eliminated.:6"},
      {RaceType::LapKnockout, "fail:KNOCKED OUT|You were knocked out of the race.",
       "raceinfo:You knocked out.:6"},
      {RaceType::Checkpoints, "fail:TIMED OUT|You ran out of time.", "raceinfo:You timed out.:6"},
      {RaceType::Circuit, "fail:TIMED OUT|You ran out of time.", "raceinfo:You timed out.:6"},
  };
  for (const Case& c : cases) {
    TrackOptions o;
    o.withReplay = true;
    o.configure = [c](RaceManager& r) { r._raceType = c.type; };
    LoadTrack(o);
    RunToStart();
    // Lets some physics steps pass while recording, so that the frame count checked below is above
    // 0.
    Run(1.0f);
    // Called directly, so one path is tested for all four types without waiting for each type's
    // own rule to trigger.
    race()->KnockoutRacer(player());
    const std::string label(game::RaceTypeName(c.type));
    EXPECT_EQ(race()->_raceState, RaceState::KnockedOut) << label;
    EXPECT_TRUE(hud()->Has(c.fail)) << label;
    EXPECT_TRUE(hud()->Has(c.message)) << label;
    EXPECT_FALSE(replay()->recording) << "the recording stops: " << label;
    EXPECT_GT(replay()->RecordedFrameCount(), 0) << label;
    ExpectLayerBelow(player(), "IgnoreCollision");
    EXPECT_EQ(game::RankManager::instance->currentRacers, 3) << label;
    EXPECT_EQ(game::RankManager::instance->totalRacers, 4) << label;
  }
}

TEST_F(RaceFlowTest, KnockingOutAnOpponentLeavesTheRaceStateAlone) {
  TrackOptions o;
  o.configure = [](RaceManager& r) { r.showRaceInfoMessages = false; };
  LoadTrack(o);
  RunToStart();
  game::Statistics* other = opponents().front();
  race()->KnockoutRacer(other);
  EXPECT_TRUE(other->knockedOut);
  EXPECT_EQ(race()->_raceState, RaceState::Racing);
  // The failure panel belongs to the player's knockout, so it must stay unused even though a racer
  // went out.
  EXPECT_TRUE(hud()->Starting("fail:").empty());
  EXPECT_TRUE(hud()->Starting("raceinfo:").empty()) << "messages are switched off";
}

// ---- Pausing ----------------------------------------------------------------------------------------

TEST_F(RaceFlowTest, PauseTogglesTimeAndVolumeAndIsIgnoredWhereItMustBe) {
  // A volume other than full shows that resuming takes the stored setting and does not simply go
  // back to 1.
  StoredPrefs({{"SoundsVolume", 0.7f}});
  TrackOptions o;
  // With the starting grid shown, the race waits in that state until Countdown is called, which
  // gives the test a moment before the countdown to try pausing.
  o.configure = [](RaceManager& r) { r.showStartingGrid = true; };
  LoadTrack(o);
  race()->PauseRace();
  EXPECT_EQ(race()->_raceState, RaceState::StartingGrid) << "no pause on the grid";
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);

  race()->Countdown(0.0f);
  race()->PauseRace();
  EXPECT_EQ(race()->_raceState, RaceState::Paused);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_EQ(engine::AudioListener::volume, 0.0f);
  // Frames still run, but with a time scale of 0 no game time passes, so the countdown cannot
  // advance.
  RunFrames(50);
  EXPECT_FALSE(race()->raceStarted) << "the countdown stands still while paused";

  race()->PauseRace();
  EXPECT_EQ(race()->_raceState, RaceState::Racing);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_FLOAT_EQ(engine::AudioListener::volume, 0.7f);

  RunToStart();
  race()->KnockoutRacer(player());
  race()->PauseRace();
  EXPECT_EQ(race()->_raceState, RaceState::Paused);
  race()->PauseRace();
  EXPECT_EQ(race()->_raceState, RaceState::Racing) << "resuming from a knockout gives Racing";

  // Ending the race sets raceCompleted at once, while the state still says Racing. The pause
  // therefore has to be refused because of the ended race and not because of the state.
  race()->EndRace(4);
  race()->PauseRace();
  EXPECT_EQ(race()->_raceState, RaceState::Racing) << "no pause after the race has ended";
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

// ---- The end of the player's race -----------------------------------------------------------------

TEST_F(RaceFlowTest, EndRacePaysTheWalletAndThePositionsRewards) {
  // Coins are the stored wallet and currency is the separate player account. The rows for ranks 2,
  // 3 and 0 show the account's starting value of 100000, so rank 1 ends at 100000 + 1500 = 101500.
  struct Case {
    int rank;
    int coins;
    int currency;
    std::vector<std::string> rewardTexts;
    const char* unlocked;
  };
  const std::vector<Case> cases = {
      {1, 500, 101500, {"reward:1,500||", "reward:|Car9|"}, "Car9"},
      {2, 500, 100000, {"reward:||Track2"}, "Track2"},
      {3, 500, 100000, {}, nullptr},  // a position beyond the table pays only the 500 coins
      {0, 500, 100000, {}, nullptr},
  };
  for (const Case& c : cases) {
    // Unlocks and coins are stored and would survive the reload, so each case begins with a new
    // store and reset player data. Otherwise the Car9 won in the first case would still be there
    // in the next.
    StoredPrefs({{"UserCoins", 0}});
    game::PlayerData::ResetForTests();
    TrackOptions o;
    o.configure = [](RaceManager& r) {
      // Rank 1 takes the first entry and rank 2 the second. Ranks 3 and 0 have no entry, and the
      // race must cope with both.
      r.raceRewards = {{1500, "Car9", ""}, {0, "", "Track2"}};
    };
    LoadTrack(o);
    RunToStart();
    race()->EndRace(c.rank);
    EXPECT_EQ(game::stored::UserCoins.Get(), c.coins) << "rank " << c.rank;
    EXPECT_EQ(game::PlayerData::currency, c.currency) << "rank " << c.rank;
    // Each kind of reward is announced by its own call, so rank 1 gives two texts, and a part that
    // is zero or empty gives none.
    EXPECT_EQ(hud()->Starting("reward:"), c.rewardTexts) << "rank " << c.rank;
    EXPECT_TRUE(race()->raceCompleted);
    if (c.unlocked) {
      EXPECT_EQ(engine::Prefs::Get(c.unlocked), PrefValue(1));
    }
    // An unlock is stored under the item's own name, so the key's mere presence would reveal a
    // reward paid to the wrong rank.
    EXPECT_EQ(engine::Prefs::HasKey("Car9"), c.rank == 1);
  }
}

TEST_F(RaceFlowTest, AnUnlockAlreadyStoredIsNotRepeated) {
  // The wallet goes from 250 to 250 + 500 = 750 and the account from 4000 to 2,004,000. Car9 is
  // already owned, so only the money and the new track are announced.
  StoredPrefs({{"UserCoins", 250}, {"Car9", 1}, {"Currency", 4000}});
  TrackOptions o;
  o.configure = [](RaceManager& r) { r.raceRewards = {{2000000, "Car9", "Track9"}}; };
  LoadTrack(o);
  RunToStart();
  race()->EndRace(1);
  EXPECT_EQ(game::stored::UserCoins.Get(), 750);
  EXPECT_EQ(engine::Prefs::Get("Currency"), PrefValue(2004000)) << "added to the stored account";
  EXPECT_EQ(hud()->Starting("reward:"),
            (std::vector<std::string>{"reward:2,000,000||", "reward:||Track9"}));
}

TEST_F(RaceFlowTest, TheEndRoutineShowsTheFinishAndCompletesSixSecondsLater) {
  TrackOptions o;
  o.withReplay = true;
  LoadTrack(o);
  RunToStart();
  Run(2.0f);
  race()->EndRace(2);
  EXPECT_FALSE(replay()->recording);
  // A second stop would mean that the end of the race ran twice.
  EXPECT_EQ(replay()->stops, 1);
  EXPECT_TRUE(hud()->Has("clearpanel"));
  EXPECT_TRUE(hud()->Has("finished:RACE COMPLETED"));
  // The two runs end 5.9 s and 6.1 s after EndRace, on either side of the six-second wait.
  Run(5.9f);
  EXPECT_NE(race()->_raceState, RaceState::Complete);
  Run(0.2f);
  EXPECT_EQ(race()->_raceState, RaceState::Complete);
  EXPECT_FALSE(replay()->playing) << "no automatic replay unless asked";
}

TEST_F(RaceFlowTest, TheAutomaticReplayPlaysBehindTheResults) {
  TrackOptions o;
  o.withReplay = true;
  o.configure = [](RaceManager& r) { r.autoStartReplay = true; };
  LoadTrack(o);
  RunToStart();
  // Gives the replay some recorded frames; with a count of 0 the results would appear without it.
  Run(2.0f);
  race()->EndRace(1);
  Run(6.1f);
  EXPECT_TRUE(replay()->playing);
  EXPECT_TRUE(hud()->Has("fade:0.5"));
  EXPECT_EQ(cameras()->calls.back(), "cinematic");
  EXPECT_EQ(race()->_raceState, RaceState::Complete) << "the results show over the replay";
  for (game::Statistics* s : racers()) {
    EXPECT_TRUE(s->finishedRace);
    // Opponents carry an AI driver and the player an input component, so each lookup can come back
    // null. Whichever is present must be off, or it would go on steering a car that the replay
    // moves.
    if (auto* driver = s->GetComponent<TestDriver>()) {
      EXPECT_FALSE(driver->enabled());
    }
    if (auto* input = s->GetComponent<TestPlayerInput>()) {
      EXPECT_FALSE(input->enabled());
    }
  }
}

TEST_F(RaceFlowTest, AnAutomaticReplayWithNothingRecordedLeavesTheResults) {
  TrackOptions o;
  o.withReplay = true;
  o.configure = [](RaceManager& r) { r.autoStartReplay = true; };
  LoadTrack(o);
  // GO comes about 7 s after spawning, so the replay has not begun recording and its frame count
  // is still 0 when the race ends.
  Run(1.0f);  // before the start: nothing is recorded
  race()->EndRace(1);
  Run(6.1f);
  EXPECT_FALSE(replay()->playing);
  EXPECT_FALSE(hud()->Has("fade:0.5"));
  EXPECT_EQ(race()->_raceState, RaceState::Complete);
}

// ---- Respawns, layers and input ---------------------------------------------------------------------

TEST_F(RaceFlowTest, RespawnPutsTheRacerOnTheNodeAtRestAndPassesThroughOthersForAWhile) {
  LoadTrack();
  game::Statistics* racer = opponents().front();
  GameObject* node = nodes()[3];
  const Vector3 before = racer->transform()->position();
  race()->RespawnRacer(racer->gameObject(), node, 3.0f);
  EXPECT_EQ(racer->transform()->position(), before) << "ignored before the start";

  RunToStart();
  auto* body = racer->GetComponent<engine::Rigidbody>();
  // Both velocities are set to non-zero values first, so the zeros checked below can only come
  // from the respawn.
  body->SetVelocity({0, 0, 12});
  body->SetAngularVelocity({1, 0, 0});
  race()->RespawnRacer(racer->gameObject(), node, 3.0f);
  // The racer is set down 0.1 above the node rather than exactly on it.
  const Vector3 expected = node->transform()->position() + Vector3(0, 0.1f, 0);
  EXPECT_LT(Vector3::Distance(racer->transform()->position(), expected), 1e-4f);
  EXPECT_LT(engine::Quaternion::Angle(racer->transform()->rotation(), node->transform()->rotation()),
            0.01f);
  EXPECT_EQ(body->velocity(), Vector3::zero);
  EXPECT_EQ(body->angularVelocity(), Vector3::zero);
  ExpectLayerBelow(racer, "IgnoreCollision");
  // The respawn asked for 3 s of passing through the others. At 2.9 s the layer must still be
  // changed, and at 3.1 s it must be back.
  Run(2.9f);
  ExpectLayerBelow(racer, "IgnoreCollision");
  Run(0.2f);
  ExpectLayerBelow(racer, "Default");
}

// Out of the race means out of the way for good, whether the racer went out
// before it was put back or while it was passing through the others.
TEST_F(RaceFlowTest, AKnockedOutRacerStaysOutOfTheWayAfterARespawn) {
  for (bool outBeforeRespawn : {true, false}) {
    LoadTrack();
    RunToStart();
    game::Statistics* racer = opponents().front();
    if (outBeforeRespawn) race()->KnockoutRacer(racer);
    race()->RespawnRacer(racer->gameObject(), nodes()[3], 3.0f);
    Run(1.0f);
    if (!outBeforeRespawn) race()->KnockoutRacer(racer);
    // When the knockout comes second, the respawn's 3 s run out 2 s into this wait, so a timer
    // that put the layer back regardless of the knockout would show up here.
    Run(5.0f);
    ExpectLayerBelow(racer, "IgnoreCollision");
  }
}

TEST_F(RaceFlowTest, DisablingInputTakesBothDriversAndTheSecondCarsPermission) {
  TrackOptions o;
  o.playerIsSecondCar = true;
  LoadTrack(o);
  RunToStart();
  game::Statistics* me = player();
  // The player's template has input only; adding an AI driver lets one call be checked against
  // both kinds.
  me->gameObject()->AddComponent<TestDriver>();
  ASSERT_TRUE(me->GetComponent<TestSecondCar>()->canDrive);
  race()->DisableRacerInput(me->gameObject());
  EXPECT_FALSE(me->GetComponent<TestPlayerInput>()->enabled());
  EXPECT_FALSE(me->GetComponent<TestDriver>()->enabled());
  EXPECT_TRUE(me->finishedRace);
  EXPECT_FALSE(me->GetComponent<TestSecondCar>()->canDrive);

  game::Statistics* other = opponents().front();
  race()->DisableRacerInput(other->gameObject());
  // An opponent drives a kit car, whose permission must survive the same call that takes it from
  // the second car.
  EXPECT_TRUE(other->GetComponent<TestCar>()->canDrive) << "only the second car loses permission";
}

// ---- Ghosts ---------------------------------------------------------------------------------------------

TEST_F(RaceFlowTest, AGhostMadeTwiceLeavesOneSeeThroughGhostThatPassesThroughRacers) {
  LoadTrack();
  game::Statistics* me = player();
  // The ghost is made as a copy of the vehicle, so this component and the renderer added below
  // appear on it too.
  me->gameObject()->AddComponent<TestGhost>();
  auto* renderer = me->transform()->Find("Body")->gameObject()->AddComponent<engine::MeshRenderer>();
  renderer->sharedMaterials = {engine::Material::Create("Standard", engine::Color::red)};

  race()->CreateGhostVehicle(me->gameObject());
  // A frame between the calls lets the scene settle, so that the second ghost replaces one that is
  // already in place and the count below is not taken in the middle of the change.
  RunFrames(1);
  race()->CreateGhostVehicle(me->gameObject());
  RunFrames(1);

  int ghosts = 0;
  // The player's own car carries a TestGhost as well, so the ghosts are counted by object name and
  // not by component alone.
  for (TestGhost* g : engine::FindObjectsOfType<TestGhost>())
    if (g->gameObject()->name == "Ghost") ++ghosts;
  EXPECT_EQ(ghosts, 1);
  GameObject* ghost = race()->activeGhostCar.get();
  ASSERT_NE(ghost, nullptr);
  EXPECT_EQ(ghost->name, "Ghost");
  // The car it was copied from is tagged Player, so the copy has to lose that tag or it would pass
  // for the player.
  EXPECT_EQ(ghost->tag, "Untagged");
  EXPECT_EQ(ghost->transform()->position(), Vector3::zero);
  EXPECT_TRUE(ghost->GetComponent<TestGhost>()->isGhost);
  EXPECT_FALSE(ghost->GetComponent<TestPlayerInput>()->enabled());
  EXPECT_EQ(ghost->transform()->Find("Body")->gameObject()->layer(), LayerOf("IgnoreCollision"));
  auto* ghostRenderer = ghost->transform()->Find("Body")->gameObject()->GetComponent<engine::Renderer>();
  // The ghost keeps the car's red but gets a see-through shader and an alpha of 0.3. The original
  // material is checked further down with alpha 1, so the change must be made on a separate
  // material and not on the shared one.
  engine::Material* look = ghostRenderer->materials().front();
  EXPECT_EQ(look->shader()->name(), "Transparent/Diffuse");
  EXPECT_FLOAT_EQ(look->color().a, 0.3f);
  EXPECT_FLOAT_EQ(look->color().r, 1.0f);
  EXPECT_FLOAT_EQ(renderer->sharedMaterials.front()->color().a, 1.0f) << "the player's car keeps its look";
  EXPECT_EQ(me->gameObject()->tag, "Player");
}

TEST_F(RaceFlowTest, AGhostMaterialReplacesEverySlotWhenAsked) {
  auto ghostMaterial = engine::Material::Create("Unlit/Color", engine::Color::blue);
  TrackOptions o;
  o.configure = [ghostMaterial](RaceManager& r) {
    r.useGhostMaterial = true;
    r.ghostMaterial = ghostMaterial;
  };
  LoadTrack(o);
  auto* renderer =
      player()->transform()->Find("Body")->gameObject()->AddComponent<engine::MeshRenderer>();
  // Two slots, because with a single one a replacement of just the first material would go
  // unnoticed.
  renderer->sharedMaterials = {engine::Material::Create("Standard"), engine::Material::Create("Standard")};
  race()->CreateGhostVehicle(player()->gameObject());
  auto* ghostRenderer =
      race()->activeGhostCar->transform()->Find("Body")->gameObject()->GetComponent<engine::Renderer>();
  ASSERT_EQ(ghostRenderer->sharedMaterials.size(), 2u);
  // The slots must hold the configured material itself; a copy that merely looks the same does not
  // count.
  for (const auto& slot : ghostRenderer->sharedMaterials) EXPECT_EQ(slot, ghostMaterial);
}

// ---- Time format ----------------------------------------------------------------------------------------

TEST(RaceTimeFormat, MinutesSecondsAndHundredthsWithUnboundedMinutes) {
  struct Case {
    float seconds;
    const char* text;
  };
  // 62.5 s is 1 minute, 2 seconds and 50 hundredths, hence 01:02:50. 59.99 s stays at 00:59:99 and
  // is not rounded up to a minute, and 6000.5 s gives 100 minutes because minutes do not roll over
  // into hours.
  const Case cases[] = {
      {0.0f, "00:00:00"},    {59.99f, "00:59:99"},  {62.5f, "01:02:50"},
      {725.25f, "12:05:25"}, {3600.0f, "60:00:00"}, {6000.5f, "100:00:50"},
      {10.0f, "00:10:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(RaceManager::FormatTime(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace racetest
