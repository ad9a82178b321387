// The race's rumble: crashes, kerbs and the track's edge.
#include "src/control/pad_rumble.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/mathf.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "src/menus/game_settings.h"
#include "src/race/race_manager.h"
#include "src/race/race_scene.h"
#include "src/race/statistics.h"
#include "src/vehicles/wheels.h"

namespace game {
namespace {

// On the player's vehicle: hands its contacts to the race's rumble.
class CrashRumbleSensor final : public engine::Behaviour {
 public:
  CrashRumbleSensor() = default;
  CrashRumbleSensor(const CrashRumbleSensor&) = default;

 protected:
  void OnCollisionEnter(const engine::Collision& collision) override {
    // The instance is empty before PadRumble's Awake and after its OnDestroy; a contact arriving
    // then is simply dropped.
    if (PadRumble* rumble = PadRumble::instance.get()) rumble->PlayerContact(collision);
  }
};

}  // namespace

engine::Ref<PadRumble> PadRumble::instance;

void PadRumble::Awake() { instance = this; }

void PadRumble::Start() { switchedOn_ = GameSettings::PadRumble(); }

void PadRumble::OnDisable() { Stop(); }

void PadRumble::OnDestroy() {
  Stop();
  // Cleared only if it still points here, since another PadRumble may have taken the instance over
  // in its own Awake.
  if (instance.get() == this) instance = nullptr;
}

float PadRumble::CrashStrength(float closingSpeed) const {
  // Written as a negated >= so that a NaN speed also gives 0.
  if (!(closingSpeed >= kCrashSpeed)) return 0.0f;
  // The max keeps the range at least 0.01 wide when fullCrashSpeed is set at or below kCrashSpeed.
  // With the defaults, 15 m/s lies halfway from 5 to 25, so t is 0.5 and the strength 0.35 + 0.65
  // * 0.5 = 0.675.
  const float t = engine::Mathf::InverseLerp(
      kCrashSpeed, std::max(fullCrashSpeed, kCrashSpeed + 0.01f), closingSpeed);
  return engine::Mathf::Lerp(weakestCrash, 1.0f, t);
}

void PadRumble::PlayerContact(const engine::Collision& collision) {
  // Several contacts may come between two frames; the strongest is kept until Update takes it.
  pendingCrash_ = std::max(pendingCrash_, CrashStrength(collision.relativeVelocity.magnitude()));
}

bool PadRumble::Allowed() const {
  if (!switchedOn_ || !engine::Input::padInUse() || engine::Time::timeScale() <= 0.0f) return false;
  const RaceManager* race = RaceManager::instance.get();
  if (!race || race->_raceState != RaceState::Racing) return false;
  const Statistics* player = PlayerRacer();
  return player && !player->finishedRace && !player->knockedOut;
}

PadRumble::Buzz PadRumble::WheelBuzz(const engine::GameObject& vehicle) const {
  const engine::Rigidbody* body = vehicle.GetComponent<engine::Rigidbody>();
  if (body && body->speed() < buzzSpeed) return Buzz::None;
  Buzz buzz = Buzz::None;
  for (const Wheels* wheel : vehicle.GetComponentsInChildren<Wheels>()) {
    const engine::Collider* ground = wheel->wheelHit.collider.get();
    if (!ground) continue;  // in the air
    // A kerb under one wheel decides at once, while off-track is only remembered, because a later
    // wheel may still be on a kerb.
    if (ground->sharedMaterial() && wheel->currentPhysicMaterial == kerbSurface) return Buzz::Kerb;
    if (wheel->wheelOnPenaltySurface) buzz = Buzz::OffTrack;
  }
  return buzz;
}

void PadRumble::Update() {
  const Statistics* player = PlayerRacer();
  // Also true when the player's vehicle is replaced, so the new one gets a sensor; the check below
  // keeps a vehicle from getting two.
  if (player && player_.get() != player->gameObject()) {
    player_ = player->gameObject();
    if (!player_->GetComponent<CrashRumbleSensor>()) player_->AddComponent<CrashRumbleSensor>();
  }
  // Taken and cleared before the Allowed test, so a hit that came while rumble was barred is not
  // played later.
  const float crash = pendingCrash_;
  pendingCrash_ = 0.0f;
  if (!Allowed() || !player_) {
    Stop();
    return;
  }
  const float now = engine::Time::time();
  if (crash > 0.0f) {
    engine::Input::RumblePad(crashLow * crash, crashHigh * crash, crashMilliseconds);
    shaking_ = true;
    crashEndsAt_ = now + float(crashMilliseconds) / 1000.0f;
    // Forgetting the buzz makes a kerb still under the wheels count as new once the pulse ends.
    buzz_ = Buzz::None;
    return;
  }
  if (now < crashEndsAt_) return;  // the pulse runs its course
  const Buzz buzz = WheelBuzz(*player_);
  if (buzz == Buzz::None) {
    if (buzz_ != Buzz::None) Stop();
    buzz_ = Buzz::None;
    return;
  }
  // A change of surface is sent at once, the same surface every 0.1 s; each 150 ms request thus
  // overlaps the next by about 50 ms.
  if (buzz != buzz_ || now >= buzzRenewAt_) {
    engine::Input::RumblePad(0.0f, buzz == Buzz::Kerb ? kerbHigh : offTrackHigh, buzzMilliseconds);
    shaking_ = true;
    buzz_ = buzz;
    buzzRenewAt_ = now + buzzRenewSeconds;
  }
}

void PadRumble::Stop() {
  buzz_ = Buzz::None;
  crashEndsAt_ = -1.0f;
  // Update calls Stop every frame while rumble is barred; this flag lets only the first call reach
  // the pad.
  if (!shaking_) return;
  shaking_ = false;
  engine::Input::StopPadRumble();
}

}  // namespace game
