// ReplayManager: records every racer once per physics step from the release
// of the racers to the end of the player's race, and plays the recording back
// on the same vehicles: at normal speed through the physics, at other speeds
// (backwards too) frame by frame, paused, in slow motion, looping at the end.
// It sits on the race manager's object; the replay lives as long as the scene.
//
// Memory: 68 bytes per racer per step (84 with a motorbike's lean), grown in
// blocks of half a minute, so a five-minute race of eight stays under 10 MiB.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "src/cameras/replay_playback.h"
#include "src/race/race_hooks.h"
#include "src/replay/replay_frames.h"
#include "src/vehicles/vehicle_controller.h"

namespace engine {
class GameObject;
}

namespace game {

// What the race leaves on the track that a replay starting over must clear
// (the skid marks). Found anywhere in the scene.
class TrackMarks {
 public:
  virtual ~TrackMarks() = default;
  virtual void ClearSkidmarks() = 0;
};

class ReplayManager : public engine::Behaviour, public RaceReplay, public ReplayPlayback {
 public:
  enum class ReplayState { Recording = 0, Playing = 1, NONE = 2 };

  // One racer's recording.
  struct Racer {
    engine::Ref<engine::GameObject> racer;
    std::vector<VehicleState> vehicleState;
    // The vehicle's controller of each kind, where it has one.
    VehicleController carController;
    VehicleController motorbikeController;
    VehicleController secondCarController;
    // The motorbike's leaning body, when it has one, and its frames.
    engine::Ref<engine::GameObject> motorbikeChassis;
    std::vector<MotorbikeChassisState> motorbikeChassisState;

    // The controller frames are taken from and written to (kit car,
    // motorbike, second car: the first there is), or empty.
    const VehicleController& controller() const;
  };

  // A replay holds at most this many racers.
  static constexpr int kMaxRacers = 100;
  // Frames reserved at a time (30 s of steps).
  static constexpr int kFramesPerBlock = 1500;

  ReplayManager();
  ReplayManager(const ReplayManager&) = default;

  static engine::Ref<ReplayManager> instance;

  ReplayState replayState = ReplayState::NONE;
  std::vector<Racer> racers;
  int CurrentFrame = 0;
  int TotalFrames = 0;
  float ReplayPercent = 0.0f;  // CurrentFrame / TotalFrames, 0..1

  // Race start: binds one record per racer (at most kMaxRacers) and records.
  void GetRacersAndStartRecording(const std::vector<Statistics*>& allRacers) override;
  // Recording stops; TotalFrames is fixed.
  void StopRecording() override;
  // The replay control on the results: plays the recording (nothing when
  // nothing was recorded).
  void ViewReplay();
  // Frames per physics step: `s` (negative plays backwards), or back to 1
  // when `s` is the speed already set. Leaves a pause or slow motion.
  void AdjustPlaybackSpeed(int s);
  // Toggles the pause (time scale 0).
  void PauseReplay();
  // Half the time scale at normal speed, or back to full time.
  void SlowMotion();
  // Back to the results; playback goes on behind them.
  void ExitReplay();
  // From the start again, at normal speed, after a fade.
  void RestartReplay();
  // Frames of the first racer's record.
  int GetTotalFrames() const;
  // Takes input away from every recorded racer.
  void DisableInputs();
  // Clears what the race left behind on the track.
  void ResetRaceValues();
  // Puts record `racer` into `frame`.
  void SetVehicleStateFromReplayFrame(const Racer& racer, const VehicleState& frame);
  void SetMotorbikeChassisRotation(const Racer& racer, const MotorbikeChassisState& frame);

  int PlaybackSpeed() const { return playbackSpeed_; }
  // Bytes the recording holds (reserved included).
  std::size_t MemoryBytes() const;
  // A hash of every recorded frame's bits, for comparing two recordings.
  std::uint64_t Digest() const;

  // RaceReplay / ReplayPlayback.
  int RecordedFrameCount() const override { return TotalFrames; }
  void StartPlaying() override;
  std::vector<engine::GameObject*> RecordedRacers() const override;
  bool IsReplayPlaying() const override { return replayState == ReplayState::Playing; }

 protected:
  void Awake() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  void Record();
  void Playback();
  void RaiseChassisPlayback();

  int playbackSpeed_ = 1;
};

}  // namespace game
