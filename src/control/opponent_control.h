// OpponentControl: the computer driver. It steers at the racer's progress
// marker with a little wander, slows for bends and spins, looks ahead with
// seven ray sensors to keep off other racers and to overtake, backs up and
// respawns when stuck, fires nitro at nitro triggers and keeps to brake zones.
// It writes throttle, brake and steering into whichever drive controller the
// vehicle carries.
//
// Speeds are in the drive controller's own unit, distances in metres, angles
// in degrees, timers in seconds. Sensors and the stuck check run every frame;
// navigation and the inputs every physics step. The three forward rays are
// cast every frame while another racer of the standings is within their
// reach; otherwise only when something asks what lies ahead (the stuck check
// and the nitro), since without a racer near they can only meet walls. The
// four angled and side rays, which only ever steer away from racers, are cast
// only while a racer is within their reach (so `somethingLeft` and
// `somethingRight` report racers and whatever else those rays meet next to
// them, and nothing when no racer is near).
#pragma once

#include <array>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/vector.h"
#include "src/core/race_enums.h"
#include "src/race/race_hooks.h"
#include "src/vehicles/vehicle_controller.h"

namespace engine {
class Collider;
class GameObject;
class Rigidbody;
struct Collision;
struct RaycastHit;
}  // namespace engine

namespace game {

class Statistics;

class OpponentControl : public engine::Behaviour, public AiDriver {
 public:
  // Custom 0, Easy 1, Meduim 2, Hard 3 (the race's shared enumeration).
  using AiDifficulty = ::game::AiDifficulty;
  enum class AiState { FollowingPath = 0, Overtaking = 1 };

  OpponentControl() = default;
  OpponentControl(const OpponentControl&) = default;

  // ---- Tuning (creation values are the defaults) ----
  // Preset applied at start.
  AiDifficulty difficulty = AiDifficulty::Hard;
  // Throttle gain per speed unit below the required speed.
  float accelerationSensitivity = 1.0f;
  // Share of the throttle that fluctuates, 0..1.
  float accelerationWander = 0.1f;
  // Throttle gain per speed unit above the required speed.
  float brakeSensitivity = 1.0f;
  // Steer per degree of target angle.
  float steerSensitivity = 0.01f;
  // Steer pushed away from a racer seen by a side sensor (times ±0.5).
  float avoidanceSensitivity = 0.1f;
  // Largest sideways wander from the path target, metres.
  float maxWanderDistance = 3.0f;
  // Noise rate of the wander, per second.
  float wanderRate = 0.1f;
  // Share of the top speed kept at full caution, 0..1.
  float cautionSpeed = 0.3f;
  // Sideways offset of the target while overtaking, metres.
  float overtakeStrength = 1.5f;
  // Chance to fire nitro at a nitro trigger, 0..1.
  float nitroProbability = 0.5f;
  // Degrees of target angle at which caution is full.
  float cautionAngle = 45.0f;
  // Degrees of caution per radian per second of spin.
  float cautionAmount = 30.0f;
  // Longest overtake, seconds.
  float maxOvertakeTime = 2.0f;
  // Draw the wander and fluctuation rates at random at start.
  bool randomBehaviour = true;
  // Reach of the three forward rays, and the sideways offset of the outer two.
  float forwardDistance = 18.0f;
  float forwardLateralDistance = 1.5f;
  // Reach of the two side rays and of the two angled rays.
  float sidewayDistance = 2.5f;
  float angleDistance = 8.0f;
  // Height of the ray origins above the vehicle's origin (set per vehicle).
  float sensorHeight = 0.5f;
  // Seconds stuck before the racer is put back on the track.
  float respawnTime = 3.0f;

  // Applies a difficulty preset; Custom changes nothing, not even `difficulty`.
  // Random values are drawn once per call from the shared random stream.
  void SetDifficulty(AiDifficulty preset) override;

  // What the driver is doing, for probes and the race's read-outs.
  AiState currentState() const { return aiState; }
  bool reversing() const { return reverse; }
  bool inBrakeZone() const { return brakezone; }
  float currentRequiredSpeed() const { return requiredSpeed; }
  float secondsStuck() const { return stuckTimer; }

 protected:
  // Finds the statistics and the drive controllers; raises the second car
  // controller's AI-driven flag; draws this racer's noise row.
  void Awake() override;
  // The difficulty preset, then the random rates.
  void Start() override;
  // Sensors, then the stuck check.
  void Update() override;
  // Navigation and the inputs.
  void FixedUpdate() override;
  // Routines end with the component; an unfinished nitro burn is let go.
  void OnDisable() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  friend class OpponentControlInspector;  // tests read the private state

  void Sensors();
  // Drift events: throws the car into the bends and holds it sliding.
  void Drift(float& steering, float& motor, float& brake, float& handbrake);
  // The three forward rays: `somethingFront`, and an overtake when a racer
  // is in the way.
  void SenseAhead();
  // Where the three forward rays start: the middle, then right and left.
  std::array<engine::Vector3, 3> AheadOrigins() const;
  // Whether anything is in the way ahead, sensing now if this frame has not.
  bool SomethingFront();
  void StuckCheck();
  void Navigate(float dt);
  void FeedInputs();
  // The ray from `origin` along `direction`: anything hit sets `anyHit`;
  // returns the racer's object when the hit is a racer (not on
  // "IgnoreCollision" and its root carries Statistics), else null.
  engine::GameObject* Sense(const engine::Vector3& origin, const engine::Vector3& direction,
                            float length, bool& anyHit) const;
  // The same answer in two parts: what is not the track first, then the
  // track only short of that. With nothing but the track in reach, only
  // `trackUnknown` is raised: the track can hold walls but no racer.
  engine::GameObject* SenseBeyondTrack(const engine::Vector3& origin, const engine::Vector3& direction,
                                       float length, bool& anyHit, bool& trackUnknown) const;
  // What Sense makes of a hit.
  engine::GameObject* Classify(const engine::RaycastHit& hit, bool& anyHit) const;
  // True when another racer still in the race stands within `distance` of
  // `point` (or the standings are not there to ask).
  bool RacerWithin(const engine::Vector3& point, float distance) const;
  void StartOvertake();
  void StartNitro();

  engine::Routine Overtake();
  engine::Routine Reverse();
  engine::Routine Nitro();

  AiState aiState = AiState::FollowingPath;
  engine::Ref<Statistics> stats;
  engine::Ref<engine::Rigidbody> rigid;
  // One per controller kind; empty when the vehicle has none of that kind.
  VehicleController kitCar, motorbike, secondCar;
  float accelerationFluctationRate = 0.5f;
  engine::Ref<engine::GameObject> target;
  engine::Ref<engine::GameObject> overtakeTarget;
  engine::Vector3 offsetTargetPos;
  float avoidanceSteer = 0.0f;
  float avoidOffset = 0.0f;
  float randomValue = 0.0f;
  float requiredSpeed = 0.0f;
  float aproachingAngle = 0.0f;
  float cautionRequired = 0.0f;
  float throttle = 0.0f;
  float steer = 0.0f;
  float stuckTimer = 0.0f;
  float reverseTimer = 0.0f;
  float topSpeed = 0.0f;
  float currentSpeed = 0.0f;
  float brakeSpeed = 50.0f;
  float overtakeCounter = 0.0f;
  bool overtakeNow = false;
  bool reverse = false;
  bool somethingFront = false;
  bool aheadSensed = false;   // the forward rays were cast this frame
  bool trackAheadUnknown = false;  // ... but not yet against the track
  bool somethingLeft = false;
  bool somethingRight = false;
  bool brakezone = false;
  bool nitroBurning = false;  // a nitro routine holds the request
  // Drift events: the car is sliding (thrown in by a pull of the handbrake,
  // held there on the throttle), how much longer the full pull lasts, how
  // long the slide has gone on, and how long the car rests before the next.
  bool sliding = false;
  float driftKick = 0.0f;
  float driftClock = 0.0f;
  float driftRest = 0.0f;
};

// Lets the race hand a racer to the AI: a racer without a driver gets an
// OpponentControl when it passes to the AI. Call once at start-up.
void InstallOpponentControl();

}  // namespace game
