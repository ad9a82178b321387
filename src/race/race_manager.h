// RaceManager: the race scene's one race controller: the race's configuration,
// the racers on the grid, the countdown and the race's states, knockouts,
// respawns, the end of the player's race with its rewards, the lap ghost.
//
// Lifecycle: Awake registers `instance` (and copies the stored race choices in
// through the scene's DataLoader when `loadRacePreferences` is set); Start
// applies the race type's adjustments, orients the path nodes and spawns the
// racers; Update runs the elimination clock. Every state change goes through
// SwitchRaceState so that the HUD follows.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/resources.h"
#include "src/core/race_enums.h"
#include "src/race/line_reader.h"
#include "src/race/race_rewards.h"

namespace engine {
class GameObject;
class Material;
class Shader;
}  // namespace engine

namespace game {

class Statistics;

class RaceManager : public engine::Behaviour {
 public:
  RaceManager() = default;
  RaceManager(const RaceManager&) = default;

  // The scene's race manager; empty when the scene has none.
  static engine::Ref<RaceManager> instance;

  // ---- Configuration and race data, in the order race scenes list them. ----
  // (Three working fields of the countdown are private, in their place.)

  // Difficulty handed to every AI driver; Custom leaves each driver's own.
  AiDifficulty aiDifficulty = AiDifficulty::Custom;
  // Kind of race.
  RaceType _raceType = RaceType::Circuit;
  // Where the race stands; change it only through SwitchRaceState.
  RaceState _raceState = RaceState::StartingGrid;
  // Whether the player's grid slot is drawn at random.
  PlayerSpawnPosition _playerSpawnPosition = PlayerSpawnPosition::Randomized;
  // How opponent templates are taken from `opponentCars`.
  AISpawnType _aiSpawnType = AISpawnType::Randomized;
  // Whether lap clocks count up or down.
  TimerType timerType = TimerType::CountUp;
  // Laps to finish (every race is set to one lap at spawning).
  int totalLaps = 1;
  // Racers on the grid, the player included.
  int totalRacers = 4;
  // The player's grid slot, counted from 1.
  int playerStartRank = 4;
  // First number of the countdown.
  int countdownFrom = 3;

 private:
  // Number currently counted down.
  int currentCountdownTime = 0;

 public:
  // Seconds before the countdown starts.
  float countdownDelay = 3.0f;

 private:
  // Seconds left on the current countdown number.
  float countdownTimer = 1.0f;

 public:
  // Starting time on the clock of a checkpoint race, seconds.
  float initialCheckpointTime = 10.0f;
  // Time limit of a drift event when `timeLimit` is set, seconds.
  float driftTimeLimit = 60.0f;
  // Seconds between eliminations.
  float eliminationTime = 30.0f;
  // Seconds left to the next elimination.
  float eliminationCounter = 0.0f;
  // Opacity of ghost vehicles, 0..1.
  float ghostAlpha = 0.3f;
  // Drift points for first, second and third place.
  float goldDriftPoints = 500000.0f;
  float silverDriftPoints = 250000.0f;
  float bronzeDriftPoints = 100000.0f;
  // Parent of the path nodes (the racing line).
  engine::Ref<engine::GameObject> pathContainer;
  // Parent of the grid slots.
  engine::Ref<engine::GameObject> spawnpointContainer;
  // Parent of the checkpoints.
  engine::Ref<engine::GameObject> checkpointContainer;
  // Where the player's vehicle starts a time trial.
  engine::Ref<engine::GameObject> timeTrialStartPoint;
  // The player's vehicle template.
  engine::Ref<engine::GameObject> playerCar;
  // Marker templates: above the player, above each opponent, and the
  // floating name label over opponents.
  engine::Ref<engine::GameObject> playerPointer;
  engine::Ref<engine::GameObject> opponentPointer;
  engine::Ref<engine::GameObject> racerName;
  // The ghost vehicle now shown, if any.
  engine::Ref<engine::GameObject> activeGhostCar;
  // Opponent templates available for the grid; consumed while spawning.
  std::vector<engine::Ref<engine::GameObject>> opponentCars;
  // Grid slots found under `spawnpointContainer`, slot 1 first.
  std::vector<engine::Ref<engine::GameObject>> spawnpoints;
  // Reward per finishing position, first place first.
  std::vector<RaceRewards> raceRewards;
  // Names still available for opponents.
  std::vector<std::string> opponentNamesList;
  // Racers still in an elimination race.
  std::vector<engine::Ref<Statistics>> eliminationList;
  // The loaded "RacerNames" text resource, and the reader over it.
  std::optional<engine::TextAsset> opponentNames;
  std::optional<LineReader> nameReader;
  // Name shown for the player.
  std::string playerName = "You";
  // Shader for ghost vehicles (null: "Transparent/Diffuse").
  const engine::Shader* ghostShader = nullptr;
  // Material for ghost vehicles when `useGhostMaterial` is set.
  std::shared_ptr<engine::Material> ghostMaterial;

 private:
  // The countdown is running.
  bool startCountdown = false;

 public:
  // A finished racer keeps driving under AI control.
  bool continueAfterFinish = true;
  // Create name labels over opponents.
  bool showRacerNames = true;
  // Create pointers above racers.
  bool showRacerPointers = true;
  // Show race messages ("Final Lap!", knockouts, ...).
  bool showRaceInfoMessages = true;
  // Respawn racers that keep driving the wrong way.
  bool forceWrongwayRespawn = false;
  // The racers have been released.
  bool raceStarted = false;
  // The player's race has ended.
  bool raceCompleted = false;
  // Copy the stored race choices in on creation.
  bool loadRacePreferences = false;
  // The same opponent template may be used more than once.
  bool allowDuplicateRacers = false;
  // Give opponents names from the names list.
  bool assignAiRacerNames = true;
  // Give the player's racer `playerName`.
  bool assignPlayerName = true;
  // Time trials record and show a ghost of the best lap.
  bool enableGhostVehicle = true;
  // Ghosts take `ghostMaterial` instead of the see-through shader.
  bool useGhostMaterial = false;
  // The race is recorded for replay.
  bool enableReplay = true;
  // The replay starts by itself after the race.
  bool autoStartReplay = false;
  // Show the starting-grid view and wait for the player before the countdown.
  bool showStartingGrid = false;
  // The AI drives the player's car to the start line of a time trial.
  bool timeTrialAutoDrive = true;
  // A drift event runs against `driftTimeLimit`.
  bool timeLimit = false;

  // ---- Operations ----------------------------------------------------------

  // Fills `opponentNamesList` from the "RacerNames" text resource, one name
  // per line in file order; logs and returns when the resource is missing.
  void LoadRacerNames();

  // Starts the countdown routine on this component: switches to Racing, waits
  // `delay` seconds, counts down from `countdownFrom` one second a number,
  // shows "GO!" and starts the race. Ends at once in a time trial.
  engine::RoutineHandle Countdown(float delay);
  // Releases the racers: drive permission for every controller, elimination
  // list, replay recording, music after the countdown; sets `raceStarted`.
  void StartRace();
  // Sets the race state and lets the HUD show the panels of the new state.
  void SwitchRaceState(RaceState state);
  // Toggles the pause (time scale, listener volume, banners). Ignored once
  // the player's race has ended and on the starting grid.
  void PauseRace();
  // Knocks `racer` out of the race (the player: the failure panel and the AI
  // takes over); it stops colliding with the other racers.
  void KnockoutRacer(Statistics* racer);
  // The racer in last place among those still in the race, or null.
  Statistics* GetLastPlace() const;
  // Ends the player's race finished in position `rank`: 500 coins into the
  // wallet, the position's rewards, "RACE COMPLETED" and, 6 s later, Complete.
  void EndRace(int rank);
  // Puts `racer` back at `node` (0.1 above it, its rotation, at rest) on the
  // "IgnoreCollision" layer for `ignoreCollisionTime` seconds (a knocked-out
  // racer stays on it). Ignored before the race has started, and without a
  // racer or a node.
  void RespawnRacer(engine::GameObject* racer, engine::GameObject* node,
                    float ignoreCollisionTime);
  // Moves every object below `racer` (not `racer` itself) to the named layer.
  void ChangeLayer(engine::GameObject* racer, std::string_view LayerName);
  // Replaces the ghost with a see-through copy of `racer` that replays the
  // best lap.
  void CreateGhostVehicle(engine::GameObject* racer);
  // Gives every renderer of `racer` the ghost look.
  void ChangeMaterial(engine::GameObject* racer);
  // Takes the drivers off `racer`, marks it finished and lowers the second
  // car controller's drive permission.
  void DisableRacerInput(engine::GameObject* racer);
  // Seconds as "mm:ss:hh" (minutes unbounded): 62.5 gives "01:02:50".
  static std::string FormatTime(float time);

  // The number currently counted down, the seconds left on it, and whether
  // the countdown runs (HUD and probes).
  int countdownNumber() const { return currentCountdownTime; }
  float countdownSecondsLeft() const { return countdownTimer; }
  bool countdownRunning() const { return startCountdown; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ApplyRaceTypeSettings();
  void ConfigureNodes();
  void SpawnRacers();
  void SetRacerPreferences();
  void CreateMarker(const engine::GameObject* markerTemplate, engine::GameObject* racer,
                    bool initialize);
  std::string ReplaceString(std::string stringValue, std::string_view toRemove) const;
  int SetValue(int val, int otherVal) const;
  void CalculateRaceRewards(int pos);
  void UpdateEliminationClock();
  void AllOpponentsEliminated();
  void AutoStartReplay();

  engine::Routine CountdownRoutine(float delay);
  engine::Routine EndRaceRoutine();
  engine::Routine RespawnRoutine(engine::Ref<engine::GameObject> racer,
                                 float ignoreCollisionTime);
};

}  // namespace game
