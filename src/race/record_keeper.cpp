// What a counted race writes into the record book.
#include "src/race/record_keeper.h"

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

void Offer(const RaceResult& result, RaceType type) {
  const std::string track = Track();
  if (!track.empty()) RecordBook::Offer(track, type, result);
}

// A lap clock that counts down holds the time left, which is no lap time.
std::optional<float> BestLap(const RaceManager& race, const Statistics& player) {
  if (race.timerType == TimerType::CountDown || player.bestLapClock() <= 0.0f) return std::nullopt;
  return player.bestLapClock();
}

// Where the player stands in the standings now (they are sorted every frame,
// positions written twice a second); `fallback` when they do not hold the player.
int StandingOf(const Statistics& player, int fallback) {
  if (const RankManager* ranks = RankManager::instance.get())
    for (int i = 0; i < ranks->currentRacers; ++i)
      if (ranks->RacerAt(i) == &player) return i + 1;
  return fallback;
}

std::optional<int> Place(int place) {
  return place >= 1 ? std::optional<int>(place) : std::nullopt;
}

// The drift points banked so far and their medal.
RaceResult DriftResult(const RaceManager& race, const Statistics& player) {
  const DriftScore* score = FindHookOn<DriftScore>(player.gameObject());
  const float points = score ? score->TotalDriftPoints() : 0.0f;
  RaceResult result;
  result.score = points;
  result.place = RankManager::DriftRank(points, race);
  return result;
}

}  // namespace

void RecordKeeper::PlayerFinished(const RaceManager& race, const Statistics& player, int rank) {
  // A racer already out had its result written when it went out.
  if (!player.IsPlayer() || player.knockedOut) return;
  RaceResult result;
  switch (race._raceType) {
    case RaceType::TimeTrial:
      // Its laps were offered as they closed.
      return;
    case RaceType::Drift:
      // The drift running over the line is banked a frame later (FinalDriftPoints).
      result = DriftResult(race, player);
      break;
    case RaceType::SpeedTrap:
      result.score = player.speedRecord;
      [[fallthrough]];
    default:
      // Before the standings first wrote positions: where they hold the player.
      result.place = Place(rank >= 1 ? rank : StandingOf(player, 0));
      break;
  }
  result.lap = BestLap(race, player);
  Offer(result, race._raceType);
}

void RecordKeeper::FinalDriftPoints(const Statistics& player) {
  const RaceManager* race = RaceManager::instance.get();
  if (!race || race->_raceType != RaceType::Drift || !player.IsPlayer() || !player.finishedRace ||
      player.knockedOut)
    return;
  Offer(DriftResult(*race, player), RaceType::Drift);
}

void RecordKeeper::PlayerKnockedOut(const RaceManager& race, const Statistics& player) {
  if (race._raceType != RaceType::LapKnockout && race._raceType != RaceType::Elimination) return;
  // Past the line the race was settled by the finish.
  if (!player.IsPlayer() || player.finishedRace) return;
  RaceResult result;
  result.lap = BestLap(race, player);
  result.place = Place(StandingOf(player, player.rank));
  Offer(result, race._raceType);
}

void RecordKeeper::PlayerLapClosed(const RaceManager& race, const Statistics& player) {
  if (race._raceType != RaceType::TimeTrial || race.timerType == TimerType::CountDown ||
      !player.IsPlayer())
    return;
  RaceResult result;
  result.lap = player.previousLapClock();
  Offer(result, race._raceType);
}

}  // namespace game
