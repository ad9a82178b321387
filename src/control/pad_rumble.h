// PadRumble: the race shakes the player's pad. A short strong pulse when the
// player's vehicle crashes (the contact hard enough for a crash sound, the
// pulse the stronger the harder the hit), a light buzz while its wheels run
// on a kerb and a softer one off the track. Only while a pad is what the
// player drives with, the race is on and the player has not finished; never
// while paused, in a replay or after the race, nor when the player switched
// it off in the settings ("PadRumble"). It stops the pad when the race stops
// (paused, over) and when the scene unloads.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
struct Collision;
class GameObject;
}  // namespace engine

namespace game {

class PadRumble final : public engine::Behaviour {
 public:
  PadRumble() = default;
  PadRumble(const PadRumble&) = default;

  static engine::Ref<PadRumble> instance;

  // Contacts slower than this (m/s) are no crash: the crash sounds' threshold.
  static constexpr float kCrashSpeed = 5.0f;
  // At this closing speed (m/s) and above a crash shakes at full strength.
  float fullCrashSpeed = 25.0f;
  // The crash pulse at full strength, and how long it lasts.
  float crashLow = 1.0f;
  float crashHigh = 0.8f;
  int crashMilliseconds = 260;
  // The weakest crash's share of the full pulse.
  float weakestCrash = 0.35f;
  // The kerb and off-track buzzes (light motor only).
  float kerbHigh = 0.40f;
  float offTrackHigh = 0.15f;
  // The buzz is asked for this long and asked again before it runs out, so
  // it dies away by itself should the race stop asking.
  int buzzMilliseconds = 150;
  float buzzRenewSeconds = 0.1f;
  // Below this speed (m/s) a wheel on a kerb does not buzz.
  float buzzSpeed = 2.0f;
  // The physics material of the kerbs.
  std::string kerbSurface = "Kerb";

  // What the pad does now.
  enum class Buzz { None, OffTrack, Kerb };

  // A contact of the player's vehicle (its crash sensor hands them over).
  void PlayerContact(const engine::Collision& collision);
  // The pulse a crash at `closingSpeed` m/s gives: 0 below kCrashSpeed.
  float CrashStrength(float closingSpeed) const;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // Whether the pad may shake now.
  bool Allowed() const;
  // What the player's wheels stand on.
  Buzz WheelBuzz(const engine::GameObject& vehicle) const;
  void Stop();

  bool switchedOn_ = true;
  bool shaking_ = false;
  Buzz buzz_ = Buzz::None;
  float buzzRenewAt_ = 0.0f;
  float crashEndsAt_ = -1.0f;
  // Strongest crash since the last frame, 0..1.
  float pendingCrash_ = 0.0f;
  engine::Ref<engine::GameObject> player_;
};

}  // namespace game
