// ReplayManager: binding and recording the racers (first half), and playing
// the recording back with its speed, pause, loop and exit controls (second).
#include "src/replay/replay_manager.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "src/race/race_ads.h"
#include "src/race/race_manager.h"
#include "src/race/statistics.h"
#include "src/vehicles/motorbike_controller.h"

namespace game {

engine::Ref<ReplayManager> ReplayManager::instance;

namespace {

// The fade that covers the jump back to the start of the loop.
constexpr float kLoopFadeSpeed = 0.3f;
// Playback at or below this frame runs at normal speed again: a rewind stops
// at the start, and every loop starts at normal speed.
constexpr int kNormalSpeedFrame = 2;
constexpr float kSlowMotionScale = 0.5f;

// Appends `value`, keeping the list's spare room to whole blocks so that a
// long race does not double its memory when it passes a power of two.
template <class T>
void AppendFrame(std::vector<T>& frames, const T& value) {
  if (frames.size() == frames.capacity())
    frames.reserve(frames.size() + ReplayManager::kFramesPerBlock);
  frames.push_back(value);
}

}  // namespace

const VehicleController& ReplayManager::Racer::controller() const {
  if (carController) return carController;
  if (motorbikeController) return motorbikeController;
  return secondCarController;
}

ReplayManager::ReplayManager() : racers(std::size_t(kMaxRacers)) {}

void ReplayManager::Awake() {
  instance = this;
  replayState = ReplayState::NONE;
}

void ReplayManager::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void ReplayManager::FixedUpdate() {
  switch (replayState) {
    case ReplayState::Recording:
      Record();
      break;
    case ReplayState::Playing:
      Playback();
      break;
    case ReplayState::NONE:
      break;
  }
}

// ---- Recording ----------------------------------------------------------------------

void ReplayManager::GetRacersAndStartRecording(const std::vector<Statistics*>& allRacers) {
  const std::size_t count = std::min(allRacers.size(), std::size_t(kMaxRacers));
  racers.assign(count, Racer{});
  for (std::size_t i = 0; i < count; ++i) {
    Racer& record = racers[i];
    if (!allRacers[i]) continue;
    engine::GameObject* vehicle = allRacers[i]->gameObject();
    record.racer = vehicle;
    record.carController = VehicleController::FindKind(vehicle, ControllerKind::KitCar);
    record.motorbikeController = VehicleController::FindKind(vehicle, ControllerKind::Motorbike);
    record.secondCarController = VehicleController::FindKind(vehicle, ControllerKind::SecondCar);
    if (auto* bike = dynamic_cast<Motorbike_Controller*>(record.motorbikeController.component()))
      record.motorbikeChassis = bike->chassis;
  }
  CurrentFrame = 0;
  TotalFrames = 0;
  replayState = ReplayState::Recording;
}

void ReplayManager::Record() {
  for (Racer& record : racers) {
    engine::GameObject* vehicle = record.racer.get();
    const VehicleController& controller = record.controller();
    // A vehicle with no controller of the three kinds has nothing to replay.
    if (!vehicle || !controller) continue;
    AppendFrame(record.vehicleState, replayframes::Capture(*vehicle, controller));
    if (const engine::GameObject* chassis = record.motorbikeChassis.get())
      AppendFrame(record.motorbikeChassisState,
                  MotorbikeChassisState{chassis->transform()->localRotation()});
  }
}

void ReplayManager::StopRecording() {
  replayState = ReplayState::NONE;
  TotalFrames = GetTotalFrames();
}

int ReplayManager::GetTotalFrames() const {
  return racers.empty() ? 0 : int(racers.front().vehicleState.size());
}

std::size_t ReplayManager::MemoryBytes() const {
  std::size_t bytes = racers.capacity() * sizeof(Racer);
  for (const Racer& record : racers)
    bytes += record.vehicleState.capacity() * sizeof(VehicleState) +
             record.motorbikeChassisState.capacity() * sizeof(MotorbikeChassisState);
  return bytes;
}

std::uint64_t ReplayManager::Digest() const {
  // FNV-1a over every byte of every frame, racer by racer.
  std::uint64_t hash = 1469598103934665603ull;
  auto mix = [&hash](const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  };
  for (const Racer& record : racers) {
    const std::size_t frames = record.vehicleState.size();
    mix(&frames, sizeof frames);
    mix(record.vehicleState.data(), frames * sizeof(VehicleState));
    mix(record.motorbikeChassisState.data(),
        record.motorbikeChassisState.size() * sizeof(MotorbikeChassisState));
  }
  return hash;
}

std::vector<engine::GameObject*> ReplayManager::RecordedRacers() const {
  std::vector<engine::GameObject*> out;
  for (const Racer& record : racers)
    if (record.racer) out.push_back(record.racer.get());
  return out;
}

// ---- Playback -----------------------------------------------------------------------

void ReplayManager::ViewReplay() {
  if (TotalFrames <= 0) return;
  if (RaceCameras* cameras = FindHook<RaceCameras>()) cameras->ActivateCinematicCamera();
  DisableInputs();
  if (RaceManager* race = RaceManager::instance.get()) race->SwitchRaceState(RaceState::Replay);
  StartPlaying();
  if (CurrentFrame <= kNormalSpeedFrame) ResetRaceValues();
  RaceAds::HidePrimaryBannerTop();
  RaceAds::HidePrimaryBannerRectangle();
  RaceAds::HideAdaptiveBannerTop();
}

void ReplayManager::StartPlaying() {
  replayState = ReplayState::Playing;
  RaiseChassisPlayback();
}

void ReplayManager::RaiseChassisPlayback() {
  // The bikes' own lean would fight the recorded one.
  for (const Racer& record : racers)
    if (auto* bike = dynamic_cast<Motorbike_Controller*>(record.motorbikeController.component()))
      if (record.motorbikeChassis) bike->chassisPlayback = true;
}

void ReplayManager::DisableInputs() {
  RaceManager* race = RaceManager::instance.get();
  if (!race) return;
  for (engine::GameObject* racer : RecordedRacers()) race->DisableRacerInput(racer);
}

void ReplayManager::ResetRaceValues() {
  for (TrackMarks* marks : engine::FindObjectsOfType<TrackMarks>()) marks->ClearSkidmarks();
}

void ReplayManager::Playback() {
  CurrentFrame += playbackSpeed_;
  // Played backwards past the start: stay on the first frame.
  if (CurrentFrame < 0) CurrentFrame = 0;
  if (CurrentFrame <= kNormalSpeedFrame && playbackSpeed_ != 1) AdjustPlaybackSpeed(1);

  // The end of the recording (a fast speed may step past it) loops once for
  // all racers.
  if (CurrentFrame >= GetTotalFrames() - 1) {
    RestartReplay();
  } else {
    for (const Racer& record : racers) {
      // Records are as long as the first one, except a racer that recorded
      // nothing at all: such a record is skipped, never read past its end.
      if (std::size_t(CurrentFrame) >= record.vehicleState.size()) continue;
      SetVehicleStateFromReplayFrame(record, record.vehicleState[std::size_t(CurrentFrame)]);
      if (record.motorbikeChassis &&
          std::size_t(CurrentFrame) < record.motorbikeChassisState.size())
        SetMotorbikeChassisRotation(record,
                                    record.motorbikeChassisState[std::size_t(CurrentFrame)]);
    }
  }
  ReplayPercent =
      TotalFrames > 0 ? std::clamp(float(CurrentFrame) / float(TotalFrames), 0.0f, 1.0f) : 0.0f;
}

void ReplayManager::SetVehicleStateFromReplayFrame(const Racer& racer, const VehicleState& frame) {
  engine::GameObject* vehicle = racer.racer.get();
  if (!vehicle) return;
  replayframes::Apply(*vehicle, frame, playbackSpeed_ == 1, racer.controller());
}

void ReplayManager::SetMotorbikeChassisRotation(const Racer& racer,
                                                const MotorbikeChassisState& frame) {
  if (engine::GameObject* chassis = racer.motorbikeChassis.get())
    chassis->transform()->SetLocalRotation(frame.chassisRot);
}

void ReplayManager::RestartReplay() {
  if (RaceHud* hud = FindHook<RaceHud>()) hud->ScreenFadeOut(kLoopFadeSpeed);
  ResetRaceValues();
  CurrentFrame = 0;
  // Every loop starts at normal speed, whatever speed reached the end.
  playbackSpeed_ = 1;
}

void ReplayManager::AdjustPlaybackSpeed(int s) {
  playbackSpeed_ = s == playbackSpeed_ ? 1 : s;
  if (engine::Time::timeScale() < 1.0f) engine::Time::SetTimeScale(1.0f);
}

void ReplayManager::PauseReplay() {
  if (playbackSpeed_ == 0) {
    playbackSpeed_ = 1;
    engine::Time::SetTimeScale(1.0f);
  } else {
    playbackSpeed_ = 0;
    engine::Time::SetTimeScale(0.0f);
  }
}

void ReplayManager::SlowMotion() {
  const bool slow = engine::Time::timeScale() == kSlowMotionScale && playbackSpeed_ == 1;
  playbackSpeed_ = 1;
  engine::Time::SetTimeScale(slow ? 1.0f : kSlowMotionScale);
}

void ReplayManager::ExitReplay() {
  if (RaceManager* race = RaceManager::instance.get()) race->SwitchRaceState(RaceState::Complete);
  AdjustPlaybackSpeed(1);
}

}  // namespace game
