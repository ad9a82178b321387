// The kit car controller.
#include "packages/kit_car/kit_car_controller.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/mathf.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "packages/kit_car/car_builder.h"

namespace kitcar {

// Runs one DrivetrainModel step per physics tick from the public input fields and copies speed and
// gear back for the game. Start binds the body and wheels and applies the setup; without a body,
// both update methods return at once. Speeds pass through UnitFactor, since the model works in
// metres per second.
engine::Ref<KitCarController> KitCarController::currentPlayer;

namespace {
std::string WithoutInstance(std::string name) {
  constexpr std::string_view suffix = " (Instance)";
  // Removes one trailing suffix: "Gravel (Instance)" becomes "Gravel". The length test comes first
  // because the subtraction is unsigned.
  if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
    name.erase(name.size() - suffix.size());
  return name;
}
}  // namespace

// Fills only the empty wheel slots, so wheels assigned beforehand stay, and calling it again is
// harmless to them.
bool KitCarController::Bind() {
  body_ = GetComponent<engine::Rigidbody>();
  if (!frontLeft || !frontRight || !rearLeft || !rearRight) {
    const auto found = FindWheels(*gameObject());
    if (!frontLeft) frontLeft = found[0];
    if (!frontRight) frontRight = found[1];
    if (!rearLeft) rearLeft = found[2];
    if (!rearRight) rearRight = found[3];
  }
  return body_ != nullptr;
}

void KitCarController::ApplySetup() {
  if (!Bind()) return;
  model_.setup = setup;
  // The controller's own limit replaces the one in `setup`: 230 KPH becomes 63.9 m/s.
  model_.setup.topSpeed = topSpeed / UnitFactor();
  model_.Configure(*body_, {frontLeft.get(), frontRight.get(), rearLeft.get(), rearRight.get()});
}

void KitCarController::Start() {
  if (CompareTag("Player")) currentPlayer = this;
  if (!Bind()) {
    engine::Log::Error("The car controller on '" + name() + "' needs a Rigidbody; it switches itself off");
    SetEnabled(false);
    return;
  }
  ApplySetup();
}

void KitCarController::OnDestroy() {
  // Clears the reference only if it still points here, since another player car may have taken it
  // over.
  if (currentPlayer.get() == this) currentPlayer = nullptr;
}

void KitCarController::FixedUpdate() {
  if (!body_) return;
  const float dt = engine::Time::fixedDeltaTime();
  const DrivetrainModel::Wheels wheels{frontLeft.get(), frontRight.get(), rearLeft.get(), rearRight.get()};
  // Refreshed on each step so that a changed topSpeed also alters the gearing. Nitro is left out
  // here and raises only the cap passed to Step.
  model_.setup.topSpeed = topSpeed / UnitFactor();

  // Nitro: burns while requested with fill left and the throttle open;
  // refills only while not requested.
  nitroActive_ = canDrive && nitroEnabled && nitroRequested && nitroFill > 0.0f && motorInput > 0.0f;
  // At the default rates a full tank burns for 4 seconds and refills in 10. Requesting nitro with
  // the throttle closed does neither.
  if (nitroActive_) nitroFill = engine::Mathf::MoveTowards(nitroFill, 0.0f, nitroDepletionRate * dt);
  else if (!nitroRequested && nitroRegenerationRate > 0)
    nitroFill = engine::Mathf::MoveTowards(nitroFill, 1.0f, nitroRegenerationRate * dt);

  if (canDrive) {
    DriveInputs in;
    in.throttle = motorInput;
    in.brake = brakeInput;
    in.steer = steerInput;
    in.handbrake = handbrakeInput;
    const float cap = (topSpeed + (nitroActive_ ? nitroAddedSpeed : 0.0f)) / UnitFactor();
    model_.Step(in, *body_, wheels, dt, cap, nitroActive_ ? nitroAcceleration : 0.0f);
  } else {
    model_.Park(*body_, wheels, dt);
  }
  currentSpeed = body_->speed() * UnitFactor();
  currentGear = model_.gear();
  UpdatePenaltySurface();
}

void KitCarController::Update() {
  if (!body_) return;
  currentSpeed = body_->speed() * UnitFactor();
  currentGear = model_.gear();
  if (engine::GameObject* lights = brakeLightGroup.get()) {
    // While reversing, the brake input drives the car, so the lights stay off.
    const bool braking = canDrive && brakeInput > 0.05f && !model_.reversing();
    if (lights->activeSelf() != braking) lights->SetActive(braking);
  }
}

void KitCarController::UpdatePenaltySurface() {
  // Returns before touching the flag, which keeps a value set by game code.
  if (penaltySurfaceMaterials.empty()) return;
  bool penalty = false;
  for (engine::WheelCollider* w : {frontLeft.get(), frontRight.get(), rearLeft.get(), rearRight.get()}) {
    engine::WheelHit hit;
    // Wheels that are missing or off the ground do not count; one wheel on a listed material is
    // enough to raise the flag.
    if (!w || !w->GetGroundHit(hit) || !hit.collider) continue;
    const engine::PhysicMaterial* m = hit.collider->effectiveMaterial();
    if (!m) continue;
    const std::string name = WithoutInstance(m->name);
    penalty = penalty || std::find(penaltySurfaceMaterials.begin(), penaltySurfaceMaterials.end(), name) !=
                             penaltySurfaceMaterials.end();
  }
  onPenaltySurface = penalty;
}

}  // namespace kitcar
