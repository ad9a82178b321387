// What the race asks of the components around it (HUD, cameras, replay, lap
// ghost, racer markers, drivers, time-trial and drift add-ons), as small
// interfaces those components implement next to engine::Behaviour.
//
// The race finds an implementer on scene objects by type and skips the call
// when there is none. Components the race must add to a vehicle register a
// factory in RaceAdditions.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/color.h"
#include "src/core/race_enums.h"

namespace engine {
class Behaviour;
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class Statistics;

// The race HUD (RaceUI). Found anywhere in the scene.
class RaceHud {
 public:
  virtual ~RaceHud() = default;
  // The race state changed: show the panels of the new state.
  virtual void UpdateUIPanels() = 0;
  // The racers exist: show one standings row per racer.
  virtual void RefreshInRaceStandings() = 0;
  // The countdown line ("3", "GO!", "" to clear).
  virtual void SetCountDownText(std::string_view value) = 0;
  // A race message for `seconds`, queued behind the one showing.
  virtual void ShowRaceInfo(std::string_view info, float seconds, engine::Color c) = 0;
  // The message routine itself, started at once (knockout messages).
  virtual void RaceInfo(std::string_view info, float seconds, engine::Color c) = 0;
  // The player is out: failure panel title and reason.
  virtual void SetFailRace(std::string_view title, std::string_view reason) = 0;
  // Leaves only the finish word on the race panel.
  virtual void DisableRacePanelChildren() = 0;
  // A drift status line for 2 s (banked points, a failed drift).
  virtual void ShowDriftRaceInfo(std::string_view /*info*/, engine::Color /*c*/) {}
  // The finish word ("RACE COMPLETED").
  virtual void SetFinishedText(std::string_view word) = 0;
  // The rewards of the finish; each text may be empty.
  virtual void SetRewardText(std::string_view currency, std::string_view vehicleUnlock,
                             std::string_view trackUnlock) = 0;
  // Fades the screen from opaque to clear at `speed` per second.
  virtual void ScreenFadeOut(float speed) = 0;
};

// The camera manager. Found anywhere in the scene.
class RaceCameras {
 public:
  virtual ~RaceCameras() = default;
  virtual void ActivatePlayerCamera() = 0;
  virtual void ActivateStartingGridCamera() = 0;
  virtual void ActivateCinematicCamera() = 0;
};

// The replay manager. Looked up on the race manager's own scene object.
class RaceReplay {
 public:
  virtual ~RaceReplay() = default;
  // Binds the racers and starts recording (race start).
  virtual void GetRacersAndStartRecording(const std::vector<Statistics*>& allRacers) = 0;
  // Recording stops (state NONE) and the recorded frame count is fixed.
  virtual void StopRecording() = 0;
  // Frames recorded (fixed when recording stopped).
  virtual int RecordedFrameCount() const = 0;
  // Playback starts (state Playing).
  virtual void StartPlaying() = 0;
  // The vehicles of the recorded racers (still alive).
  virtual std::vector<engine::GameObject*> RecordedRacers() const = 0;
};

// The lap ghost (GhostVehicle) on the player's vehicle and on its ghost copy.
class LapGhost {
 public:
  virtual ~LapGhost() = default;
  // The lap just driven becomes the cached best lap.
  virtual void CacheValues() = 0;
  // The cached best lap replaces the lap just driven (when a cache exists).
  virtual void UseCachedValues() = 0;
  // Empties the lap being recorded.
  virtual void ClearValues() = 0;
  // On the player's vehicle: a frame is recorded every physics step from now
  // on (the timed run of a time trial has begun).
  virtual void StartRecording() = 0;
  // On the copy: turns it into a ghost that replays its frames.
  virtual void StartGhost() = 0;
};

// A name label or a pointer created from the race manager's templates.
// Looked up on the created object and its children.
class RacerMarker {
 public:
  virtual ~RacerMarker() = default;
  // The racer the marker follows.
  virtual void SetTarget(engine::Transform* racer) = 0;
  // Called once after SetTarget on name labels.
  virtual void Initialize() {}
};

// The arrow to the next path node on the player's vehicle (WaypointArrow).
// Must be an engine::Behaviour: a ghost copy of the vehicle switches it off.
class WaypointGuide {
 public:
  virtual ~WaypointGuide() = default;
};

// The AI driver (OpponentControl). Must be an engine::Behaviour: the race
// enables and disables it.
class AiDriver {
 public:
  virtual ~AiDriver() = default;
  // Applies a difficulty preset; Custom changes nothing.
  virtual void SetDifficulty(AiDifficulty difficulty) = 0;
};

// The player's input (PlayerControl). Must be an engine::Behaviour: the race
// disables it when the racer's input is taken away.
class PlayerDriver {
 public:
  virtual ~PlayerDriver() = default;
};

// The drift scorer (DriftPointController) on a vehicle.
class DriftScore {
 public:
  virtual ~DriftScore() = default;
  // Banked drift points of the event.
  virtual float TotalDriftPoints() const = 0;
  // The drift in progress: points before the multiplier, and the multiplier.
  virtual float CurrentDriftPoints() const { return 0.0f; }
  virtual int DriftMultiplier() const { return 1; }
  // Highest banked drift score and longest banked drift (seconds).
  virtual float BestDrift() const { return 0.0f; }
  virtual float LongestDrift() const { return 0.0f; }
};

// Components the race adds to vehicles at run time. Each factory adds its
// component to the vehicle and returns it; an unset factory means the
// component is not part of this build and the step is skipped. Set once at
// start-up by the library that owns the component (or the scene builder).
struct RaceAdditions {
  using Factory = std::function<engine::Behaviour*(engine::GameObject& vehicle)>;
  // An AI driver for a racer that has none (a racer handed to the AI).
  static inline Factory aiDriver;
  // The time-trial start on the player's vehicle.
  static inline Factory timeTrialConfig;
  // The lap ghost recorder on the player's vehicle (time trials with ghosts).
  static inline Factory ghostVehicle;
  // The drift scorer on the player's vehicle in a drift event; called only
  // when the vehicle has no DriftScore yet.
  static inline Factory driftPointController;
  // Called on the player's vehicle as soon as it is created, before any of
  // its components start (the bought upgrades' tuning). Unset: nothing.
  static inline std::function<void(engine::GameObject& vehicle)> playerVehicle;
};

// The first component on `object` that implements `Hook`, or null.
template <class Hook>
Hook* FindHookOn(const engine::GameObject* object);
// The first component in the scene that implements `Hook`, or null.
template <class Hook>
Hook* FindHook();
// `hook` as the Behaviour it is implemented by, or null.
template <class Hook>
engine::Behaviour* AsBehaviour(Hook* hook);

}  // namespace game

#include "engine/core/game_object.h"

namespace game {
template <class Hook>
Hook* FindHookOn(const engine::GameObject* object) {
  return object ? object->GetComponent<Hook>() : nullptr;
}
template <class Hook>
Hook* FindHook() {
  return engine::FindObjectOfType<Hook>();
}
template <class Hook>
engine::Behaviour* AsBehaviour(Hook* hook) {
  return dynamic_cast<engine::Behaviour*>(hook);
}
}  // namespace game
