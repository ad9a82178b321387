// The computer driver: presets, sensors, navigation, inputs, overtaking,
// reversing, nitro and the stuck recovery.
#include "src/control/opponent_control.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/mathf.h"
#include "engine/core/perlin.h"
#include "engine/core/quaternion.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "src/core/tags_and_layers.h"
#include "src/race/brakezone.h"
#include "src/race/progress_tracker.h"
#include "src/race/race_manager.h"
#include "src/race/rank_manager.h"
#include "src/race/statistics.h"

namespace game {
namespace {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

constexpr float kNitroBurnSeconds = 5.0f;
constexpr float kReverseSeconds = 3.0f;
// Drift events. A bend is taken when the steering passes kDriftSteer at more
// than kDriftEntrySpeed (the controller's unit): a full pull of the handbrake
// for kDriftKickSeconds throws the car sideways, and from then on a light
// pull (above kDriftHoldSpeed) and the throttle hold it sliding, linking bend
// to bend along the straights, as a drifter does. After kDriftBankSeconds the
// car straightens up on the next straight for kDriftRestSeconds, longer than
// the scorer's second, so the slide is banked before a knock can lose it.
constexpr float kDriftSteer = 0.07f;
constexpr float kDriftEntrySpeed = 60.0f;
constexpr float kDriftKickSeconds = 0.25f;
constexpr float kDriftHoldSpeed = 50.0f;
constexpr float kDriftHoldHandbrake = 0.4f;
constexpr float kDriftThrottle = 0.8f;
constexpr float kDriftBankSeconds = 30.0f;
constexpr float kDriftRestSeconds = 1.3f;
constexpr float kStuckSpeed = 3.0f;
constexpr float kRespawnIgnoreCollisionSeconds = 3.0f;
// From a car's origin to the farthest corner of the longest body, metres.
constexpr float kLargestCarReach = 3.5f;

// The layer of the track's static geometry, as a mask.
std::uint32_t TrackMask() {
  static const std::uint32_t mask = engine::LayerMask::GetMask({layers::Track});
  return mask;
}

// Heading of a point in an object's own space, degrees: 0 ahead, positive right.
float HeadingTo(const engine::Transform& self, const Vector3& worldPoint) {
  const Vector3 local = self.InverseTransformPoint(worldPoint);
  return std::atan2(local.x, local.z) * Mathf::Rad2Deg;
}

}  // namespace

void OpponentControl::SetDifficulty(AiDifficulty preset) {
  switch (preset) {
    case AiDifficulty::Custom:
      return;
    case AiDifficulty::Easy:
      accelerationSensitivity = 0.5f;
      brakeSensitivity = 0.5f;
      accelerationWander = engine::Random::Range(0.5f, 0.75f);
      nitroProbability = engine::Random::Range(0.0f, 0.25f);
      break;
    case AiDifficulty::Meduim:
      accelerationSensitivity = 0.8f;
      brakeSensitivity = 0.8f;
      accelerationWander = engine::Random::Range(0.1f, 0.25f);
      nitroProbability = engine::Random::Range(0.25f, 0.75f);
      break;
    case AiDifficulty::Hard:
      accelerationSensitivity = 1.0f;
      brakeSensitivity = 1.0f;
      accelerationWander = 0.0f;
      nitroProbability = engine::Random::Range(0.5f, 1.0f);
      break;
  }
  difficulty = preset;
}

void OpponentControl::Awake() {
  stats = GetComponent<Statistics>();
  rigid = GetComponent<engine::Rigidbody>();
  kitCar = VehicleController::FindKind(gameObject(), ControllerKind::KitCar);
  motorbike = VehicleController::FindKind(gameObject(), ControllerKind::Motorbike);
  secondCar = VehicleController::FindKind(gameObject(), ControllerKind::SecondCar);
  // Attached switched off (the player's own car), the driver leaves the car
  // to the player until the race hands it over.
  if (secondCar && enabled()) secondCar.SetAiDriven(true);
  randomValue = engine::Random::value() * 100.0f;
}

void OpponentControl::Start() {
  SetDifficulty(difficulty);
  if (randomBehaviour) {
    wanderRate = engine::Random::Range(0.01f, 0.25f);
    accelerationFluctationRate = engine::Random::Range(0.1f, 1.0f);
  }
}

void OpponentControl::Update() {
  Sensors();
  StuckCheck();
}

engine::GameObject* OpponentControl::Sense(const Vector3& origin, const Vector3& direction,
                                           float length, bool& anyHit) const {
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(origin, direction, hit, length)) return nullptr;
  return Classify(hit, anyHit);
}

engine::GameObject* OpponentControl::SenseBeyondTrack(const Vector3& origin, const Vector3& direction,
                                                      float length, bool& anyHit, bool& trackUnknown) const {
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(origin, direction, hit, length,
                                engine::Physics::kDefaultRaycastLayers & ~TrackMask())) {
    trackUnknown = true;
    return nullptr;
  }
  if (engine::Physics::Raycast(origin, direction, hit.distance, TrackMask())) {
    anyHit = true;  // the track is nearer
    return nullptr;
  }
  return Classify(hit, anyHit);
}

engine::GameObject* OpponentControl::Classify(const engine::RaycastHit& hit, bool& anyHit) const {
  engine::Transform* root = hit.collider->transform()->root();
  // The vehicle's own body is not something in the way.
  if (root == transform()) return nullptr;
  anyHit = true;
  static const int ignoreLayer = engine::LayerMask::NameToLayer(layers::IgnoreCollision);
  if (hit.collider->gameObject()->layer() == ignoreLayer) return nullptr;
  if (!root->GetComponent<Statistics>()) return nullptr;
  return hit.transform ? hit.transform->gameObject() : root->gameObject();
}

std::array<Vector3, 3> OpponentControl::AheadOrigins() const {
  const engine::Transform& t = *transform();
  const Vector3 origin = t.position() + Vector3::up * sensorHeight;
  const Vector3 side = t.right() * forwardLateralDistance;
  return {origin, origin + side, origin - side};
}

void OpponentControl::SenseAhead() {
  somethingFront = false;
  aheadSensed = true;
  trackAheadUnknown = false;
  const Vector3 forward = transform()->forward();
  const std::array<Vector3, 3> from = AheadOrigins();
  // Racers steer the driver (the middle ray starts overtakes); the track
  // ahead (walls) is asked about only when something needs to know
  // (SomethingFront).
  for (size_t i = 0; i < from.size(); ++i) {
    engine::GameObject* racer =
        SenseBeyondTrack(from[i], forward, forwardDistance, somethingFront, trackAheadUnknown);
    if (i == 0 && racer) {
      overtakeTarget = racer;
      if (aiState != AiState::Overtaking) StartOvertake();
    }
  }
}

bool OpponentControl::SomethingFront() {
  if (!aheadSensed) SenseAhead();
  if (!somethingFront && trackAheadUnknown) {
    const Vector3 forward = transform()->forward();
    for (const Vector3& from : AheadOrigins())
      somethingFront = somethingFront || engine::Physics::Raycast(from, forward, forwardDistance, TrackMask());
  }
  trackAheadUnknown = false;
  return somethingFront;
}

void OpponentControl::Sensors() {
  avoidanceSteer = 0.0f;
  somethingLeft = somethingRight = false;
  aheadSensed = false;
  const engine::Transform& t = *transform();
  const Vector3 origin = t.position() + Vector3::up * sensorHeight;
  const Vector3 forward = t.forward();
  const Vector3 right = t.right();
  const Vector3 up = t.up();
  const float push = 0.5f * avoidanceSensitivity;

  // Without a racer in reach the forward rays can only meet walls, which
  // matter only when asked about (SomethingFront).
  if (!RacerWithin(origin, forwardDistance + kLargestCarReach)) return;
  SenseAhead();
  // The angled and side rays only steer away from racers (what else they meet
  // is never asked about), so they are cast only with a racer within reach.
  if (!RacerWithin(origin, std::max(angleDistance, sidewayDistance) + kLargestCarReach)) return;
  if (Sense(origin, Quaternion::AngleAxis(30.0f, up) * forward, angleDistance, somethingRight))
    avoidanceSteer = -push;
  if (Sense(origin, Quaternion::AngleAxis(-30.0f, up) * forward, angleDistance, somethingLeft))
    avoidanceSteer = push;
  if (Sense(origin, right, sidewayDistance, somethingRight)) avoidanceSteer = -push;
  if (Sense(origin, -right, sidewayDistance, somethingLeft)) avoidanceSteer = push;
}

bool OpponentControl::RacerWithin(const Vector3& point, float distance) const {
  const RankManager* ranks = RankManager::instance.get();
  if (!ranks) return true;  // without the standings' list, look anyway
  const float limit = distance * distance;
  for (const auto& tracker : ranks->racerStats) {
    const ProgressTracker* other = tracker.get();
    if (!other || other->gameObject() == gameObject()) continue;
    if ((other->transform()->position() - point).sqrMagnitude() <= limit) return true;
  }
  return false;
}

void OpponentControl::StuckCheck() {
  RaceManager* race = RaceManager::instance.get();
  if (!race || !race->raceStarted || !stats || stats->finishedRace || stats->knockedOut) return;
  if (currentSpeed <= kStuckSpeed) {
    stuckTimer += engine::Time::deltaTime();
    if (stuckTimer >= kReverseSeconds && !reverse && SomethingFront()) StartRoutine(Reverse(), "Reverse");
  } else {
    stuckTimer = 0.0f;
  }
  if (stuckTimer >= respawnTime) {
    stuckTimer = 0.0f;
    race->RespawnRacer(gameObject(), stats->lastPassedNode.get(), kRespawnIgnoreCollisionSeconds);
    // Put back on the track facing along it, the racer is no longer stuck:
    // backing up from there (the reverse starts in this same frame with the
    // default times) would only cost seconds and run into the cars behind.
    if (reverse) {
      StopRoutine("Reverse");
      reverse = false;
      reverseTimer = 0.0f;
    }
  }
}

void OpponentControl::FixedUpdate() {
  if (!stats) return;
  for (const VehicleController* c : {&kitCar, &motorbike, &secondCar}) {
    if (!*c) continue;
    currentSpeed = c->currentSpeed();
    topSpeed = brakezone || stats->knockedOut ? brakeSpeed : c->topSpeed();
  }
  Navigate(engine::Time::time());
  FeedInputs();
}

void OpponentControl::Navigate(float time) {
  target = stats->target;
  if (!target) return;
  const engine::Transform& self = *transform();
  const engine::Transform& aim = *target->transform();

  aproachingAngle = Vector3::Angle(aim.forward(), self.forward());
  const float spin = rigid ? rigid->angularVelocity().magnitude() * cautionAmount : 0.0f;
  cautionRequired = Mathf::Clamp01(Mathf::InverseLerp(0.0f, cautionAngle, Mathf::Max(spin, aproachingAngle)));
  requiredSpeed = Mathf::Lerp(topSpeed, topSpeed * cautionSpeed, cautionRequired);

  const float offset =
      aiState == AiState::Overtaking
          ? avoidOffset
          : maxWanderDistance * (2.0f * engine::Perlin::Noise(time * wanderRate, randomValue) - 1.0f);
  offsetTargetPos = aim.position() + aim.right() * offset;

  const float sensitivity = requiredSpeed < currentSpeed ? brakeSensitivity : accelerationSensitivity;
  throttle = Mathf::Clamp((requiredSpeed - currentSpeed) * sensitivity, -1.0f, 1.0f) *
             ((1.0f - accelerationWander) +
              engine::Perlin::Noise(time * accelerationFluctationRate, randomValue) * accelerationWander);

  steer = Mathf::Clamp(HeadingTo(self, offsetTargetPos) * steerSensitivity, -1.0f, 1.0f) *
          Mathf::Sign(currentSpeed);
}

void OpponentControl::FeedInputs() {
  float motor, brake, steering = steer;
  if (reverse) {
    motor = 0.0f;
    brake = 1.0f;
    steering = -steering;
  } else {
    motor = Mathf::Clamp(throttle, 0.0f, 1.0f);
    brake = -Mathf::Clamp(throttle, -1.0f, 0.0f);
  }
  float handbrake = 0.0f;
  const RaceManager* race = RaceManager::instance.get();
  if (race && race->_raceType == RaceType::Drift && !reverse) Drift(steering, motor, brake, handbrake);
  const float s = steering + avoidanceSteer;
  // The avoidance push counts twice: once in `s` and once more on top.
  const DriveInputs inputs{motor, brake, s + avoidanceSteer, handbrake};
  for (const VehicleController* c : {&kitCar, &motorbike, &secondCar})
    if (*c) c->SetInputs(inputs);
}

void OpponentControl::Drift(float& steering, float& motor, float& brake, float& handbrake) {
  const float dt = engine::Time::fixedDeltaTime();
  const bool bend = Mathf::Abs(steering) > kDriftSteer;
  driftRest -= dt;
  if (!sliding && bend && currentSpeed > kDriftEntrySpeed && driftRest <= 0.0f) {
    sliding = true;
    driftKick = kDriftKickSeconds;
    driftClock = 0.0f;
  }
  if (!sliding) return;
  driftClock += dt;
  if (driftClock > kDriftBankSeconds && !bend) {
    sliding = false;
    driftRest = kDriftRestSeconds;
    return;
  }
  // A full pull breaks the rear loose; a light one, while the car is fast
  // enough, keeps it loose along the straights to the next bend.
  handbrake = driftKick > 0.0f ? 1.0f : currentSpeed > kDriftHoldSpeed ? kDriftHoldHandbrake : 0.0f;
  driftKick -= dt;
  motor = Mathf::Max(motor, kDriftThrottle);
  brake = 0.0f;
}

void OpponentControl::StartOvertake() { StartRoutine(Overtake(), "Overtake"); }

engine::Routine OpponentControl::Overtake() {
  aiState = AiState::Overtaking;
  overtakeNow = true;
  auto end = [this] {
    overtakeNow = false;
    aiState = AiState::FollowingPath;
    overtakeCounter = 0.0f;
  };
  for (;;) {
    if (!overtakeNow) co_return;
    overtakeCounter += engine::Time::deltaTime();
    engine::GameObject* other = overtakeTarget.get();
    if (overtakeCounter <= maxOvertakeTime) {
      // Pass on the side away from the racer ahead.
      if (other) avoidOffset = -overtakeStrength * Mathf::Sign(HeadingTo(*transform(), other->transform()->position()));
    } else {
      end();
    }
    if (other) {
      const Vector3 toOther = other->transform()->position() - transform()->position();
      const float distance = toOther.magnitude();
      if (Vector3::Angle(transform()->forward(), toOther) > 90.0f && distance > 5.0f) end();
      if (distance > 20.0f) end();
    }
    co_await engine::NextFrame();
  }
}

engine::Routine OpponentControl::Reverse() {
  reverse = true;
  while (reverse) {
    if (reverseTimer < kReverseSeconds) {
      reverseTimer += engine::Time::deltaTime();
    } else {
      reverse = false;
      reverseTimer = 0.0f;
    }
    co_await engine::NextFrame();
  }
}

void OpponentControl::StartNitro() { StartRoutine(Nitro(), "Nitro"); }

engine::Routine OpponentControl::Nitro() {
  if (!enabled() || (stats && stats->knockedOut)) co_return;
  if (kitCar) {
    if (kitCar.nitroRequest()) co_return;
    // Nothing ahead, or the burn is let go by.
    if (!SomethingFront()) kitCar.SetNitroRequest(true);
    nitroBurning = true;
    co_await engine::WaitForSeconds(kNitroBurnSeconds);
    kitCar.SetNitroRequest(false);
    nitroBurning = false;
  } else if (motorbike) {
    if (motorbike.nitroRequest()) co_return;
    motorbike.SetNitroRequest(true);
    nitroBurning = true;
    co_await engine::WaitForSeconds(kNitroBurnSeconds);
    motorbike.SetNitroRequest(false);
    nitroBurning = false;
  }
  // The second car controller gets no nitro from the AI.
}

void OpponentControl::OnDisable() {
  // An unfinished burn, reverse or overtake must not outlive the driver.
  if (nitroBurning) {
    if (kitCar) kitCar.SetNitroRequest(false);
    if (motorbike) motorbike.SetNitroRequest(false);
    nitroBurning = false;
  }
  StopAllRoutines();
  reverse = false;
  reverseTimer = 0.0f;
  overtakeNow = false;
  overtakeCounter = 0.0f;
  aiState = AiState::FollowingPath;
}

void OpponentControl::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag(tags::NitroTrigger)) return;
  if (engine::Random::value() <= nitroProbability) StartNitro();
}

void OpponentControl::OnTriggerStay(engine::Collider& other) {
  if (auto* zone = other.GetComponent<Brakezone>()) {
    brakezone = true;
    brakeSpeed = zone->targetSpeed;
  }
}

void OpponentControl::OnTriggerExit(engine::Collider& other) {
  if (other.GetComponent<Brakezone>()) brakezone = false;
}

void OpponentControl::OnCollisionEnter(const engine::Collision& collision) {
  if (!collision.collider) return;
  engine::Transform* root = collision.collider->transform()->root();
  if (root == transform() || !root->GetComponent<Statistics>()) return;
  const Vector3 toOther = collision.collider->transform()->position() - transform()->position();
  if (Vector3::Angle(transform()->forward(), toOther) >= 90.0f) return;
  overtakeTarget = root->gameObject();
  if (aiState != AiState::Overtaking) StartOvertake();
}

void InstallOpponentControl() {
  RaceAdditions::aiDriver = [](engine::GameObject& vehicle) -> engine::Behaviour* {
    return vehicle.AddComponent<OpponentControl>();
  };
}

}  // namespace game
