// RankManager: the race scene's standings. Every frame it refreshes one
// ranking record per racer still in the race and sorts them best first; every
// half second it writes the positions into each racer's Statistics.rank.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace game {

class ProgressTracker;
class RaceManager;
class Statistics;

// A ranking record, and the comparer that orders two of them.
class Ranker {
 public:
  // The racer's vehicle.
  engine::Ref<engine::GameObject> racer;
  // The racer's completion minus its current rank / 10000 (the tie-break).
  float raceCompletion = 0.0f;
  // The racer's summed speed-trap speeds.
  float speedRecord = 0.0f;

  // Negative when x ranks below y, 0 when equal, positive when above: by
  // `speedRecord` in a SpeedTrap race, else by `raceCompletion`.
  static int Compare(const Ranker& x, const Ranker& y);
};

class RankManager : public engine::Behaviour {
 public:
  // The standings hold at most this many racers.
  static constexpr int kMaxRacers = 100;

  RankManager();
  RankManager(const RankManager&) = default;

  // The scene's standings; empty when the scene has none.
  static engine::Ref<RankManager> instance;

  // Ranking records: the racers still in the race, best first after each
  // sort, then the knocked-out racers, the last one out first.
  std::vector<Ranker> racerRanks;
  // Progress of the racers still in the race.
  std::vector<engine::Ref<ProgressTracker>> racerStats;
  // Racers in the scene, knocked-out ones included.
  int totalRacers = 0;
  // Racers still in the race (the length of `racerStats`).
  int currentRacers = 0;

  // Recounts the racers (after spawning and after every knockout).
  void RefreshRacerCount();
  // Writes each racer's position into its Statistics.rank.
  void SetCarRank();
  // The racer of the sorted record at `index`, or null.
  Statistics* RacerAt(int index) const;
  // A drift event's place for `points` by the race's medal marks: 1 gold,
  // 2 silver, 3 bronze, 4 below them all.
  static int DriftRank(float points, const RaceManager& race);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // Racers knocked out so far, in the order they went out.
  std::vector<engine::Ref<engine::GameObject>> _knockedOut;
};

}  // namespace game
