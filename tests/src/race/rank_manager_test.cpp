// Standings: ordering by completion with the rank tie-break, speed-trap
// totals, drift medals, the half-second position writes, knockouts and the
// last place.
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "src/race/progress_tracker.h"
#include "src/race/race_manager.h"
#include "src/race/rank_manager.h"
#include "src/race/statistics.h"
#include "tests/src/race/race_fixture.h"

namespace racetest {
namespace {

using game::RaceManager;
using game::RaceType;
using game::RankManager;

// These tests write progress, speed records or drift points straight into the racers, let the race
// run and read the resulting positions. Standings exist in two forms: a sorted list that follows
// every frame, and the rank on each racer, written about 0.1 seconds after the start and then
// every half second. The run lengths are chosen around those writes, so changing the interval
// means changing them too. Ranks count from 1 and RacerAt from 0.
class RankManagerTest : public RaceTest {
 protected:
  // Fetched again on each call instead of being kept, so it refers to the current manager after a
  // test loads another track.
  RankManager* ranks() const { return RankManager::instance.get(); }
  // Writes to the racer's own tracker, which must exist because the lookup is used unchecked. A
  // rank follows only once the race has run past the next position write.
  void SetCompletion(game::Statistics* racer, float percent) {
    racer->GetComponent<game::ProgressTracker>()->raceCompletion = percent;
  }
  // Two racers: the player and one opponent.
  void LoadDuel(RaceType type = RaceType::Circuit) {
    TrackOptions o;
    o.configure = [type](RaceManager& r) {
      r.totalRacers = 2;
      r._raceType = type;
    };
    LoadTrack(o);
    ASSERT_EQ(racers().size(), 2u);
  }
};

TEST_F(RankManagerTest, HigherCompletionRanksFirstEvenByAHundredth) {
  LoadDuel();
  game::Statistics* other = opponents().front();
  // The values differ by 0.01 and share the whole part 45, so any rounding to whole percents would
  // turn this into a tie.
  SetCompletion(player(), 45.50f);
  SetCompletion(other, 45.51f);
  Run(0.2f);
  EXPECT_EQ(other->rank, 1);
  EXPECT_EQ(player()->rank, 2);
  EXPECT_EQ(ranks()->RacerAt(0), other);
  EXPECT_EQ(ranks()->RacerAt(1), player());
}

TEST_F(RankManagerTest, EqualCompletionKeepsThePreviousOrder) {
  // Runs with either racer in front, so the result cannot come from a fixed preference for the
  // player or from the order of the list.
  for (bool playerAhead : {true, false}) {
    LoadDuel();
    game::Statistics* other = opponents().front();
    game::Statistics* ahead = playerAhead ? player() : other;
    game::Statistics* behind = playerAhead ? other : player();
    SetCompletion(ahead, 46.0f);
    SetCompletion(behind, 45.0f);
    // Lets the clear lead of 46 over 45 be written as ranks first, because those ranks are what
    // decides the tie that follows.
    Run(0.6f);
    ASSERT_EQ(ahead->rank, 1);
    SetCompletion(ahead, 45.50f);
    SetCompletion(behind, 45.50f);
    // Two seconds span several position writes, so an order that swapped back and forth would have
    // the chance to show.
    Run(2.0f);
    EXPECT_EQ(ahead->rank, 1) << "positions do not flicker on a tie";
    EXPECT_EQ(behind->rank, 2);
  }
}

TEST_F(RankManagerTest, SpeedTrapTotalsRankWhateverTheTrackPosition) {
  LoadDuel(RaceType::SpeedTrap);
  game::Statistics* other = opponents().front();
  // Completion is set against the speed totals on purpose: 10 with 180 must beat 90 with 175.
  SetCompletion(player(), 10.0f);
  SetCompletion(other, 90.0f);
  player()->speedRecord = 180.0f;
  other->speedRecord = 175.0f;
  Run(0.2f);
  EXPECT_EQ(player()->rank, 1);
  EXPECT_EQ(other->rank, 2);
}

TEST_F(RankManagerTest, DriftPointsGiveMedalPositions) {
  struct Case {
    float points;
    int rank;
  };
  // The limits of 500000, 250000 and 100000 belong to the better medal, and one point less drops a
  // place. The rank is a medal level here, so a lone racer can be given 4.
  const Case cases[] = {{500000.0f, 1}, {600000.0f, 1}, {499999.0f, 2}, {250000.0f, 2},
                        {249999.0f, 3}, {100000.0f, 3}, {99999.0f, 4},  {0.0f, 4}};
  TrackOptions o;
  o.configure = [](RaceManager& r) { r._raceType = RaceType::Drift; };
  LoadTrack(o);
  ASSERT_EQ(racers().size(), 1u);
  auto* score = player()->gameObject()->AddComponent<TestDriftScore>();
  for (const Case& c : cases) {
    score->points = c.points;
    // Half a second is one write interval, enough for the new points to reach the rank.
    Run(0.5f);
    EXPECT_EQ(player()->rank, c.rank) << c.points;
  }
}

TEST_F(RankManagerTest, PositionsAreWrittenEveryHalfSecondWhileTheOrderFollowsEveryFrame) {
  LoadDuel();
  game::Statistics* other = opponents().front();
  SetCompletion(player(), 60.0f);
  SetCompletion(other, 40.0f);
  // Stops just after the first write. The opponent's move comes at about 0.22 seconds, well before
  // the next write near 0.6, and the later half second carries the clock past it.
  Run(0.12f);
  EXPECT_EQ(player()->rank, 1) << "first written 0.1 s after the start";

  // Somewhere between two writes the opponent moves ahead.
  Run(0.1f);
  SetCompletion(other, 70.0f);
  RunFrames(1);
  EXPECT_EQ(ranks()->RacerAt(0), other) << "the sorted list follows at once";
  EXPECT_EQ(player()->rank, 1) << "the positions wait for the next write";
  Run(0.5f);
  EXPECT_EQ(other->rank, 1);
  EXPECT_EQ(player()->rank, 2);
}

TEST_F(RankManagerTest, AKnockedOutRacerLeavesTheCountButStaysInTheTotal) {
  LoadTrack();
  EXPECT_EQ(ranks()->totalRacers, 4);
  EXPECT_EQ(ranks()->currentRacers, 4);
  EXPECT_EQ(ranks()->racerRanks.size(), 4u) << "cut from 100 records to the racers";
  std::vector<game::Statistics*> all = racers();
  SetCompletion(all[0], 90.0f);
  SetCompletion(all[1], 70.0f);
  SetCompletion(all[2], 50.0f);
  SetCompletion(all[3], 30.0f);
  Run(0.6f);
  EXPECT_EQ(race()->GetLastPlace(), all[3]);

  // The count of current racers drops within this call, without waiting for a position write.
  race()->KnockoutRacer(all[1]);
  EXPECT_EQ(ranks()->currentRacers, 3);
  EXPECT_EQ(ranks()->totalRacers, 4);
  // At 99 this racer would lead if its tracker still counted; instead the other three take ranks 1
  // to 3.
  SetCompletion(all[1], 99.0f);  // its tracker is no longer read
  Run(0.6f);
  EXPECT_EQ(all[0]->rank, 1);
  EXPECT_EQ(all[2]->rank, 2);
  EXPECT_EQ(all[3]->rank, 3);
  EXPECT_EQ(race()->GetLastPlace(), all[3]);
}

// After a knockout only the racers still in the race are ranked among
// themselves: no leftover record can take a live racer's place, so the last
// place and the positions stay right as the order changes.
TEST_F(RankManagerTest, AfterAKnockoutTheLastPlaceIsTheLastLiveRacer) {
  for (RaceType type : {RaceType::Elimination, RaceType::LapKnockout}) {
    const std::string label(game::RaceTypeName(type));
    TrackOptions o;
    o.configure = [type](RaceManager& r) { r._raceType = type; };
    LoadTrack(o);
    std::vector<game::Statistics*> all = racers();
    ASSERT_EQ(all.size(), 4u);
    SetCompletion(all[0], 90.0f);
    SetCompletion(all[1], 70.0f);
    SetCompletion(all[2], 50.0f);
    SetCompletion(all[3], 30.0f);
    // Runs frames until the race has started, with a limit of 1000 so that a race that does not
    // start cannot hang the test.
    for (int i = 0; i < 1000 && !race()->raceStarted; ++i) RunFrames(1);
    Run(0.6f);
    race()->KnockoutRacer(all[0]);
    // The one in last place at the knockout moves up; the third falls to last.
    SetCompletion(all[3], 40.0f);
    // The live racers now stand at 70, 40 and 25, giving the order 1, 3, 2. Racer 0 comes last
    // despite its 90, because knocked-out racers are placed below the live ones.
    SetCompletion(all[2], 25.0f);
    Run(0.6f);
    EXPECT_EQ(race()->GetLastPlace(), all[2]) << label;
    EXPECT_EQ(all[1]->rank, 1) << label;
    EXPECT_EQ(all[3]->rank, 2) << label;
    EXPECT_EQ(all[2]->rank, 3) << label;
    EXPECT_EQ(all[0]->rank, 4) << "the knocked-out racer below the live ones: " << label;
    ASSERT_EQ(ranks()->racerRanks.size(), 4u) << label;
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(ranks()->RacerAt(i), (std::vector{all[1], all[3], all[2], all[0]})[std::size_t(i)])
          << "each racer once, in order: " << label << " at " << i;

    // The two types trigger a knockout differently: one by time, the other when the second to last
    // racer crosses the line and leaves one behind. In both cases racer 2 must go.
    if (type == RaceType::Elimination)
      Run(30.0f);  // the elimination clock
    else
      DriveThrough(all[3], finishLine());  // the second to last closes its lap
    EXPECT_TRUE(all[2]->knockedOut) << label;
    EXPECT_FALSE(all[3]->knockedOut) << label;
    EXPECT_FALSE(all[1]->knockedOut) << label;
    Run(0.6f);
    EXPECT_EQ(ranks()->RacerAt(2), all[2]) << "the last one out first below the live: " << label;
    EXPECT_EQ(ranks()->RacerAt(3), all[0]) << label;
  }
}

TEST_F(RankManagerTest, TheComparerOrdersByTheRaceTypesMeasure) {
  // Compare is given no race type and follows the one set on the loaded race, so a race must exist
  // first. A positive result means the first racer is ahead: 180 beats 175 here, and after the
  // switch to Circuit completion 1 loses to 99.
  LoadDuel(RaceType::SpeedTrap);
  game::Ranker fast, slow;
  fast.speedRecord = 180.0f;
  slow.speedRecord = 175.0f;
  fast.raceCompletion = 1.0f;
  slow.raceCompletion = 99.0f;
  EXPECT_GT(game::Ranker::Compare(fast, slow), 0);
  EXPECT_LT(game::Ranker::Compare(slow, fast), 0);
  EXPECT_EQ(game::Ranker::Compare(fast, fast), 0);
  race()->_raceType = RaceType::Circuit;
  EXPECT_LT(game::Ranker::Compare(fast, slow), 0);
}

}  // namespace
}  // namespace racetest
