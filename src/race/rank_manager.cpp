// RankManager: recounting, refreshing and sorting the ranking records, and
// writing positions.
#include "src/race/rank_manager.h"

#include <algorithm>
#include <limits>

#include "engine/core/game_object.h"
#include "src/race/progress_tracker.h"
#include "src/race/race_hooks.h"
#include "src/race/race_manager.h"
#include "src/race/race_scene.h"
#include "src/race/statistics.h"

namespace game {

engine::Ref<RankManager> RankManager::instance;

namespace {
// The first repeat of SetCarRank, then the interval, seconds.
constexpr float kFirstRankDelay = 0.1f;
constexpr float kRankInterval = 0.5f;
}  // namespace

int Ranker::Compare(const Ranker& x, const Ranker& y) {
  RaceManager* race = RaceManager::instance.get();
  const bool bySpeed = race && race->_raceType == RaceType::SpeedTrap;
  const float a = bySpeed ? x.speedRecord : x.raceCompletion;
  const float b = bySpeed ? y.speedRecord : y.raceCompletion;
  if (a < b) return -1;
  if (a > b) return 1;
  return 0;
}

RankManager::RankManager() : racerRanks(kMaxRacers) {}

void RankManager::Awake() { instance = this; }

void RankManager::Start() {
  InvokeRepeating("SetCarRank", &RankManager::SetCarRank, kFirstRankDelay, kRankInterval);
}

void RankManager::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void RankManager::RefreshRacerCount() {
  std::vector<Statistics*> racers = AllRacers();
  totalRacers = int(racers.size());
  for (Statistics* racer : racers) {
    ProgressTracker* tracker = racer->GetComponent<ProgressTracker>();
    if (!tracker) continue;
    auto found = std::find_if(racerStats.begin(), racerStats.end(),
                              [tracker](const engine::Ref<ProgressTracker>& t) {
                                return t.get() == tracker;
                              });
    engine::GameObject* vehicle = racer->gameObject();
    if (racer->knockedOut) {
      if (found != racerStats.end()) {
        racerStats.erase(found);
        _knockedOut.emplace_back(vehicle);
      }
    } else if (found == racerStats.end()) {
      racerStats.emplace_back(tracker);
      std::erase_if(_knockedOut, [vehicle](const engine::Ref<engine::GameObject>& out) {
        return out.get() == vehicle;
      });
    }
  }
  if (int(racerRanks.size()) > totalRacers) racerRanks.resize(std::size_t(totalRacers));
  currentRacers = int(racerStats.size());

  // Below the racers still in the race: those knocked out, the last one out
  // first, each with the standing it went out with. Nothing else is kept
  // there, so no stale copy of a racer can be sorted among the live ones.
  std::size_t at = std::size_t(currentRacers);
  for (auto out = _knockedOut.rbegin(); out != _knockedOut.rend(); ++out) {
    engine::GameObject* racer = out->get();
    if (!racer || at >= racerRanks.size()) continue;
    const Statistics* stats = racer->GetComponent<Statistics>();
    const ProgressTracker* tracker = racer->GetComponent<ProgressTracker>();
    Ranker& record = racerRanks[at++];
    record.racer = racer;
    record.raceCompletion =
        (tracker ? tracker->raceCompletion : 0.0f) - (stats ? stats->rank : 0) / 10000.0f;
    record.speedRecord = stats ? stats->speedRecord : 0.0f;
  }
  for (; at < racerRanks.size(); ++at) racerRanks[at] = Ranker();
}

void RankManager::Update() {
  const int live = std::min({currentRacers, int(racerRanks.size()), int(racerStats.size())});
  for (int i = 0; i < live; ++i) {
    Ranker& record = racerRanks[std::size_t(i)];
    ProgressTracker* tracker = racerStats[std::size_t(i)].get();
    if (!tracker) {
      // A racer removed from the scene: ranked last until the next recount.
      record = Ranker();
      record.raceCompletion = record.speedRecord = std::numeric_limits<float>::lowest();
      continue;
    }
    const Statistics* stats = tracker->GetComponent<Statistics>();
    record.racer = tracker->gameObject();
    record.raceCompletion = tracker->raceCompletion - (stats ? stats->rank : 0) / 10000.0f;
    record.speedRecord = stats ? stats->speedRecord : 0.0f;
  }
  // The racers still in the race are ranked among themselves; the knocked-out
  // ones below them keep the order they went out in.
  const auto end = racerRanks.begin() + live;
  std::sort(racerRanks.begin(), end,
            [](const Ranker& x, const Ranker& y) { return Ranker::Compare(x, y) < 0; });
  std::reverse(racerRanks.begin(), end);
}

void RankManager::SetCarRank() {
  RaceManager* race = RaceManager::instance.get();
  const bool drift = race && race->_raceType == RaceType::Drift;
  // Knocked-out racers are given the places below the live ones (the
  // results list them there), except in a drift event, where places are medals.
  const int ranked = drift ? currentRacers : int(racerRanks.size());
  for (int i = 0; i < ranked && i < int(racerRanks.size()); ++i) {
    engine::GameObject* racer = racerRanks[std::size_t(i)].racer.get();
    if (!racer) continue;
    Statistics* stats = racer->GetComponent<Statistics>();
    if (!stats) continue;
    if (!drift) {
      stats->rank = i + 1;
      continue;
    }
    const DriftScore* score = FindHookOn<DriftScore>(racer);
    stats->rank = DriftRank(score ? score->TotalDriftPoints() : 0.0f, *race);
  }
}

int RankManager::DriftRank(float points, const RaceManager& race) {
  if (points >= race.goldDriftPoints) return 1;
  if (points >= race.silverDriftPoints) return 2;
  if (points >= race.bronzeDriftPoints) return 3;
  return 4;
}

Statistics* RankManager::RacerAt(int index) const {
  if (index < 0 || index >= int(racerRanks.size())) return nullptr;
  engine::GameObject* racer = racerRanks[std::size_t(index)].racer.get();
  return racer ? racer->GetComponent<Statistics>() : nullptr;
}

}  // namespace game
