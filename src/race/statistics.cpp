// Statistics: path following, clocks, wrong way and respawn checks every frame;
// laps and checkpoints from triggers; finishing, best laps and control switching.
#include "src/race/statistics.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "src/core/tags_and_layers.h"
#include "src/menus/stored_keys.h"
#include "src/race/progress_tracker.h"
#include "src/race/race_hooks.h"
#include "src/race/race_manager.h"
#include "src/race/race_scene.h"
#include "src/race/race_text.h"
#include "src/race/rank_manager.h"
#include "src/race/record_keeper.h"
#include "src/race/sound_manager.h"
#include "src/vehicles/vehicle_controller.h"

namespace game {

namespace {

constexpr float kWrongwaySeconds = 1.0f;
constexpr float kWrongwayMinAngle = 120.0f;
constexpr float kWrongwayMaxAngle = 230.0f;
constexpr float kWrongwayMinSpeed = 5.0f;
constexpr float kFlippedMinRoll = 80.0f;
constexpr float kFlippedMaxRoll = 280.0f;
constexpr float kReviveSeconds = 5.0f;
constexpr float kRespawnIgnoreCollision = 3.0f;
// Share of a lap a racer must have come since its lap began for a crossing of
// the finish line to close the lap.
constexpr float kLapShareToClose = 0.75f;

RaceManager* Race() { return RaceManager::instance.get(); }

}  // namespace

bool Statistics::IsPlayer() const { return gameObject()->CompareTag(tags::Player); }

void Statistics::ShowInfo(const std::string& text, float seconds) const {
  if (RaceHud* hud = FindHook<RaceHud>()) hud->ShowRaceInfo(text, seconds, engine::Color::white);
}

// ---- Start and every frame ---------------------------------------------------------------

void Statistics::Start() {
  RaceManager* race = Race();
  if (!race) {
    SetEnabled(false);
    return;
  }

  if (race->pathContainer) {
    path.clear();
    for (engine::GameObject* node : ObjectsBelow(race->pathContainer.get())) path.emplace_back(node);
    passednodes.assign(path.size(), false);
    if (!path.empty()) lastPassedNode = path.front();
  }

  if (race->checkpointContainer) {
    checkpoints.clear();
    for (Checkpoint* cp : race->checkpointContainer->GetComponentsInChildren<Checkpoint>()) {
      const bool counts =
          (race->_raceType == RaceType::SpeedTrap &&
           cp->checkpointType == Checkpoint::CheckpointType::Speedtrap) ||
          (race->_raceType == RaceType::Checkpoints &&
           cp->checkpointType == Checkpoint::CheckpointType::TimeCheckpoint);
      if (counts) checkpoints.emplace_back(cp->gameObject());
    }
    passedcheckpoints.assign(checkpoints.size(), false);
  }

  _body = GetComponent<engine::Rigidbody>();
  lap = 1;
  if (race->_raceType == RaceType::Checkpoints)
    lapTimeCounter = race->initialCheckpointTime;
  else if (race->_raceType == RaceType::Elimination)
    lapTimeCounter = race->eliminationTime;
  else if (race->_raceType == RaceType::Drift && race->timeLimit)
    lapTimeCounter = race->driftTimeLimit;
  else
    lapTimeCounter = 0.0f;
  infiniteLaps = race->_raceType == RaceType::TimeTrial;
}

void Statistics::Update() {
  RaceManager* race = Race();
  if (!race) return;
  if (race->raceStarted && !_lapBegun) MarkLapStart();
  GetPath();
  CalculateRaceTimes();
  CheckForWrongway();
  CheckForRespawn();
}

void Statistics::GetPath() {
  if (path.empty() || !target) return;
  if (currentNodeNumber < 0 || currentNodeNumber >= int(path.size())) currentNodeNumber = 0;
  engine::GameObject* node = path[std::size_t(currentNodeNumber)].get();
  if (!node) return;
  const float distance =
      engine::Vector3::Distance(target->transform()->position(), node->transform()->position());
  if (distance > registerDistance) return;
  passednodes[std::size_t(currentNodeNumber)] = true;
  const int reached = currentNodeNumber;
  ++currentNodeNumber;
  lastPassedNode = reached == 0 ? path.back() : path[std::size_t(reached - 1)];
  if (currentNodeNumber >= int(path.size())) currentNodeNumber = 0;
}

void Statistics::CalculateRaceTimes() {
  RaceManager* race = Race();
  if (race->raceStarted && !knockedOut && !finishedRace) {
    const float dt = engine::Time::deltaTime();
    if (race->timerType == TimerType::CountUp) {
      lapTimeCounter += dt;
    } else {
      lapTimeCounter -= dt;
      if (lapTimeCounter <= 0.0f) {
        if (race->_raceType == RaceType::Checkpoints) {
          knockedOut = true;
          race->KnockoutRacer(this);
        } else if (race->_raceType == RaceType::Drift) {
          FinishRace();
        }
      }
    }
    totalTimeCounter += dt;
  }
  currentLapTime = RaceManager::FormatTime(lapTimeCounter);
  totalRaceTime = RaceManager::FormatTime(totalTimeCounter);
}

void Statistics::CheckForWrongway() {
  goingWrongway = wrongwayTimer >= kWrongwaySeconds;
  if (!target) {
    wrongwayTimer = 0.0f;
    return;
  }
  const float d =
      std::fabs(target->transform()->eulerAngles().y - transform()->eulerAngles().y);
  const engine::Rigidbody* body = _body.get();
  const float speed = body ? body->speed() : 0.0f;
  if (d >= kWrongwayMinAngle && d <= kWrongwayMaxAngle && speed >= kWrongwayMinSpeed)
    wrongwayTimer += engine::Time::deltaTime();
  else
    wrongwayTimer = 0.0f;
}

void Statistics::CheckForRespawn() {
  if (finishedRace && knockedOut) return;
  RaceManager* race = Race();
  const float roll = transform()->localEulerAngles().z;
  const bool flipped = roll > kFlippedMinRoll && roll < kFlippedMaxRoll;
  const bool needsHelp = flipped || (race->forceWrongwayRespawn && goingWrongway);
  if (!needsHelp) {
    reviveTimer = 0.0f;
    return;
  }
  reviveTimer += engine::Time::deltaTime();
  if (reviveTimer >= kReviveSeconds) {
    race->RespawnRacer(gameObject(), lastPassedNode.get(), kRespawnIgnoreCollision);
    reviveTimer = 0.0f;
  }
}

// ---- Triggers, laps, checkpoints ----------------------------------------------------------------

void Statistics::OnTriggerEnter(engine::Collider& other) {
  if (!Race()) return;
  engine::GameObject* object = other.gameObject();
  if ((object->CompareTag(tags::FinishLine) || object->CompareTag(tags::Finish)) &&
      CrossingClosesLap())
    NewLap();

  if (Checkpoint* cp = object->GetComponent<Checkpoint>()) {
    for (std::size_t i = 0; i < checkpoints.size(); ++i) {
      if (checkpoints[i].get() != object) continue;
      if (passedcheckpoints[i]) break;
      passedcheckpoints[i] = true;
      RegisterCheckpoint(cp->checkpointType, cp->timeToAdd);
      break;
    }
  }
}

// The finish line sits just behind the grid: without these checks a racer
// reversing off the grid over it, or going back and forth across it, would
// close laps it never drove.
bool Statistics::CrossingClosesLap() const {
  const ProgressTracker* tracker = GetComponent<ProgressTracker>();
  const float lapLength = tracker ? tracker->routeLength() : 0.0f;
  // Where no progress can be measured (no tracker, no route) every crossing counts.
  if (lapLength <= 0.0f) return true;
  if (const engine::Rigidbody* body = _body.get();
      body && engine::Vector3::Dot(body->velocity(), tracker->progressPoint().direction) < 0.0f)
    return false;
  // Before the race has started for this racer no lap has begun (a time
  // trial's start fires at this very crossing).
  if (!_lapBegun) return false;
  return tracker->progressDistance - _lapStartDistance >= kLapShareToClose * lapLength;
}

void Statistics::MarkLapStart() {
  const ProgressTracker* tracker = GetComponent<ProgressTracker>();
  _lapStartDistance = tracker ? tracker->progressDistance : 0.0f;
  _lapBegun = true;
}

void Statistics::NewLap() {
  RaceManager* race = Race();
  if (!race || finishedRace || knockedOut) return;
  // Before the start no lap is being timed: a time trial's run-up to the line
  // (or a car nudged over it on the grid) would close a lap of no time, store
  // it as the track's best and, in a one-lap race, finish at once.
  if (!race->raceStarted) return;

  prevLapTime = currentLapTime;
  prevLapCounter = lapTimeCounter;
  CheckForBestTime();
  if (IsPlayer()) RecordKeeper::PlayerLapClosed(*race, *this);
  std::fill(passednodes.begin(), passednodes.end(), false);
  std::fill(passedcheckpoints.begin(), passedcheckpoints.end(), false);
  ++lap;
  MarkLapStart();

  if (!infiniteLaps) {
    if (lap == race->totalLaps && IsPlayer() && race->showRaceInfoMessages)
      ShowInfo("Final Lap!", 2.0f);
    if (lap > race->totalLaps && !knockedOut && !finishedRace) FinishRace();
  }
  if (race->timerType != TimerType::CountDown) lapTimeCounter = 0.0f;

  if (race->_raceType == RaceType::LapKnockout)
    if (RankManager* ranks = RankManager::instance.get();
        ranks && rank == ranks->currentRacers - 1)
      race->KnockoutRacer(race->GetLastPlace());
}

void Statistics::CheckForBestTime() {
  RaceManager* race = Race();
  if (!race) return;

  if (bestLapCounter == 0.0f) {
    bestLapCounter = lapTimeCounter;
    bestLapTime = RaceManager::FormatTime(bestLapCounter);
    GhostVehicleLogic(true, false);
  } else if (prevLapCounter < bestLapCounter) {
    bestLapCounter = prevLapCounter;
    bestLapTime = RaceManager::FormatTime(bestLapCounter);
    GhostVehicleLogic(false, true);
  } else if (prevLapCounter > bestLapCounter) {
    GhostVehicleLogic(false, false);
  }

  // The stored best is one lap record per track, whatever the race type: a
  // clock that counts down holds the time left, not a lap time, so such races
  // leave the record alone.
  if (!IsPlayer() || race->timerType == TimerType::CountDown) return;
  const std::string sceneName = engine::SceneManager::GetActiveScene()->name();
  // A record that is no lap time (zero, negative, unreadable) is replaced by
  // the next real lap, as if there were none.
  const std::optional<float> storedBest = stored::StoredBestLapSeconds(sceneName);
  if (storedBest && *storedBest <= lapTimeCounter) return;
  stored::BestTime(sceneName).Set(RaceManager::FormatTime(lapTimeCounter));
  stored::BestTimeFloat(sceneName).Set(lapTimeCounter);
  if (race->showRaceInfoMessages) ShowInfo("New best time!", 2.0f);
}

void Statistics::GhostVehicleLogic(bool firstLap, bool beatLastLap) {
  RaceManager* race = Race();
  if (!race || !race->enableGhostVehicle) return;
  LapGhost* ghost = FindHookOn<LapGhost>(gameObject());
  if (!ghost) return;
  if (firstLap || beatLastLap)
    ghost->CacheValues();
  else
    ghost->UseCachedValues();
  race->CreateGhostVehicle(gameObject());
  ghost->ClearValues();
}

void Statistics::RegisterCheckpoint(Checkpoint::CheckpointType type, float timeAdd) {
  RaceManager* race = Race();
  if (!race || finishedRace || knockedOut) return;
  SoundManager* sounds = SoundManager::instance.get();

  if (type == Checkpoint::CheckpointType::TimeCheckpoint) {
    ++checkpoint;
    lapTimeCounter += timeAdd;
    if (!IsPlayer()) return;
    if (sounds) sounds->PlayDefaultSound(sounds->defaultSounds.checkpointSound);
    if (race->showRaceInfoMessages) ShowInfo("+ " + RaceManager::FormatTime(timeAdd), 1.0f);
    return;
  }

  if (race->_raceType != RaceType::SpeedTrap) return;
  const float speed = VehicleController::Find(gameObject()).displaySpeed();
  speedRecord += speed;
  if (!IsPlayer()) return;
  if (sounds) sounds->PlayDefaultSound(sounds->defaultSounds.speedTrapSound);
  if (race->showRaceInfoMessages)
    ShowInfo("+ " + FormatDecimal(speed) + std::string(SecondCarSpeedUnitName()), 1.0f);
}

// ---- Finishing and control ---------------------------------------------------------------------

void Statistics::FinishRace() {
  if (finishedRace) return;
  finishedRace = true;
  RaceManager* race = Race();
  if (!race) return;
  if (IsPlayer()) {
    race->EndRace(rank);
    RecordKeeper::PlayerFinished(*race, *this, rank);
  }
  if (race->continueAfterFinish)
    AIMode();
  else
    race->DisableRacerInput(gameObject());
}

void Statistics::AIMode() {
  VehicleController::FindKind(gameObject(), ControllerKind::SecondCar).SetAiDriven(true);
  if (engine::Behaviour* driver = AsBehaviour(FindHookOn<AiDriver>(gameObject())))
    driver->SetEnabled(true);
  else if (RaceAdditions::aiDriver)
    RaceAdditions::aiDriver(*gameObject());
}

void Statistics::PlayerMode() {
  VehicleController::FindKind(gameObject(), ControllerKind::SecondCar).SetAiDriven(false);
  if (engine::Behaviour* driver = AsBehaviour(FindHookOn<AiDriver>(gameObject())))
    driver->SetEnabled(false);
}

}  // namespace game
