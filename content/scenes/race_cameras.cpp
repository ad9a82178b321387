// The race scene's cameras and their settings.
#include "content/scenes/race_cameras.h"

#include <algorithm>
#include <vector>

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
#include "src/cameras/player_camera.h"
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

// A flat square of one metre a side, facing up: the racers' marks, scaled.
const std::shared_ptr<engine::Mesh>& MarkMesh() {
  static const std::shared_ptr<engine::Mesh> mesh = [] {
    MeshBuilder b;
    b.QuadFacing({-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, Vector3::up);
    return b.MakeMesh("MinimapMark");
  }();
  return mesh;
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

void MinimapMarkers::LookForRacers() {
  for (game::Statistics* racer : engine::FindObjectsOfType<game::Statistics>()) {
    GameObject* object = racer->gameObject();
    if (std::any_of(marks_.begin(), marks_.end(), [&](const Mark& m) { return m.racer.get() == object; })) continue;
    // The body: the racer's bulkiest drawn part (not its flat shadow), in its
    // paint (its first material).
    engine::MeshRenderer* body = nullptr;
    float largest = 0.0f;
    engine::Bounds bounds;
    for (auto* r : object->GetComponentsInChildren<engine::MeshRenderer>(true)) {
      auto* filter = r->gameObject()->GetComponent<engine::MeshFilter>();
      if (!filter || !filter->sharedMesh || r->sharedMaterials.empty() || !r->sharedMaterials[0]) continue;
      const Vector3 size = Vector3::Scale(filter->sharedMesh->bounds().size(), r->transform()->lossyScale());
      if (size.x * size.y * size.z > largest) {
        largest = size.x * size.y * size.z;
        body = r;
        bounds = filter->sharedMesh->bounds();
      }
    }
    if (!body) continue;
    GameObject* mark = GameObject::Create(object->name + " mark");
    mark->transform()->SetParent(transform(), false);
    mark->SetLayer(MinimapLayer());
    mark->AddComponent<engine::MeshFilter>()->sharedMesh = MarkMesh();
    // Flat in the paint's colour: lit, a mark seen from straight above in
    // the minimap's fog comes out all but black.
    mark->AddComponent<engine::MeshRenderer>()->sharedMaterials = {
        engine::Material::Create("Unlit/Color", body->sharedMaterials[0]->color())};
    const Vector3 scale = body->transform()->lossyScale();
    mark->transform()->SetLocalScale({bounds.size().x * scale.x, 1.0f, bounds.size().z * scale.z});
    // Over the body's top, where the minimap looks down on it.
    const Vector3 offset(bounds.center.x, bounds.center.y + bounds.extents.y + 0.05f, bounds.center.z);
    marks_.push_back({engine::Ref<GameObject>(object), engine::Ref<engine::Transform>(body->transform()),
                      engine::Ref<GameObject>(mark), offset});
  }
}

void MinimapMarkers::LateUpdate() {
  if (engine::Time::time() >= nextLook_) {
    nextLook_ = engine::Time::time() + lookInterval;
    LookForRacers();
  }
  for (auto m = marks_.begin(); m != marks_.end();) {
    if (!m->racer || !m->body || !m->mark) {
      if (m->mark) engine::Destroy(m->mark.get());
      m = marks_.erase(m);
      continue;
    }
    const bool shown = m->racer->activeInHierarchy();
    if (m->mark->activeSelf() != shown) m->mark->SetActive(shown);
    // Where the body is drawn, turned with it about the upright only.
    const engine::Transform* body = m->body.get();
    const engine::Quaternion turn = body->drawnRotation();
    const Vector3 scale = body->lossyScale();
    const Vector3 at = body->drawnPosition() + turn * Vector3::Scale(m->offset, scale);
    Vector3 ahead = turn * Vector3::forward;
    ahead.y = 0.0f;
    m->mark->transform()->SetPositionAndRotation(
        at, ahead.sqrMagnitude() > 1e-6f ? engine::Quaternion::LookRotation(ahead.normalized(), Vector3::up)
                                         : m->mark->transform()->rotation());
    ++m;
  }
}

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
  player->gameObject()->AddComponent<game::PlayerCamera>()->lookAtHeight = kChaseLookAtHeight;
  player->SetEnabled(false);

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
  // racers' marks; trees, buildings, hills, the shaped ground and the cars
  // themselves would only cost a second drawing of them.
  minimap->cullingMask = engine::LayerMask::GetMask({"Track"}) | (1u << unsigned(MinimapLayer()));
  minimap->backgroundColor = {0.10f, 0.14f, 0.10f, 1.0f};
  minimap->gameObject()->AddComponent<game::MinimapCamera>();
  minimap->SetEnabled(false);
  GameObject::Create("MinimapMarkers")->AddComponent<MinimapMarkers>();

  auto* manager = managerObject->AddComponent<game::CameraManager>();
  manager->startingGridCamera = grid;
  manager->playerCamera = player;
  manager->cinematicCamera = cinematic;
  manager->minimapCamera = minimap;
}

}  // namespace content
