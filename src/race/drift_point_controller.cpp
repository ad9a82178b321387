// DriftPointController: scoring, banking, the multiplier and the crash check.
#include "src/race/drift_point_controller.h"

#include <cmath>

#include "engine/core/color.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/collision.h"
#include "src/core/hud_palette.h"
#include "engine/physics/rigidbody.h"
#include "src/race/race_manager.h"
#include "src/race/race_text.h"
#include "src/race/record_keeper.h"

namespace game {
namespace {

// Metres per second to miles per hour.
constexpr float kMilesPerHour = 2.237f;
// Raw points a second of drifting earns.
constexpr float kPointsPerSecond = 500.0f;
// A knock at this relative speed or more ends the drift in progress.
constexpr float kCrashSpeed = 5.0f;
// Contacts within this long after a counted one are ignored.
constexpr float kCrashGuardSeconds = 1.0f;

}  // namespace

engine::Ref<DriftPointController> DriftPointController::instance;

void DriftPointController::Temp() { instance = this; }

std::string DriftPointController::BankedText(float score) {
  return "+ " + FormatThousands(std::llround(score));
}

void DriftPointController::OnEnable() {
  // Drift scoring is for cars.
  if (VehicleController::Find(gameObject()).kind() == ControllerKind::Motorbike) SetEnabled(false);
}

void DriftPointController::Start() {
  instance = this;
  stats = gameObject()->GetComponent<Statistics>();
  controller = VehicleController::FindKind(gameObject(), ControllerKind::KitCar);
  rigid = gameObject()->GetComponent<engine::Rigidbody>();
  countedLastDrift = true;
  driftMultiplier = 1;
  lastMultiply = multiplyRate;
}

void DriftPointController::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void DriftPointController::Update() {
  const RaceManager* race = RaceManager::instance.get();
  if (!race || race->_raceState != RaceState::Racing) return;
  Frame frame;
  frame.deltaTime = engine::Time::deltaTime();
  if (const engine::Rigidbody* body = rigid.get()) frame.speed = body->speed();
  if (const Statistics* s = stats.get()) {
    frame.wrongWay = s->goingWrongway;
    frame.finished = s->finishedRace;
  }
  frame.penaltySurface = controller && controller.onPenaltySurface();
  Score(frame);
}

void DriftPointController::Score(const Frame& frame) {
  const float dt = frame.deltaTime;
  if (drifting && frame.speed * kMilesPerHour > minDriftSpeed && !frame.wrongWay) {
    // Off the track a slide earns nothing, but it does not end either.
    if (!frame.penaltySurface) {
      countedLastDrift = false;
      currentDriftPoints += kPointsPerSecond * dt;
      currentDriftTime += dt;
      driftSuccessCounter = 0.0f;
      if (driftMultiplier < maxMultiply && currentDriftTime > lastMultiply) CountDriftMultiplier();
    }
  } else {
    if (driftSuccessCounter < driftSuccessTime) driftSuccessCounter += dt;
    if (driftSuccessCounter >= driftSuccessTime && !countedLastDrift) {
      SuccessfulDrift();
      countedLastDrift = true;
    }
  }
  if (frame.finished && currentDriftPoints > 0.0f && !countedFinalDrift) {
    countedFinalDrift = true;
    SuccessfulDrift();
  }
  // The first frame past the line has banked the drift that ran over it: the
  // points so far are the player's own (any later ones are the AI's, driving on).
  if (frame.finished && !recordedFinalPoints_) {
    recordedFinalPoints_ = true;
    if (const Statistics* s = stats.get()) RecordKeeper::FinalDriftPoints(*s);
  }
}

void DriftPointController::CountDriftMultiplier() {
  ++driftMultiplier;
  lastMultiply += multiplyRate;
}

void DriftPointController::SuccessfulDrift() {
  if (currentDriftPoints <= 0.0f) return;
  if (currentDriftTime > longestDrift) longestDrift = currentDriftTime;
  const float score = currentDriftPoints * float(driftMultiplier);
  if (score > bestDrift) bestDrift = score;
  if (RaceHud* hud = FindHook<RaceHud>()) hud->ShowDriftRaceInfo(BankedText(score), HudColours().gain);
  totalDriftPoints += float(driftMultiplier) * std::floor(currentDriftPoints);
  ResetDrift();
}

void DriftPointController::FailedDrift() {
  if (RaceHud* hud = FindHook<RaceHud>()) hud->ShowDriftRaceInfo("Drift Failed!", HudColours().loss);
  ResetDrift();
}

void DriftPointController::ResetDrift() {
  driftMultiplier = 1;
  currentDriftPoints = 0.0f;
  currentDriftTime = 0.0f;
  lastMultiply = multiplyRate;
}

void DriftPointController::OnCollisionEnter(const engine::Collision& collision) {
  CrashCheck(engine::Time::time(), collision.relativeVelocity.magnitude());
}

void DriftPointController::CrashCheck(float now, float relativeSpeed) {
  if (now <= lastcrash) return;
  lastcrash = now + kCrashGuardSeconds;
  if (currentDriftTime > 0.0f && relativeSpeed >= kCrashSpeed) FailedDrift();
}

void InstallDriftPointController() {
  RaceAdditions::driftPointController = [](engine::GameObject& vehicle) -> engine::Behaviour* {
    return vehicle.AddComponent<DriftPointController>();
  };
}

}  // namespace game
