// Motorbike_Controller: the game's own drive controller for two-wheeled
// racers. It sits next to the rigid body on the vehicle's root and drives two
// wheel colliders (the front steers, the rear takes engine and brake torque),
// and adds what makes a bike handle: gears derived from the top speed, a
// speed limiter, speed-dependent downforce, a purely visual lean of the
// chassis, a steering aid that turns the velocity with the heading, rear
// traction, a slipstream boost behind other racers and a nitro boost.
//
// There are no operations to call: player input, the AI driver and playback
// write `motorInput`, `brakeInput`, `steerInput`, `usingNitro` and
// `controllable`; the HUD and the AI read `currentSpeed`, `currentGear`,
// `topSpeed`, `nitroCapacity` and `_speedUnit`. Game code reaches it through
// VehicleController like the cars' controllers.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/vector.h"
#include "src/vehicles/vehicle_controller.h"

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
class Rigidbody;
class WheelCollider;
struct Collision;
}  // namespace engine

namespace game {

class Wheels;

class Motorbike_Controller : public engine::Behaviour {
 public:
  // Unit of every speed the bike shows and compares; its name follows speed texts.
  enum class SpeedUnit { MPH = 0, KPH = 1 };

  Motorbike_Controller() = default;
  Motorbike_Controller(const Motorbike_Controller&) = default;

  SpeedUnit _speedUnit = SpeedUnit::KPH;
  // Wheel models, turned with their colliders' spin; the front one also steers.
  engine::Ref<engine::GameObject> frontWheelTransform, rearWheelTransform;
  std::vector<engine::Ref<engine::GameObject>> wheeltransformList;  // [front, rear], built at start
  engine::Ref<engine::WheelCollider> frontWheelCollider, rearWheelCollider;
  std::vector<engine::Ref<engine::WheelCollider>> wheelcolliderList;  // [front, rear], built at start
  // The wheel effects on each collider, [front, rear], built at start (a
  // collider without them is skipped).
  std::vector<engine::Ref<Wheels>> wheelsComponent;
  float forwardSlipLimit = 0.4f;   // forward slip at which a wheel emits
  float sidewaySlipLimit = 0.35f;  // sideways slip at which a wheel emits
  float engineTorque = 1000.0f;    // rear motor torque at full throttle
  float brakeTorque = 1000.0f;     // rear brake torque at full brake
  float maxSteerAngle = 30.0f;     // steer angle at standstill, degrees
  float topSpeed = 150.0f;         // raised while nitro burns
  float boost = 2000.0f;           // forward force while accelerating below the limit
  float currentSpeed = 0.0f;       // a whole number
  float currentSteerAngle = 0.0f;  // the speed-scaled steer range
  float brakeForce = 8000.0f;      // backward force while braking
  int numberOfGears = 6;           // size of the gear table, at least 2
  int currentGear = 1;             // shown gear, from 1
  std::vector<float> gearSpeeds;   // upshift speed per gear, built at start
  engine::Ref<engine::Rigidbody> rigid;  // found at start
  engine::Vector3 centerOfMass;    // local, before scaling
  float downforce = 100.0f;        // per metre per second
  float leanAmount = 60.0f;        // lean per unit of yaw rate
  float maxLeanAngle = 40.0f;
  float leanDamping = 2.5f;        // lean smoothing rate
  float steerHelper = 0.5f;        // share of a heading change passed to the velocity
  float traction = 0.5f;           // rear sideways stiffness minus 1
  float lean = 0.0f;               // current chassis lean, degrees
  engine::Ref<engine::AudioSource> engineAudioSource, nitroAudioSource;
  std::shared_ptr<engine::AudioClip> engineSound, nitroSound;
  std::vector<std::shared_ptr<engine::AudioClip>> crashSounds;  // one picked per contact
  bool controllable = true;        // accepts inputs; cleared at start in a race
  bool reversing = false;          // braking at standstill turned into reverse
  bool enableSlipstream = true;
  bool enableNitro = true;
  bool usingNitro = false;         // nitro requested
  engine::Ref<engine::GameObject> chassis;          // the visual body that leans
  engine::Ref<engine::GameObject> handlebars;       // turned with the front wheel
  engine::Ref<engine::GameObject> brakelightGroup;  // shown while braking
  float speedLimit = 150.0f;       // topSpeed, or 10 while reversing
  engine::Vector3 velocityDir;     // body velocity in local space, each physics step
  float currentRotation = 0.0f;    // yaw at the last steering help
  float topspeedCache = 150.0f;    // topSpeed as set up
  float slipstreamRayHeight = 0.5f;
  float slipstreamRayLength = 20.0f;
  float slipstreamStrength = 2.5f;
  float nitroStrength = 5.0f;
  float nitroRegenerationRate = 0.1f;  // refill per second
  float nitroDepletionRate = 0.25f;    // use per second
  float nitroCapacity = 1.0f;          // fill 0..1, the HUD bar
  float nitroAddedSpeed = 20.0f;
  float nitroTopSpeed = 170.0f;        // topSpeed + nitroAddedSpeed, set at start
  engine::Ref<engine::GameObject> nitroGroup;  // parent of the flame particle systems
  float motorInput = 0.0f;  // 0..1
  float brakeInput = 0.0f;  // 0..1
  float steerInput = 0.0f;  // about -1..1

  // Raised while replay or ghost playback writes the chassis' rotation itself:
  // the lean is then not recomputed. The playback raises it when it starts
  // and lowers it when it stops.
  bool chassisPlayback = false;

  // Metres per second to `_speedUnit`.
  float UnitFactor() const { return _speedUnit == SpeedUnit::MPH ? 2.237f : 3.6f; }
  // "MPH" or "KPH".
  const char* SpeedUnitName() const { return _speedUnit == SpeedUnit::MPH ? "MPH" : "KPH"; }

  // How the wheel's suspension is prepared (the mass sets its spin inertia).
  static void SetupWheelCollider(engine::WheelCollider& wheel, float mass, float spring, float damper);

 protected:
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  void ShiftGears();
  void WheelSpin();
  void EngineSound();
  void WheelAlign(float dt);
  void Ride(float dt);
  void Brake();
  void SteerHelper();
  void Traction();
  void Slipstream();
  void Nitro(float dt);
  void SpeedLimiter();
  void Downforce();
  void ChassisLean(float dt);
  void BrakeLights();
  float FrontSteerAngle() const;

  engine::Vector3 appliedCenterOfMass_{1e9f, 1e9f, 1e9f};
};

// Installs the motorbike's roles into the controller lookup's slots.
void InstallMotorbikeRoles(std::array<const ControllerRoles*, 4>& slots);

}  // namespace game
