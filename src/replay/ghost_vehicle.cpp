// GhostVehicle: recording and the lap bookkeeping on the player's vehicle,
// the stored best ghost, and the ghost copy's set-up and playback.
#include "src/replay/ghost_vehicle.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"
#include "packages/kit_car/kit_car_controller.h"
#include "packages/second_car/car_light.h"
#include "src/race/progress_tracker.h"
#include "src/race/race_manager.h"
#include "src/race/statistics.h"
#include "src/replay/ghost_store.h"
#include "src/vehicles/motorbike_controller.h"
#include "src/vehicles/wheels.h"

namespace game {

namespace {

std::string TrackName() {
  const engine::Scene* scene = engine::SceneManager::GetActiveScene();
  return scene ? scene->name() : std::string();
}

std::string VehicleName(const engine::GameObject& vehicle) {
  const auto* stats = vehicle.GetComponent<Statistics>();
  if (stats && !stats->racerDetails.vehicleName.empty()) return stats->racerDetails.vehicleName;
  return vehicle.name;
}

}  // namespace

void GhostVehicle::Start() {
  FindControllers();
  CurrentFrame = 0;
}

void GhostVehicle::FindControllers() {
  carController = VehicleController::FindKind(gameObject(), ControllerKind::KitCar);
  motorbikeController = VehicleController::FindKind(gameObject(), ControllerKind::Motorbike);
  secondCarController = VehicleController::FindKind(gameObject(), ControllerKind::SecondCar);
  if (auto* bike = dynamic_cast<Motorbike_Controller*>(motorbikeController.component()))
    motorbikeChassis = bike->chassis;
}

void GhostVehicle::FixedUpdate() {
  if (record) Record();
  if (play) Playback();
}

// ---- On the player's vehicle ---------------------------------------------------------

void GhostVehicle::Record() {
  if (!storedGhostChecked_) LaunchStoredGhost();
  // A controller put on the vehicle after it started is found at its first use.
  if (!carController && !motorbikeController && !secondCarController) FindControllers();
  // One frame per step from the first controller there is, as the replay does.
  const VehicleController& controller = carController         ? carController
                                        : motorbikeController ? motorbikeController
                                                              : secondCarController;
  if (!controller) return;
  vehicleState.push_back(replayframes::Capture(*gameObject(), controller));
  if (const engine::GameObject* chassis = motorbikeChassis.get())
    motorbikeChassisState.push_back(MotorbikeChassisState{chassis->transform()->localRotation()});
}

void GhostVehicle::LaunchStoredGhost() {
  storedGhostChecked_ = true;
  std::optional<StoredGhost> stored = GhostStore::Load(TrackName(), VehicleName(*gameObject()));
  RaceManager* race = RaceManager::instance.get();
  if (!stored || !race) return;
  storedLapSeconds_ = stored->lapSeconds;
  // The copy takes the lists as they are when it is made: lend it the stored
  // lap, then start this vehicle's own first lap from empty lists.
  vehicleState = std::move(stored->frames);
  motorbikeChassisState = std::move(stored->chassisFrames);
  race->CreateGhostVehicle(gameObject());
  vehicleState.clear();
  motorbikeChassisState.clear();
}

void GhostVehicle::CacheValues() {
  vehicleStateCache.clear();
  vehicleStateCache = vehicleState;
  chassisCache_ = motorbikeChassisState;
  StoreIfFaster();
}

void GhostVehicle::UseCachedValues() {
  if (vehicleStateCache.empty()) return;
  vehicleState = vehicleStateCache;
  motorbikeChassisState = chassisCache_;
}

void GhostVehicle::ClearValues() {
  vehicleState.clear();
  motorbikeChassisState.clear();
}

void GhostVehicle::StoreIfFaster() {
  const auto* stats = GetComponent<Statistics>();
  if (!stats || vehicleState.empty()) return;
  const float lap = stats->previousLapClock();
  if (!(lap > 0.0f)) return;
  if (storedLapSeconds_ > 0.0f && lap >= storedLapSeconds_) return;
  StoredGhost ghost;
  ghost.track = TrackName();
  ghost.vehicle = VehicleName(*gameObject());
  ghost.lapSeconds = lap;
  ghost.frames = vehicleState;
  if (motorbikeChassisState.size() == vehicleState.size())
    ghost.chassisFrames = motorbikeChassisState;
  if (GhostStore::Save(ghost)) storedLapSeconds_ = lap;
}

// ---- On the ghost ---------------------------------------------------------------------

void GhostVehicle::StartGhost() {
  record = false;
  play = true;
  // The copy was made before its Start: find its own controllers now.
  FindControllers();
  // Made at the world's origin: stand on the lap's start until the first
  // step moves it, rather than show a frame at the origin.
  if (!vehicleState.empty())
    transform()->SetPositionAndRotation(vehicleState.front().Position,
                                        vehicleState.front().Rotation);
  for (engine::Transform* t : gameObject()->GetComponentsInChildren<engine::Transform>(true)) {
    engine::GameObject* object = t->gameObject();
    // No racer: nothing counts its laps, checkpoints or place.
    for (engine::Behaviour* racerPart :
         {static_cast<engine::Behaviour*>(object->GetComponent<Statistics>()),
          static_cast<engine::Behaviour*>(object->GetComponent<ProgressTracker>())}) {
      if (!racerPart) continue;
      racerPart->SetEnabled(false);
      engine::Destroy(racerPart);
    }
    for (engine::AudioSource* source : object->GetComponents<engine::AudioSource>())
      source->mute = true;
    if (object != gameObject() && object->GetComponent<engine::ParticleSystem>())
      object->SetActive(false);
    if (object->GetComponent<secondcar::CarLight>()) object->SetActive(false);
    if (engine::Behaviour* arrow = AsBehaviour(FindHookOn<WaypointGuide>(object))) arrow->SetEnabled(false);
    // A ghost leaves no marks and raises no dust.
    if (Wheels* wheel = object->GetComponent<Wheels>()) wheel->SetEnabled(false);
  }
  if (auto* car = dynamic_cast<kitcar::KitCarController*>(carController.component())) {
    if (car->brakeLightGroup) engine::Destroy(car->brakeLightGroup.get());
    car->brakeLightGroup = nullptr;
  }
  if (auto* bike = dynamic_cast<Motorbike_Controller*>(motorbikeController.component())) {
    if (bike->brakelightGroup) engine::Destroy(bike->brakelightGroup.get());
    bike->brakelightGroup = nullptr;
    // The lean comes from the frames.
    if (motorbikeChassis) bike->chassisPlayback = true;
  }
}

void GhostVehicle::Playback() {
  ++CurrentFrame;
  if (CurrentFrame >= int(vehicleState.size()) - 1) {
    play = false;
    engine::Destroy(gameObject());
    return;
  }
  // Inputs go to whichever controllers exist; the first there is says how
  // the frame's handbrake is read.
  carController.SetCanDrive(true);
  motorbikeController.SetCanDrive(true);
  const VehicleState& frame = vehicleState[std::size_t(CurrentFrame)];
  const VehicleController& first = carController         ? carController
                                   : motorbikeController ? motorbikeController
                                                         : secondCarController;
  replayframes::Apply(*gameObject(), frame, true, first);
  for (const VehicleController* other :
       {&carController, &motorbikeController, &secondCarController})
    if (*other && other->component() != first.component())
      other->SetInputs(frame.Throttle, frame.Brake, frame.Steer, frame.Handbrake);
  if (engine::GameObject* chassis = motorbikeChassis.get();
      chassis && std::size_t(CurrentFrame) < motorbikeChassisState.size())
    chassis->transform()->SetLocalRotation(
        motorbikeChassisState[std::size_t(CurrentFrame)].chassisRot);
}

void InstallGhostVehicle() {
  RaceAdditions::ghostVehicle = [](engine::GameObject& vehicle) -> engine::Behaviour* {
    return vehicle.AddComponent<GhostVehicle>();
  };
}

}  // namespace game
