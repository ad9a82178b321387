// The race scene's cameras and their settings.
#include "content/scenes/race_cameras.h"

#include <algorithm>
#include <vector>

#include "content/scenes/race_markers.h"
#include "content/tracks/mesh_builder.h"
#include "content/tracks/track_builder.h"
#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "src/cameras/camera_manager.h"
#include "src/cameras/cinematic_camera.h"
#include "src/cameras/minimap_camera.h"
#include "src/cameras/orbit_around_camera.h"
#include "src/cameras/player_camera.h"
#include "src/cameras/results_orbit.h"
#include "src/race_ui/minimap_follow_target.h"
#include "src/race/statistics.h"

namespace content {
namespace {

using engine::Camera;
using engine::GameObject;
using engine::Vector3;

// Lenses. A racing chase view wants a little more than a plain 60 degrees
// of height so that the road ahead fills the picture at speed; the near
// plane sits close enough for the cockpit views, the far plane past the far
// side of our largest track.
constexpr float kChaseFieldOfView = 62.0f;
constexpr float kGridFieldOfView = 50.0f;
constexpr float kNearPlane = 0.3f;
constexpr float kFarPlane = 1500.0f;
// Above the car's origin (the ground under it), metres.
constexpr float kChaseLookAtHeight = 2.0f;
// How much of the track the minimap shows: half its height, metres.
constexpr float kMinimapHalfSize = 90.0f;
// The minimap camera's height over the world's zero and how far ahead of the
// car the map's centre sits, metres, so more of the road to come shows than
// of the road behind.
constexpr float kMinimapHeight = 150.0f;
constexpr float kMinimapLookAhead = 30.0f;

Camera* MakeCamera(const char* name, float fieldOfView) {
  GameObject* o = GameObject::Create(name);
  auto* camera = o->AddComponent<Camera>();
  camera->fieldOfView = fieldOfView;
  camera->nearClipPlane = kNearPlane;
  camera->farClipPlane = kFarPlane;
  camera->clearFlags = engine::CameraClearFlags::Skybox;
  // What only the minimap shows stays out of the race's views.
  camera->cullingMask = engine::LayerMask::kAllLayers & ~(1u << unsigned(MinimapLayer()));
  return camera;
}

// The grid seen from the front: ahead of the pole slot, raised, looking back
// over the cars to the middle of the grid.
void PlaceGridCamera(Camera& camera, const TrackObjects& objects) {
  std::vector<engine::Transform*> slots;
  if (objects.spawnpointContainer)
    for (int i = 0; i < objects.spawnpointContainer->transform()->childCount(); ++i)
      slots.push_back(objects.spawnpointContainer->transform()->GetChild(i));
  if (slots.empty()) return;
  Vector3 middle;
  for (engine::Transform* s : slots) middle += s->position();
  middle = middle / float(slots.size());
  const engine::Transform* pole = slots.front();
  Vector3 ahead = pole->forward();
  ahead.y = 0.0f;
  ahead = ahead.sqrMagnitude() > 0.0f ? ahead.normalized() : Vector3::forward;
  const Vector3 side = Vector3::Cross(Vector3::up, ahead);
  const float gridLength = std::max(8.0f, (pole->position() - middle).magnitude() * 2.0f);
  const Vector3 eye = pole->position() + ahead * (5.0f + gridLength * 0.2f) + side * 2.0f + Vector3::up * 2.8f;
  camera.transform()->SetPosition(eye);
  camera.transform()->LookAt(middle + Vector3::up * 0.3f);
}

}  // namespace

void AddRaceCameras(const TrackObjects& objects) {
  GameObject* managerObject = GameObject::Create("CameraManager");
  if (objects.cameraPointContainer)
    objects.cameraPointContainer->transform()->SetParent(managerObject->transform(), true);

  Camera* grid = MakeCamera("StartingGridCamera", kGridFieldOfView);
  PlaceGridCamera(*grid, objects);

  Camera* player = MakeCamera("PlayerCamera", kChaseFieldOfView);
  player->gameObject()->tag = "MainCamera";
  // The chase view looks at a point a little under its own height, so that
  // it looks along the road rather than down at the car: the road runs into
  // the picture and the car sits in its lower third.
  auto* chase = player->gameObject()->AddComponent<game::PlayerCamera>();
  chase->lookAtHeight = kChaseLookAtHeight;
  player->SetEnabled(false);
  // Behind the results the same camera circles the player's car (so its
  // mirror pictures and the boost's blur stay the ones it has).
  auto* orbit = player->gameObject()->AddComponent<game::OrbitAroundCamera>();
  orbit->SetEnabled(false);
  auto* results = player->gameObject()->AddComponent<game::ResultsOrbit>();
  results->orbit = orbit;
  results->chase = chase;

  Camera* cinematic = MakeCamera("CinematicCamera", 60.0f);
  auto* cut = cinematic->gameObject()->AddComponent<game::CinematicCamera>();
  if (objects.cameraPointContainer) cut->CameraPositionsParent = objects.cameraPointContainer->transform();
  cinematic->SetEnabled(false);

  // The minimap looks straight down over everything, drawn over the race
  // view in its own corner; shown only while racing.
  Camera* minimap = MakeCamera("MinimapCamera", 60.0f);
  minimap->orthographic = true;
  minimap->orthographicSize = kMinimapHalfSize;
  minimap->nearClipPlane = 1.0f;
  minimap->farClipPlane = 400.0f;
  minimap->depth = 1.0f;
  minimap->clearFlags = engine::CameraClearFlags::SolidColor;
  // The road with its verges, barriers and paint, a flat ground and the
  // racers' marks (each racer's pointer); trees, buildings, hills, the shaped ground and the cars
  // themselves would only cost a second drawing of them.
  minimap->cullingMask = engine::LayerMask::GetMask({"Track"}) | (1u << unsigned(MinimapLayer()));
  minimap->backgroundColor = {0.10f, 0.14f, 0.10f, 1.0f};
  minimap->gameObject()->AddComponent<game::MinimapCamera>();
  // Over the player, turned with the car so that it always points up, the
  // map's centre ahead of it; high over the highest of our tracks.
  minimap->transform()->SetEulerAngles({90.0f, 0.0f, 0.0f});
  auto* follow = minimap->gameObject()->AddComponent<game::MinimapFollowTarget>();
  follow->height = kMinimapHeight;
  follow->followPosition = true;
  follow->followRotation = true;
  follow->lookAhead = kMinimapLookAhead;
  minimap->SetEnabled(false);

  auto* manager = managerObject->AddComponent<game::CameraManager>();
  manager->startingGridCamera = grid;
  manager->playerCamera = player;
  manager->cinematicCamera = cinematic;
  manager->minimapCamera = minimap;
  AddRaceScreenEffects(*player->gameObject());
}

}  // namespace content
