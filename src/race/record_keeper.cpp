// What a counted race writes into the record book.
#include "src/race/record_keeper.h"

#include <cmath>
#include <optional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "src/menus/race_records.h"
#include "src/race/race_hooks.h"
#include "src/race/race_manager.h"
#include "src/race/rank_manager.h"
#include "src/race/statistics.h"

namespace game {
namespace {

// Records are kept per race scene, as the "BestTime" keys are.
std::string Track() {
  const engine::Scene* scene = engine::SceneManager::GetActiveScene();
  return scene ? scene->name() : std::string();
}

// A lap clock that counts down holds the time left, which is no lap time.
std::optional<float> BestLap(const RaceManager& race, const Statistics& player) {
  if (race.timerType == TimerType::CountDown || player.bestLapClock() <= 0.0f) return std::nullopt;
  return player.bestLapClock();
}

// Where the player stands in the standings now (they are sorted every frame,
// the racers' rank only twice a second); `fallback` when they do not hold the
// player.
int StandingOf(const Statistics& player, int fallback) {
  if (const RankManager* ranks = RankManager::instance.get())
    for (int i = 0; i < ranks->currentRacers; ++i)
      if (ranks->RacerAt(i) == &player) return i + 1;
  return fallback;
}

// The event's points with the drift still running at the finish, which the
// scorer banks a frame later, as the results screen then shows them.
float FinalDriftPoints(const Statistics& player) {
  const DriftScore* score = FindHookOn<DriftScore>(player.gameObject());
  if (!score) return 0.0f;
  float points = score->TotalDriftPoints();
  if (score->CurrentDriftPoints() > 0.0f)
    points += float(score->DriftMultiplier()) * std::floor(score->CurrentDriftPoints());
  return points;
}

void Offer(const RaceResult& result, RaceType type) {
  const std::string track = Track();
  if (!track.empty()) RecordBook::Offer(track, type, result);
}

}  // namespace

void RecordKeeper::PlayerFinished(const RaceManager& race, const Statistics& player, int rank) {
  // A racer already out has had its result written when it went out.
  if (player.knockedOut) return;
  RaceResult result;
  result.lap = BestLap(race, player);
  switch (race._raceType) {
    case RaceType::TimeTrial:
      // Its laps were offered as they closed.
      return;
    case RaceType::Drift: {
      const float points = FinalDriftPoints(player);
      result.score = points;
      result.place = RankManager::DriftRank(points, race);
      break;
    }
    case RaceType::SpeedTrap:
      result.score = player.speedRecord;
      result.place = StandingOf(player, rank);
      break;
    default:
      result.place = StandingOf(player, rank);
      break;
  }
  if (result.place && *result.place < 1) result.place.reset();
  Offer(result, race._raceType);
}

void RecordKeeper::PlayerKnockedOut(const RaceManager& race, const Statistics& player) {
  if (race._raceType != RaceType::LapKnockout && race._raceType != RaceType::Elimination) return;
  RaceResult result;
  result.lap = BestLap(race, player);
  result.place = StandingOf(player, player.rank);
  if (*result.place < 1) result.place.reset();
  Offer(result, race._raceType);
}

void RecordKeeper::PlayerLapClosed(const RaceManager& race, const Statistics& player) {
  if (race._raceType != RaceType::TimeTrial || race.timerType == TimerType::CountDown) return;
  RaceResult result;
  result.lap = player.previousLapClock();
  Offer(result, race._raceType);
}

}  // namespace game
