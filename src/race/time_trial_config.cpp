// The time trial's run-up to the start line and the start of the timed run.
#include "src/race/time_trial_config.h"

#include "engine/core/color.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "src/core/tags_and_layers.h"
#include "src/race/race_hooks.h"
#include "src/race/race_manager.h"
#include "src/race/sound_manager.h"
#include "src/race/statistics.h"
#include "src/vehicles/vehicle_controller.h"

namespace game {

namespace {

constexpr char kAutoDriveText[] = "Auto Drive...";
constexpr float kAutoDriveSeconds = 5.0f;
constexpr char kGoText[] = "GO!";
// How long "GO!" stays once the line is crossed.
constexpr float kGoSeconds = 1.0f;

}  // namespace

void TimeTrialConfig::Start() {
  // A copy of the vehicle made after the line (the stored best ghost starts
  // right there) carries this component too: its run is long begun.
  if (runningRoutine) {
    engine::Destroy(this);
    return;
  }
  RaceManager* race = RaceManager::instance.get();
  if (!race) {
    SetEnabled(false);
    return;
  }
  race->SwitchRaceState(RaceState::Racing);
  if (RaceCameras* cameras = FindHook<RaceCameras>()) cameras->ActivatePlayerCamera();

  if (Statistics* stats = GetComponent<Statistics>()) {
    if (race->timeTrialAutoDrive) {
      stats->AIMode();
      if (RaceHud* hud = FindHook<RaceHud>())
        hud->ShowRaceInfo(kAutoDriveText, kAutoDriveSeconds, engine::Color::white);
    } else {
      stats->PlayerMode();
    }
  }
  // The vehicle may move before the race has started: that is the run-up.
  VehicleController::Find(gameObject()).SetCanDrive(true);
}

void TimeTrialConfig::OnTriggerEnter(engine::Collider& other) {
  if (runningRoutine) return;
  const engine::GameObject* object = other.gameObject();
  if (!object->CompareTag(tags::FinishLine) && !object->CompareTag(tags::Finish)) return;
  RaceManager* race = RaceManager::instance.get();
  if (!race) return;

  runningRoutine = true;
  if (RaceHud* hud = FindHook<RaceHud>()) hud->SetCountDownText(kGoText);
  if (SoundManager* sounds = SoundManager::instance.get())
    sounds->PlayDefaultSound(sounds->defaultSounds.startRaceSound);
  race->StartRace();
  if (LapGhost* ghost = FindHookOn<LapGhost>(gameObject())) ghost->StartRecording();
  if (Statistics* stats = GetComponent<Statistics>()) stats->PlayerMode();
  StartRoutine(StartTimedRun(), "StartTimedRun");
}

engine::Routine TimeTrialConfig::StartTimedRun() {
  co_await engine::WaitForSeconds(kGoSeconds);
  if (RaceHud* hud = FindHook<RaceHud>()) hud->SetCountDownText("");
  engine::Destroy(this);
}

void InstallTimeTrialConfig() {
  RaceAdditions::timeTrialConfig = [](engine::GameObject& vehicle) -> engine::Behaviour* {
    return vehicle.AddComponent<TimeTrialConfig>();
  };
}

}  // namespace game
