// The motorbike controller: setup, the frame (gears, engine note, wheel slip,
// wheel models, speed), the physics step (ride, limiter, downforce, lean) and
// crash sounds; and its roles in the controller lookup.
#include "src/vehicles/motorbike_controller.h"

#include <cmath>
#include <string_view>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/log.h"
#include "engine/core/mathf.h"
#include "engine/core/quaternion.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/particle_system.h"
#include "src/core/tags_and_layers.h"
#include "src/race/drift_point_controller.h"
#include "src/race/race_manager.h"
#include "src/race/sound_manager.h"
#include "src/race/statistics.h"
#include "src/vehicles/wheels.h"

namespace game {
namespace {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

// Reverse is capped at this speed (in the bike's unit).
constexpr float kReverseSpeedLimit = 10.0f;
// Drag against the direction of travel while coasting (force).
constexpr float kCoastingForce = 250.0f;
// Below this relative speed (m/s) a contact makes no sound.
constexpr float kCrashSoundSpeed = 5.0f;
// How far the engine and nitro notes may move per frame.
constexpr float kSoundBlendPerFrame = 0.05f;

// The wheel's suspension set-up.
constexpr float kWheelMass = 150.0f;
constexpr float kWheelSpring = 60000.0f;
constexpr float kWheelDamper = 4500.0f;

// Yaw in degrees, 0..360.
float Yaw(const engine::Transform& t) { return t.eulerAngles().y; }

}  // namespace

void Motorbike_Controller::SetupWheelCollider(engine::WheelCollider& wheel, float mass, float spring,
                                              float damper) {
  wheel.mass = mass;
  wheel.suspensionSpring.spring = spring;
  wheel.suspensionSpring.damper = damper;
}

// The order matters: listing the front wheel first makes WheelSpin read the rear one last, and
// topspeedCache has to be taken before Nitro can raise topSpeed.
void Motorbike_Controller::Start() {
  // The rigid body: the bike never rolls as a body (the lean is the
  // chassis'), and turns no faster than 2 rad/s.
  rigid = GetComponent<engine::Rigidbody>();
  if (engine::Rigidbody* body = rigid.get()) {
    body->SetCenterOfMass(centerOfMass);
    appliedCenterOfMass_ = centerOfMass;
    body->SetConstraints(engine::RigidbodyConstraints::FreezeRotationZ);
    body->SetDrag(0.01f);
    body->SetAngularDrag(0.0f);
    body->SetMaxAngularVelocity(2.0f);
  } else {
    engine::Log::Error("The motorbike '" + name() + "' has no Rigidbody; it only shows its speed");
  }

  // Wheels, front first.
  wheeltransformList = {frontWheelTransform, rearWheelTransform};
  wheelcolliderList = {frontWheelCollider, rearWheelCollider};
  wheelsComponent.clear();
  for (const auto& collider : wheelcolliderList) {
    engine::WheelCollider* wheel = collider.get();
    if (!wheel) continue;
    if (Wheels* effects = wheel->GetComponent<Wheels>()) {
      wheelsComponent.push_back(effects);
      effects->SetupWheelCollider(kWheelMass, kWheelSpring, kWheelDamper);
    } else {
      SetupWheelCollider(*wheel, kWheelMass, kWheelSpring, kWheelDamper);
    }
  }
  if (!frontWheelCollider || !rearWheelCollider)
    engine::Log::Error("The motorbike '" + name() + "' needs a front and a rear wheel collider");

  // Gears: evenly spread up to the top speed; the last gear reaches well
  // beyond it, so the top gear never runs out.
  numberOfGears = Mathf::Max(numberOfGears, 2);
  gearSpeeds.assign(std::size_t(numberOfGears), 0.0f);
  // Entry i is the speed at which gear i shifts up, and below which gear i + 1 shifts down. With
  // topSpeed 100 and five entries the finished table is 0, 20, 40, 60 and 160, so the usable gears
  // are 1 to 4.
  for (int i = 0; i < numberOfGears; ++i) gearSpeeds[std::size_t(i)] = topSpeed * float(i) / float(numberOfGears);
  gearSpeeds.back() = topSpeed + 60.0f;
  currentGear = 1;

  // Engine and nitro loops, heard where the bike is.
  auto loopOn = [](engine::AudioSource* source, const std::shared_ptr<engine::AudioClip>& clip, bool play) {
    if (!source) return;
    source->clip = clip;
    source->loop = true;
    source->spatialBlend = 1.0f;
    source->minDistance = 3.0f;
    if (play) source->Play();
    else source->Stop();
  };
  loopOn(engineAudioSource.get(), engineSound, true);
  loopOn(nitroAudioSource.get(), nitroSound, false);

  topspeedCache = speedLimit = topSpeed;
  nitroTopSpeed = topSpeed + nitroAddedSpeed;
  if (engine::GameObject* lights = brakelightGroup.get()) lights->SetActive(false);
  if (engine::GameObject* nitro = nitroGroup.get()) {
    nitro->SetActive(true);
    // The flames are emitted one a physics step while nitro burns.
    for (int i = 0; i < nitro->transform()->childCount(); ++i)
      if (auto* ps = nitro->transform()->GetChild(i)->gameObject()->GetComponent<engine::ParticleSystem>())
        ps->emission.enabled = false;
  }
  // In a race the start raises the permission.
  if (controllable && RaceManager::instance) controllable = false;
}

// ShiftGears and EngineSound run before currentSpeed is refreshed, so they use the previous
// frame's value. The speed is rounded to a whole number, and the gear, steering and limiter code
// works with that rounded figure.
void Motorbike_Controller::Update() {
  ShiftGears();
  EngineSound();
  WheelSpin();
  WheelAlign(engine::Time::deltaTime());
  if (engine::Rigidbody* body = rigid.get()) currentSpeed = Mathf::Round(body->speed() * UnitFactor());
  BrakeLights();
}

void Motorbike_Controller::WheelSpin() {
  // Slip feeds the wheel effects (skid marks, dust) and, on a vehicle that
  // scores drifts, its drifting flag: the rear wheel, read last, decides.
  DriftPointController* drift = GetComponent<DriftPointController>();
  for (const engine::Ref<Wheels>& ref : wheelsComponent) {
    Wheels* wheel = ref.get();
    const engine::WheelCollider* collider = wheel ? wheel->wheelCollider.get() : nullptr;
    if (!collider) continue;
    engine::WheelHit hit;
    collider->GetGroundHit(hit);
    wheel->shouldEmit = Mathf::Abs(hit.forwardSlip) >= forwardSlipLimit || Mathf::Abs(hit.sidewaysSlip) >= sidewaySlipLimit;
    if (drift) drift->drifting = Mathf::Abs(hit.sidewaysSlip) >= 0.2f;
  }
}

// Shifts up only while the rear wheel turns forward, so rolling backwards does not climb the
// gears. The new gear's lower bound is the one just passed, so the last test does not undo the
// shift. With bounds 0, 20, 40, 60 and 160, gear 1 at 20 becomes gear 2 and drops back at 19. Gear
// 1 has the bound 0, which the speed cannot fall below.
void Motorbike_Controller::ShiftGears() {
  if (gearSpeeds.empty()) return;
  const int gears = int(gearSpeeds.size());
  currentGear = Mathf::Clamp(currentGear, 1, gears - 1);
  engine::WheelCollider* rear = rearWheelCollider.get();
  if (currentSpeed >= gearSpeeds[std::size_t(currentGear)] && rear && rear->rpm() > 0.0f &&
      currentGear + 1 < gears)
    ++currentGear;
  if (currentSpeed < gearSpeeds[std::size_t(currentGear - 1)]) --currentGear;
}

void Motorbike_Controller::EngineSound() {
  engine::AudioSource* source = engineAudioSource.get();
  if (!source || gearSpeeds.empty()) return;
  const float gearTop = gearSpeeds[std::size_t(currentGear)];
  // Pitch is 1 plus the share of the gear's top speed reached, so it falls at a shift: 40 in a
  // gear topping out at 40 gives 2, and in the next, topping out at 60, about 1.67. MoveTowards
  // spreads that drop over several frames.
  const float pitch = gearTop > 0.0f ? currentSpeed / gearTop + 1.0f : 1.0f;
  source->pitch = Mathf::MoveTowards(source->pitch, pitch, kSoundBlendPerFrame);
  source->volume = Mathf::MoveTowards(source->volume, Mathf::Abs(motorInput) + 0.75f, kSoundBlendPerFrame);
}

float Motorbike_Controller::FrontSteerAngle() const {
  const engine::WheelCollider* front = frontWheelCollider.get();
  return front ? front->steerAngle : 0.0f;
}

void Motorbike_Controller::WheelAlign(float dt) {
  for (std::size_t i = 0; i < wheeltransformList.size() && i < wheelcolliderList.size(); ++i) {
    engine::GameObject* model = wheeltransformList[i].get();
    const engine::WheelCollider* collider = wheelcolliderList[i].get();
    if (!model || !collider) continue;
    // Six turns revolutions per minute into degrees per second (360 / 60): 60 rpm over a dt of
    // 0.02 is 7.2 degrees.
    model->transform()->Rotate(Vector3(dt * collider->rpm() * 6.0f, 0, 0));
  }
  const float steer = FrontSteerAngle();
  if (engine::GameObject* front = frontWheelTransform.get()) {
    // Taking the roll off again undoes the flip the angles take once the
    // spin passes a quarter turn.
    const Vector3 angles = front->transform()->localEulerAngles();
    front->transform()->SetLocalEulerAngles({angles.x, steer - angles.z, angles.z});
  }
  engine::GameObject* bars = handlebars.get();
  const engine::WheelCollider* collider = frontWheelCollider.get();
  if (bars && collider) {
    // The bars turn with the front wheel as seen from the chassis, so they
    // lean with it.
    Quaternion frame = collider->transform()->rotation();
    // Inverse(root) * frame is the front collider's rotation relative to the bike, and the chassis
    // rotation in front carries that over to the leaning model. With the chassis aligned to the
    // root the two cancel out and the collider's rotation is used as it is.
    if (const engine::GameObject* body = chassis.get())
      frame = body->transform()->rotation() * Quaternion::Inverse(transform()->rotation()) * frame;
    bars->transform()->SetRotation(frame * Quaternion::Euler(0, steer, 0));
  }
}

// The steps below use rigid unchecked and rely on the return here. SpeedLimiter follows Ride so
// that it can cancel the torque Ride has just set, and it runs even when the bike is not
// controllable. velocityDir is taken last, so Ride and Brake judge the direction of travel by the
// step before.
void Motorbike_Controller::FixedUpdate() {
  const float dt = engine::Time::fixedDeltaTime();
  engine::Rigidbody* body = rigid.get();
  if (!body) return;
  if (controllable) Ride(dt);
  SpeedLimiter();
  WheelAlign(dt);
  Downforce();
  ChassisLean(dt);
  velocityDir = transform()->InverseTransformDirection(body->velocity());
}

void Motorbike_Controller::Ride(float dt) {
  engine::WheelCollider* front = frontWheelCollider.get();
  engine::WheelCollider* rear = rearWheelCollider.get();
  // In reverse the brake input acts as the throttle, with negative torque. reversing still holds
  // the previous step's choice here and in Brake, so both act on the same direction; it is chosen
  // anew after them.
  if (rear && currentSpeed <= speedLimit)
    rear->motorTorque = reversing ? -engineTorque * brakeInput : engineTorque * motorInput;

  // The largest steering angle shrinks with speed, but at topSpeed the blend is only a third of
  // the way: with maxSteerAngle 30 it goes from 30 at rest to 25 there.
  currentSteerAngle = Mathf::Lerp(maxSteerAngle, maxSteerAngle * 0.5f,
                                  topSpeed > 0.0f ? currentSpeed / (3.0f * topSpeed) : 0.0f);
  if (front) front->steerAngle = Mathf::Clamp(currentSteerAngle * steerInput, -maxSteerAngle, maxSteerAngle);

  Brake();
  SteerHelper();
  Traction();

  // A held brake first slows the bike; once its forward speed is 0.01 m/s or less, the same input
  // starts reverse under the low limit. Releasing the brake ends reverse at once, whatever the
  // direction of travel.
  if (brakeInput > 0.0f && velocityDir.z <= 0.01f) {
    reversing = true;
    speedLimit = kReverseSpeedLimit;
  } else {
    reversing = false;
    speedLimit = topSpeed;
  }

  engine::Rigidbody& body = *rigid.get();
  if (currentSpeed < speedLimit && motorInput > 0.0f) body.AddForce(transform()->forward() * boost);

  if (enableSlipstream) Slipstream();
  if (enableNitro) Nitro(dt);
}

// Has to run after Ride sets the motor torque, because braking zeroes it on the rear wheel. In
// reverse the brake input is the throttle, so the else branch releases the wheels. Coasting drag
// ends at 1 m/s, which keeps it from pushing a nearly still bike back and forth.
void Motorbike_Controller::Brake() {
  engine::Rigidbody& body = *rigid.get();
  engine::WheelCollider* front = frontWheelCollider.get();
  engine::WheelCollider* rear = rearWheelCollider.get();
  const Vector3 forward = transform()->forward();
  if (!reversing && brakeInput > 0.0f) {
    body.AddForce(-forward * brakeForce);
    if (rear) {
      rear->brakeTorque = brakeInput * brakeTorque;
      rear->motorTorque = 0.0f;
    }
  } else {
    if (front) front->brakeTorque = 0.0f;
    if (rear) rear->brakeTorque = 0.0f;
  }
  // Coasting: a constant drag against the direction of travel.
  if (motorInput == 0.0f && brakeInput == 0.0f && body.speed() > 1.0f)
    body.AddForce(forward * (velocityDir.z >= 0.01f ? -kCoastingForce : kCoastingForce));
}

// Turns the velocity by a share of the yaw gained since the last step, so the bike slides less:
// with steerHelper 0.5, a yaw going from 30 to 32 degrees turns it by 1 degree. The 10 degree test
// also drops the step where yaw wraps, as 359 to 1 reads as a change of 358. The early returns
// leave currentRotation as it was, so a large turn made in the air is dropped on landing too.
void Motorbike_Controller::SteerHelper() {
  for (const auto& collider : wheelcolliderList) {
    engine::WheelHit hit;
    const engine::WheelCollider* wheel = collider.get();
    if (!wheel) return;
    wheel->GetGroundHit(hit);
    if (hit.normal == Vector3::zero) return;  // a wheel in the air: no help
  }
  const float yaw = Yaw(*transform());
  if (Mathf::Abs(currentRotation - yaw) < 10.0f) {
    engine::Rigidbody& body = *rigid.get();
    body.SetVelocity(Quaternion::AngleAxis((yaw - currentRotation) * steerHelper, Vector3::up) * body.velocity());
  }
  currentRotation = yaw;
}

void Motorbike_Controller::Traction() {
  if (engine::WheelCollider* rear = rearWheelCollider.get()) rear->sidewaysFriction.stiffness = traction + 1.0f;
}

// Pushes the bike when a ray straight ahead meets another racer, recognised by a Statistics
// component on the root of the object hit. Comparing that root with this transform rules out the
// bike's own colliders, which relies on the bike being the root of its hierarchy.
void Motorbike_Controller::Slipstream() {
  const Vector3 origin = transform()->position() + Vector3::up * slipstreamRayHeight;
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(origin, transform()->forward(), hit, slipstreamRayLength)) return;
  static const int ignoreLayer = engine::LayerMask::NameToLayer(layers::IgnoreCollision);
  if (!hit.collider || hit.collider->gameObject()->layer() == ignoreLayer) return;
  engine::Transform* root = hit.collider->transform()->root();
  if (root == transform() || !root->GetComponent<Statistics>()) return;
  if (currentSpeed > 40.0f && motorInput > 0.0f)
    rigid.get()->AddForce(transform()->forward() * slipstreamStrength, engine::ForceMode::Acceleration);
}

// The tank runs from 0 to 1: at a depletion rate of 0.25 a full one lasts 4 s. Ride has already
// copied topSpeed into speedLimit, so a raised value takes effect on the next step. With nitro
// off, the loop is faded and not stopped, and topSpeed is reset from topspeedCache each step,
// which overwrites any other change made to it.
void Motorbike_Controller::Nitro(float dt) {
  engine::AudioSource* sound = nitroAudioSource.get();
  const float blend = Mathf::Clamp01(2.0f * dt);
  if (usingNitro && nitroCapacity > 0.0f && motorInput > 0.0f) {
    topSpeed = nitroTopSpeed;
    nitroCapacity = Mathf::MoveTowards(nitroCapacity, 0.0f, nitroDepletionRate * dt);
    rigid.get()->AddForce(transform()->forward() * nitroStrength, engine::ForceMode::Acceleration);
    if (sound) {
      if (!sound->isPlaying()) sound->Play();
      sound->volume = Mathf::Lerp(sound->volume, 1.0f, blend);
      sound->pitch = Mathf::Lerp(sound->pitch, 1.5f, blend);
    }
    if (engine::GameObject* nitro = nitroGroup.get())
      for (int i = 0; i < nitro->transform()->childCount(); ++i)
        if (auto* ps = nitro->transform()->GetChild(i)->gameObject()->GetComponent<engine::ParticleSystem>())
          ps->Emit(1);
    return;
  }
  if (sound) {
    sound->volume = Mathf::Lerp(sound->volume, 0.0f, blend);
    sound->pitch = Mathf::Lerp(sound->pitch, 1.0f, blend);
  }
  topSpeed = topspeedCache;
  // A request held with an empty tank does not refill it.
  if (!usingNitro && nitroRegenerationRate > 0.0f)
    nitroCapacity = Mathf::MoveTowards(nitroCapacity, 1.0f, nitroRegenerationRate * dt);
}

// Keeps the direction of travel and cuts only the length. speedLimit is in the bike's unit and
// velocity in m/s, hence the division: with a factor of 3.6, a limit of 90 gives 25 m/s. As
// currentSpeed is rounded, 90.4 still passes as 90.
void Motorbike_Controller::SpeedLimiter() {
  if (currentSpeed <= speedLimit) return;
  engine::Rigidbody& body = *rigid.get();
  body.SetVelocity(body.velocity().normalized() * (speedLimit / UnitFactor()));
  if (engine::WheelCollider* rear = rearWheelCollider.get()) rear->motorTorque = 0.0f;
}

void Motorbike_Controller::Downforce() {
  engine::Rigidbody& body = *rigid.get();
  body.AddForce(-transform()->up() * downforce * body.velocity().magnitude());
}

// The lean target follows the yaw rate, and its sign flips with the direction of travel:
// leanAmount 20 at 1 rad/s gives -20 degrees going forward and 20 in reverse. The return on
// chassisPlayback also skips the roll removal and the centre of mass update at the end.
void Motorbike_Controller::ChassisLean(float dt) {
  engine::GameObject* body = chassis.get();
  if (!body || chassisPlayback) return;
  engine::Rigidbody& rb = *rigid.get();
  engine::Transform& root = *transform();
  const Vector3 v = root.InverseTransformDirection(rb.velocity());
  const float w = root.InverseTransformDirection(rb.angularVelocity()).y;
  const float target = leanAmount * w * (v.z > 0.0f ? -1.0f : 1.0f);
  // Clamping the stored value, and not just the one shown, lets the lean leave its limit without
  // delay when the target drops.
  lean = Mathf::Clamp(Mathf::Lerp(lean, target, dt * leanDamping), -maxLeanAngle, maxLeanAngle);
  engine::Transform& shown = *body->transform();
  shown.SetLocalRotation(Quaternion::Euler(0, shown.localEulerAngles().y, lean));
  // Whatever roll the body picked up in contacts is taken off again.
  const Vector3 angles = root.eulerAngles();
  if (angles.z != 0.0f) root.SetEulerAngles({angles.x, angles.y, 0.0f});
  const Vector3 scale = root.localScale();
  const Vector3 com(centerOfMass.x * scale.x, centerOfMass.y * scale.y, centerOfMass.z * scale.z);
  // appliedCenterOfMass_ holds what the body was last given, so the body is touched only when the
  // scaled offset changes: y -0.2 at scale 2 becomes -0.4.
  if (com != appliedCenterOfMass_) {
    rb.SetCenterOfMass(com);
    appliedCenterOfMass_ = com;
  }
}

void Motorbike_Controller::BrakeLights() {
  engine::GameObject* lights = brakelightGroup.get();
  if (!lights) return;
  // Lit only while the bike is controllable, so a brake held before the start shows nothing.
  const bool lit = controllable && (brakeInput > 0.0f || reversing);
  if (lights->activeSelf() != lit) lights->SetActive(lit);
}

// The contact speed decides whether there is a sound, and the bike's own speed how loud it is:
// 52.5 in its unit lies halfway between 5 and 100, so the volume is 0.5. Each contact point draws
// its own clip, so one hit can play several.
void Motorbike_Controller::OnCollisionEnter(const engine::Collision& collision) {
  if (collision.relativeVelocity.magnitude() < kCrashSoundSpeed) return;
  const float volume = Mathf::Clamp01(Mathf::InverseLerp(5.0f, 100.0f, currentSpeed));
  SoundManager* sounds = SoundManager::instance.get();
  if (!sounds || crashSounds.empty()) return;
  for (const engine::ContactPoint& contact : collision.contacts) {
    const auto& clip = crashSounds[std::size_t(engine::Random::Range(0, int(crashSounds.size())))];
    sounds->PlayClip(clip, contact.point, volume, 1.0f);
  }
}

// --- Roles -------------------------------------------------------------------

namespace {

// Maps the shared roles onto the bike's fields. The bike has no handbrake: SetInputs drops that
// value and inputs reports 0, so reading back may differ from what was set. Bike casts without a
// check, so the other methods need a controller such as FindOn returns.
class MotorbikeRoles final : public ControllerRoles {
 public:
  engine::Behaviour* FindOn(const engine::GameObject& vehicle) const override {
    return vehicle.GetComponent<Motorbike_Controller>();
  }
  void SetInputs(engine::Behaviour& c, const DriveInputs& in) const override {
    Motorbike_Controller& bike = Bike(c);
    bike.motorInput = in.throttle;
    bike.brakeInput = in.brake;
    bike.steerInput = in.steer;
  }
  DriveInputs inputs(const engine::Behaviour& c) const override {
    const Motorbike_Controller& bike = Bike(c);
    return {bike.motorInput, bike.brakeInput, bike.steerInput, 0.0f};
  }
  void SetNitroRequest(engine::Behaviour& c, bool on) const override { Bike(c).usingNitro = on; }
  bool nitroRequest(const engine::Behaviour& c) const override { return Bike(c).usingNitro; }
  float nitroFill(const engine::Behaviour& c) const override { return Bike(c).nitroCapacity; }
  void SetCanDrive(engine::Behaviour& c, bool on) const override { Bike(c).controllable = on; }
  bool canDrive(const engine::Behaviour& c) const override { return Bike(c).controllable; }
  float currentSpeed(const engine::Behaviour& c) const override { return Bike(c).currentSpeed; }
  // Includes the nitro bonus while nitro burns, because Nitro raises this same field.
  float topSpeed(const engine::Behaviour& c) const override { return Bike(c).topSpeed; }
  int currentGear(const engine::Behaviour& c) const override { return Bike(c).currentGear; }
  std::string_view speedUnitName(const engine::Behaviour& c) const override { return Bike(c).SpeedUnitName(); }

 private:
  static Motorbike_Controller& Bike(engine::Behaviour& c) { return static_cast<Motorbike_Controller&>(c); }
  static const Motorbike_Controller& Bike(const engine::Behaviour& c) {
    return static_cast<const Motorbike_Controller&>(c);
  }
};

const MotorbikeRoles kMotorbikeRoles;

}  // namespace

// Writes the motorbike's slot alone, so it can run before or after InstallBuiltInControllerRoles.
void InstallMotorbikeRoles(std::array<const ControllerRoles*, 4>& slots) {
  slots[int(ControllerKind::Motorbike)] = &kMotorbikeRoles;
}

}  // namespace game
