// Race scene assembly: the race's managers on their objects, wired to the
// track's markers, with the vehicles and the sounds they use.
#include "content/scenes/race_scene.h"

#include <cmath>
#include <future>
#include <memory>

#include "content/scenes/race_cameras.h"
#include "content/scenes/race_hud.h"
#include "content/scenes/race_lights.h"
#include "content/scenes/race_markers.h"
#include "content/scenes/race_touch_controls.h"
#include "content/tracks/nitro_pickups.h"
#include "content/tracks/track_builder.h"
#include "content/tracks/track_catalog.h"
#include "content/tracks/track_props.h"
#include "content/tracks/wet_surfaces.h"
#include "content/vehicles/vehicle_catalog.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_synth.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/physic_material.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "src/control/auto_pause.h"
#include "src/control/input_manager.h"
#include "src/control/pad_rumble.h"
#include "src/race/checkpoint.h"
#include "src/race/data_loader.h"
#include "src/race/race_manager.h"
#include "src/race/rank_manager.h"
#include "src/race/sound_manager.h"
#include "src/replay/replay_manager.h"
#include "src/vehicles/skidmark.h"
#include "src/vehicles/surface_manager.h"

namespace content {
namespace {

using engine::GameObject;

// A second tune for the playlist: the race loop a whole tone lower, read out
// of the first by stepping through it more slowly (it still loops).
std::shared_ptr<engine::AudioClip> Lowered(const engine::AudioClip& clip, const char* name) {
  constexpr float kRatio = 0.8909f;  // two semitones
  const auto& in = clip.data();
  std::vector<float> out;
  if (in.empty()) return engine::AudioClip::Create(name, out, clip.frequency());
  out.resize(size_t(float(in.size()) / kRatio));
  for (size_t i = 0; i < out.size(); ++i) {
    const float at = float(i) * kRatio;
    const size_t k = size_t(at) % in.size();
    const float t = at - std::floor(at);
    out[i] = (float(in[k]) * (1 - t) + float(in[(k + 1) % in.size()]) * t) / 32768.0f;
  }
  return engine::AudioClip::Create(name, out, clip.frequency());
}

// Tyres sliding over kerb blocks: a low buzz thumping once a block (1.5 m
// blocks at about 90 km/h), softer than a screech. Whole periods in a second,
// so it loops without a click.
std::shared_ptr<engine::AudioClip> KerbRumble() {
  constexpr int kRate = 22050;
  constexpr float kPi = 3.14159265f;
  std::vector<float> samples(kRate);
  for (int i = 0; i < kRate; ++i) {
    const float t = float(i) / float(kRate);
    const float thump = 0.5f + 0.5f * std::cos(2 * kPi * 16.0f * t);
    samples[size_t(i)] = 0.35f * thump * thump * (std::sin(2 * kPi * 85.0f * t) + 0.3f * std::sin(2 * kPi * 170.0f * t));
  }
  return engine::AudioClip::Create("Kerb rumble", samples, kRate);
}

// The race's sounds, made once for the run.
struct RaceSounds {
  std::shared_ptr<engine::AudioClip> countdown, start, checkpoint, speedTrap, cheer, crash, skid, rumble, kerb;
  std::vector<std::shared_ptr<engine::AudioClip>> music;
};
RaceSounds MakeSounds() {
  RaceSounds s;
  s.countdown = engine::AudioSynth::CountdownBeep();
  s.start = engine::AudioSynth::StartHorn();
  s.checkpoint = engine::AudioSynth::Chime();
  s.speedTrap = engine::AudioSynth::Chime();
  s.cheer = engine::AudioSynth::Cheer();
  s.crash = engine::AudioSynth::Crash();
  s.skid = engine::AudioSynth::Skid();
  s.rumble = Lowered(*Lowered(*s.skid, "Skid, lower"), "Off-road rumble");
  s.kerb = KerbRumble();
  auto tune = engine::AudioSynth::RaceMusicLoop();
  s.music = {tune, Lowered(*tune, "Race tune, lower")};
  return s;
}
// Making the tunes takes a good part of a race's start-up, so they are made
// on a worker thread from the moment the game starts (while the window opens)
// and the first race scene waits for them. Clips are plain samples until a
// sound device takes them, so nothing else is touched off the main thread.
std::shared_future<RaceSounds>& SoundsInTheMaking() {
  static std::shared_future<RaceSounds> sounds;
  return sounds;
}
const RaceSounds& Sounds() {
  PrepareRaceSounds();
  return SoundsInTheMaking().get();
}

void AddSoundManager() {
  GameObject* o = GameObject::Create("SoundManager");
  auto* source = o->AddComponent<engine::AudioSource>();
  source->playOnAwake = false;
  auto* sound = o->AddComponent<game::SoundManager>();
  const RaceSounds& clips = Sounds();
  sound->defaultSounds = {clips.countdown, clips.start, clips.checkpoint, clips.speedTrap};
  sound->additionalGameSounds = {{"Cheer", clips.cheer}, {"Crash", clips.crash}};
  sound->musicStart = game::SoundManager::MusicStart::BeforeCountdown;
  sound->playMode = game::SoundManager::PlayMode::Order;
  sound->backgroundMusic = clips.music;
}

// A particle template for the wheels: kept switched off in the scene, each
// wheel copies it and emits one particle a frame while it skids. A puff is
// born resting on the ground and rises at least as fast as it grows, so it
// never sinks into the road (where the road would cut it off in a line).
GameObject* WheelParticles(engine::Transform* parent, const char* name, engine::Color colour, float size,
                           float lifetime, float rise) {
  GameObject* o = GameObject::Create(name);
  o->transform()->SetParent(parent, false);
  auto* ps = o->AddComponent<engine::ParticleSystem>();
  ps->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
  ps->main.startLifetime = lifetime;
  ps->main.startSpeed = rise;
  ps->main.startSize = size;
  ps->main.startColor = colour;
  ps->main.gravityModifier = -0.02f;
  // A wheel emits at most a particle a frame. Big see-through sprites are
  // what a software renderer pays most for, so puffs are short-lived and few.
  ps->main.maxParticles = 32;
  ps->emission.enabled = false;
  ps->shape.shapeType = engine::ParticleSystemShapeType::Cone;
  ps->shape.angle = 35.0f;
  ps->shape.radius = 0.2f;
  ps->colorOverLifetime.enabled = true;
  ps->colorOverLifetime.end = engine::Color(1, 1, 1, 0);
  ps->sizeOverLifetime.enabled = true;
  ps->sizeOverLifetime.start = 0.5f;
  ps->sizeOverLifetime.end = 1.8f;
  o->SetActive(false);
  return o;
}

// The track's surfaces: the road smokes and takes marks when tyres slide;
// the ground off it throws dust whenever a car runs fast on it, counts as
// leaving the track, and keeps marks only where it is loose (sand, dirt).
void AddSurfaces(const TrackDefinition& track) {
  GameObject* o = GameObject::Create("SurfaceManager");
  auto* surfaces = o->AddComponent<game::SurfaceManager>();
  GameObject* smoke = WheelParticles(o->transform(), "TyreSmoke", engine::Color(0.90f, 0.90f, 0.92f, 0.75f), 1.4f,
                                     1.0f, 1.2f);
  // Dust is the colour of the dry ground, lighter than the ground it rises
  // from so that it shows against it (torn turf throws up earth). It rides
  // with the wheel: left in the air where it rose, a fast car would leave it
  // behind the chase camera before it had grown enough to be seen.
  const engine::Color earth = track.offroadSurface == "Grass" ? engine::Color(0.66f, 0.56f, 0.40f)
                                                                : engine::Color::Lerp(track.look.runoff, engine::Color::white, 0.35f);
  GameObject* dust = WheelParticles(o->transform(), "Dust", engine::Color(earth.r, earth.g, earth.b, 0.85f), 1.2f,
                                    0.6f, 2.2f);
  dust->GetComponent<engine::ParticleSystem>()->main.simulationSpace = engine::ParticleSystemSimulationSpace::Local;
  GameObject* puffs = WheelParticles(o->transform(), "KerbPuffs", engine::Color(0.62f, 0.62f, 0.64f, 0.6f), 0.7f,
                                     0.6f, 0.6f);
  const RaceSounds& clips = Sounds();
  const bool grass = track.offroadSurface == "Grass";

  game::PhysicMaterialSurface road;
  road.surfaceName = track.roadSurface;
  road.surfaceType = game::SurfaceType::OnRoad;
  road.physicMaterial = std::make_shared<engine::PhysicMaterial>(track.roadSurface);
  road.skidParticle = smoke;
  road.skidSound = clips.skid;
  road.allowSkidmark = true;
  game::PhysicMaterialSurface offroad;
  offroad.surfaceName = track.offroadSurface;
  offroad.surfaceType = game::SurfaceType::OffRoad;
  offroad.physicMaterial = std::make_shared<engine::PhysicMaterial>(track.offroadSurface);
  offroad.skidParticle = dust;
  offroad.skidSound = clips.rumble;
  offroad.allowSkidmark = !grass;
  offroad.isPenaltySurface = true;
  // The kerbs in the bends: road for the tyres (small grey puffs and marks
  // only when they slide), with a rumble of their own.
  game::PhysicMaterialSurface kerb;
  kerb.surfaceName = kKerbMaterialName;
  kerb.surfaceType = game::SurfaceType::OnRoad;
  kerb.physicMaterial = std::make_shared<engine::PhysicMaterial>(kKerbMaterialName);
  kerb.skidParticle = puffs;
  kerb.skidSound = clips.kerb;
  kerb.allowSkidmark = true;
  // The docks' ford: every wheel throws spray while the car runs through it
  // fast, with the off-road rumble for its sound; water keeps no marks.
  GameObject* spray = WheelParticles(o->transform(), "Splash", engine::Color(0.85f, 0.92f, 1.0f, 0.7f), 1.0f, 0.5f,
                                     2.6f);
  game::PhysicMaterialSurface water;
  water.surfaceName = kWaterMaterialName;
  water.surfaceType = game::SurfaceType::OffRoad;
  water.physicMaterial = std::make_shared<engine::PhysicMaterial>(kWaterMaterialName);
  water.skidParticle = spray;
  water.skidSound = clips.rumble;
  water.allowSkidmark = false;
  surfaces->physicMaterialSurface = {road, offroad, kerb, water};
  // The ground beyond the verges is the same off-road surface, painted as
  // the terrain's one layer.
  game::TerrainSurface land;
  static_cast<game::SurfaceBehaviour&>(land) = offroad;
  land.texture = track.offroadSurface;
  surfaces->terrainSurfaceTypes = {land};
}

// Checkpoints get their kind and bonus from the track file, in lap order.
void MarkCheckpoints(const TrackDefinition& track, const TrackObjects& objects) {
  engine::Transform* parent = objects.checkpointContainer->transform();
  parent->gameObject()->AddComponent<game::CheckpointContainer>();
  for (int i = 0; i < parent->childCount() && i < int(track.checkpoints.size()); ++i) {
    const TrackCheckpoint& c = track.checkpoints[size_t(i)];
    auto* checkpoint = parent->GetChild(i)->gameObject()->AddComponent<game::Checkpoint>();
    checkpoint->checkpointType = c.kind == TrackCheckpoint::Kind::TimeCheckpoint
                                     ? game::Checkpoint::CheckpointType::TimeCheckpoint
                                     : game::Checkpoint::CheckpointType::Speedtrap;
    checkpoint->timeToAdd = c.timeToAdd;
  }
}

}  // namespace

void PrepareRaceSounds() {
  std::shared_future<RaceSounds>& sounds = SoundsInTheMaking();
  if (!sounds.valid()) sounds = std::async(std::launch::async, MakeSounds).share();
}

std::vector<game::RaceRewards> RaceRewardsFor(const TrackDefinition& track) {
  // Later tracks pay more; the podium only.
  const float scale = 1.0f + 0.25f * float(std::max(0, track.order - 1));
  std::vector<game::RaceRewards> rewards;
  for (int coins : {3000, 2000, 1000}) rewards.push_back({int(std::lround(coins * scale)), "", ""});
  return rewards;
}

void BuildRaceScene(const TrackDefinition& track, engine::Scene&) {
  // The track and its race triggers.
  const TrackObjects objects = BuildTrack(track);
  BuildWetSurfaces(track, objects);
  MarkCheckpoints(track, objects);
  AddNitroPickups(track, objects);
  BuildTrackProps(SharedTrackLayout(track), objects.root, Sounds().cheer);
  // Laps are counted at the finish line by each racer's statistics, which
  // finish the race after the last one. (A finish trigger that ends the
  // player's race outright, RaceFinishController, belongs on a point-to-point
  // track's end; on a lap's line it would end the race before the lap is
  // timed.)

  // The race manager, with the player's stored choices loaded on creation.
  GameObject* raceObject = GameObject::Create("RaceManager");
  auto* race = raceObject->AddComponent<game::RaceManager>();
  race->loadRacePreferences = true;
  race->totalLaps = track.laps;
  race->totalRacers = track.opponents + 1;
  race->pathContainer = objects.pathContainer;
  race->spawnpointContainer = objects.spawnpointContainer;
  race->checkpointContainer = objects.checkpointContainer;
  race->timeTrialStartPoint = objects.timeTrialStartPoint;
  race->playerCar = engine::Resources::Load(std::string(kVehicleFolder) + kDefaultPlayerVehicle);
  for (const std::string& name : OpponentCarNames())
    if (GameObject* car = engine::Resources::Load(kVehicleFolder + name)) race->opponentCars.push_back(car);
  race->raceRewards = RaceRewardsFor(track);
  AddRacerMarkers(*race);
  // A racer left facing the wrong way (spun round, or thrown off the line) is
  // put back on the track rather than left to find its own way.
  race->forceWrongwayRespawn = true;
  raceObject->AddComponent<game::DataLoader>();
  raceObject->AddComponent<game::ReplayManager>();

  GameObject::Create("RankManager")->AddComponent<game::RankManager>();
  AddSoundManager();
  AddSurfaces(track);
  // The names the player's input reads, and the pauses the race makes itself.
  GameObject* input = GameObject::Create("InputManager");
  input->AddComponent<game::InputManager>();
  input->AddComponent<game::AutoPause>();
  input->AddComponent<game::PadRumble>()->kerbSurface = kKerbMaterialName;

  // Places of the race HUD and the camera manager, with the trackside
  // camera points the cinematic camera cuts between.
  AddLightSwitch(BuildRaceHud());
  AddRaceCameras(objects);
  BuildTouchControls();

  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->SetEulerAngles({50, -30, 0});
  sun->AddComponent<engine::Light>()->intensity = 1.1f;

  // Every tyre mark of the race in one mesh.
  auto* skidmarks = GameObject::Create("Skidmarks")->AddComponent<game::Skidmark>();
  skidmarks->skidmarksMaterial = engine::Material::Create("Unlit/VertexAlpha", engine::Color(1, 1, 1, 0.85f));
}

}  // namespace content
