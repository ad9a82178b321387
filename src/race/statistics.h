// Statistics: the per-racer record every racer's vehicle carries: path nodes,
// lap and race clocks, wrong way and flip respawns, laps and checkpoints from
// triggers, finishing, best laps, and the switch between player and AI.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "src/race/checkpoint.h"

namespace engine {
class Collider;
class GameObject;
class Rigidbody;
}  // namespace engine

namespace game {

// A racer's names.
struct RacerDetails {
  // Name shown for the racer; given at spawn.
  std::string racerName;
  // The vehicle's name; set in the vehicle template.
  std::string vehicleName;
};

class Statistics : public engine::Behaviour {
 public:
  Statistics() = default;
  Statistics(const Statistics&) = default;

  RacerDetails racerDetails;
  // Current position, 1 = leading; written by the standings (0 until then).
  int rank = 0;
  // Current lap, counted from 1 (set when the component starts).
  int lap = 0;
  // Time checkpoints registered.
  int checkpoint = 0;
  // Clocks as text ("mm:ss:hh"): this lap, the previous lap, the whole race
  // and the best lap (empty until there is one).
  std::string currentLapTime;
  std::string prevLapTime;
  std::string totalRaceTime;
  std::string bestLapTime;

 private:
  // Lap clock, seconds; counts up or down by the race's timer type.
  float lapTimeCounter = 0.0f;
  // Race clock, seconds; always counts up.
  float totalTimeCounter = 0.0f;
  // The previous lap's clock value.
  float prevLapCounter = 0.0f;
  // Best lap, seconds; 0 means none yet.
  float bestLapCounter = 0.0f;
  // Distance within which a path node counts as reached.
  float registerDistance = 10.0f;
  // Seconds the racer has needed help (upside down, or wrong way when forced).
  float reviveTimer = 0.0f;
  // Seconds the racer has been heading against the track.
  float wrongwayTimer = 0.0f;

 public:
  // Respawn point: the node before the node last reached.
  engine::Ref<engine::GameObject> lastPassedNode;
  // The racer's progress marker (given by its ProgressTracker).
  engine::Ref<engine::GameObject> target;
  // Index of the next path node to reach.
  int currentNodeNumber = 0;
  // The path nodes, and per node whether it was reached this lap.
  std::vector<engine::Ref<engine::GameObject>> path;
  std::vector<bool> passednodes;
  // Checkpoints that count in this race, and per checkpoint whether it was
  // registered this lap.
  std::vector<engine::Ref<engine::GameObject>> checkpoints;
  std::vector<bool> passedcheckpoints;
  // The racer has finished.
  bool finishedRace = false;
  // The racer is out (knocked out, eliminated or out of time).
  bool knockedOut = false;
  // The racer has been heading against the track for at least 1 s.
  bool goingWrongway = false;
  // Laps never finish the race (time trial).
  bool infiniteLaps = false;
  // Sum of the speeds measured at speed traps.
  float speedRecord = 0.0f;

  // Closes a lap: previous and best lap, lap count, the finish after the last
  // lap, lap-knockout. Ignored once finished or knocked out.
  void NewLap();
  // Finishes this racer (once): the player's race ends; the racer drives on
  // under AI control or loses its input.
  void FinishRace();
  // Hands the racer to the AI driver (adding one when it has none).
  void AIMode();
  // Hands the racer back to the player.
  void PlayerMode();
  // Applies a checkpoint: a time bonus, or a speed measured at a speed trap.
  void RegisterCheckpoint(Checkpoint::CheckpointType type, float timeAdd);
  // Keeps the best lap (and, for the player, the stored best time of the scene).
  void CheckForBestTime();
  // Keeps the lap ghost on the best lap so far.
  void GhostVehicleLogic(bool firstLap, bool beatLastLap);

  // The clocks in seconds (HUD, probes, tests).
  float lapClock() const { return lapTimeCounter; }
  float raceClock() const { return totalTimeCounter; }
  float previousLapClock() const { return prevLapCounter; }
  float bestLapClock() const { return bestLapCounter; }
  // Seconds the racer has needed help, and has been heading the wrong way.
  float reviveClock() const { return reviveTimer; }
  float wrongwayClock() const { return wrongwayTimer; }
  // True for the player's racer (tag "Player").
  bool IsPlayer() const;

 protected:
  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void GetPath();
  void CalculateRaceTimes();
  void CheckForWrongway();
  void CheckForRespawn();
  void ShowInfo(const std::string& text, float seconds) const;
  // Whether crossing the finish line now closes a lap: the racer moves forward
  // along the track and has come most of a lap since this lap began.
  bool CrossingClosesLap() const;
  // Notes where on the route the lap now beginning starts.
  void MarkLapStart();

  // The racer's body, found at start (its speed tells a wrong-way crawl from a drive).
  engine::Ref<engine::Rigidbody> _body;
  // The progress distance at which the current lap began, once the race has
  // started for this racer.
  float _lapStartDistance = 0.0f;
  bool _lapBegun = false;
};

}  // namespace game
