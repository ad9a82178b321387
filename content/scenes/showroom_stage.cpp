// The garage's showroom stage: a dark studio floor with a ring of wall
// around it, a slowly turning turntable under a pool of light, the showroom
// cars drawn from their race templates (their looks only: no body, no
// controller, no sound, wheels at rest), and the orbit camera with its drag
// surface.
#include "content/scenes/showroom_stage.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "content/tracks/mesh_builder.h"
#include "content/vehicles/lamp_glow.h"
#include "content/vehicles/vehicle_catalog.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/log.h"
#include "engine/core/mathf.h"
#include "engine/core/matrix4x4.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "src/cameras/reflection.h"
#include "src/menus/garage_orbit.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Mathf;
using engine::Vector3;

// The stage's measures, metres.
constexpr float kTurntableRadius = 3.3f;
constexpr float kTurntableHeight = 0.16f;
constexpr float kWallRadius = 19.0f;  // beyond the camera's farthest orbit (15 m)
constexpr float kWallHeight = 9.0f;
// The camera orbits a point a little above the car's middle, so the car sits
// low in the picture with the wall's light strip behind it.
constexpr float kPivotHeight = 1.0f;
// A narrow lens: the car fills about two fifths of the width at 13 m.
constexpr float kFieldOfView = 24.0f;
// The cars stand turned to show the front three-quarter to the camera.
constexpr float kCarYaw = 145.0f;
// The floor mirrors the stage; reflective surfaces live on the water layer,
// which no reflection draws.
constexpr int kWaterLayer = 4;

// The turntable's slow turn.
class Turntable final : public engine::Behaviour {
 public:
  float degreesPerSecond = 6.0f;

 protected:
  void Update() override {
    transform()->Rotate(Vector3(0, degreesPerSecond * engine::Time::deltaTime(), 0));
  }
};

GameObject* Part(const char* name, GameObject* parent, const Vector3& at = Vector3::zero) {
  GameObject* o = GameObject::Create(name);
  if (parent) o->transform()->SetParent(parent->transform(), false);
  o->transform()->SetLocalPosition(at);
  return o;
}

void Draw(GameObject* o, std::shared_ptr<engine::Mesh> mesh,
          std::vector<std::shared_ptr<engine::Material>> materials) {
  o->AddComponent<engine::MeshFilter>()->sharedMesh = std::move(mesh);
  o->AddComponent<engine::MeshRenderer>()->sharedMaterials = std::move(materials);
}

// A flat disc on the ground, facing up, `segments` around.
void Disc(MeshBuilder& b, float radius, float y, int segments, int slot) {
  const int centre = b.Vertex({0, y, 0}, Vector3::up, {0.5f, 0.5f});
  for (int i = 0; i <= segments; ++i) {
    const float a = 2 * Mathf::PI * float(i) / float(segments);
    b.Vertex({std::sin(a) * radius, y, std::cos(a) * radius}, Vector3::up,
             {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
  }
  for (int i = 0; i < segments; ++i) b.Triangle(centre, centre + 1 + i, centre + 2 + i, slot);
}

// The studio: floor, the wall ring (a dark skirt, the wall, a glowing strip
// and an orange line), and the turntable's plinth with its orange rim.
void BuildStudio(GameObject* root) {
  {
    MeshBuilder b(1);
    Disc(b, kWallRadius + 1.0f, 0.0f, 48, 0);
    // A polished floor: the car and the turntable stand mirrored in it.
    auto floor = engine::Material::Create("Reflective/Surface", Color(0.16f, 0.17f, 0.20f));
    floor->SetFloat("_ReflectionStrength", 0.3f);
    GameObject* o = Part("Floor", root);
    o->SetLayer(kWaterLayer);
    Draw(o, b.MakeMesh("ShowroomFloor"), {floor});
    o->AddComponent<game::Reflection>()->reflectionQuality = game::Reflection::ReflectionQuality::Medium;
  }
  {
    // Bands of the wall, bottom to top, each its own material slot.
    struct Band {
      float from, to;
    } bands[] = {{0.0f, 0.6f}, {0.6f, 3.2f}, {3.2f, 3.45f}, {3.45f, 3.55f}, {3.55f, kWallHeight}};
    MeshBuilder b(5);
    constexpr int kSegments = 48;
    for (int i = 0; i < kSegments; ++i) {
      const float a0 = 2 * Mathf::PI * float(i) / kSegments,
                  a1 = 2 * Mathf::PI * float(i + 1) / kSegments;
      const Vector3 p0(std::sin(a0) * kWallRadius, 0, std::cos(a0) * kWallRadius);
      const Vector3 p1(std::sin(a1) * kWallRadius, 0, std::cos(a1) * kWallRadius);
      const Vector3 inward = -(p0 + p1).normalized();
      for (int k = 0; k < 5; ++k)
        b.QuadFacing(p0 + Vector3::up * bands[k].from, p0 + Vector3::up * bands[k].to,
                     p1 + Vector3::up * bands[k].to, p1 + Vector3::up * bands[k].from, inward, k);
    }
    Draw(Part("Backdrop", root), b.MakeMesh("ShowroomWall"),
         {engine::Material::Create("Standard", Color(0.07f, 0.08f, 0.10f)),
          engine::Material::Create("Standard", Color(0.24f, 0.26f, 0.31f)),
          engine::Material::Create("Unlit/Color", Color(0.92f, 0.94f, 1.0f)),
          engine::Material::Create("Unlit/Color", Color(1.0f, 0.55f, 0.10f)),
          engine::Material::Create("Standard", Color(0.13f, 0.14f, 0.17f))});
  }
  {
    // A soft pool of light on the floor around the turntable.
    MeshBuilder b(1);
    const float r = kTurntableRadius * 2.2f;
    b.QuadFacing({-r, 0.01f, -r}, {-r, 0.01f, r}, {r, 0.01f, r}, {r, 0.01f, -r}, Vector3::up, 0,
                 {0, 0}, {0, 1}, {1, 1}, {1, 0});
    auto glow = engine::Material::Create("Transparent/Diffuse", Color(1.0f, 0.93f, 0.80f, 0.22f));
    glow->SetMainTexture(engine::Texture2D::SoftDot());
    Draw(Part("LightPool", root), b.MakeMesh("ShowroomLightPool"), {glow});
  }
}

// The turning part: a plinth with an orange rim and a lighter top.
GameObject* BuildTurntable(GameObject* root) {
  GameObject* table = Part("Turntable", root);
  MeshBuilder b(3);
  b.Cylinder({0, 0, 0}, kTurntableRadius + 0.08f, kTurntableHeight - 0.05f, 40, 1);
  b.Cylinder({0, 0, 0}, kTurntableRadius, kTurntableHeight, 40, 0);
  // Spokes of a darker grey on the top, so the turn shows.
  for (int k = 0; k < 6; ++k) {
    const float a = 180.0f * float(k) / 6.0f;
    b.Box({0, kTurntableHeight + 0.004f, 0}, {0.05f, 0.008f, kTurntableRadius * 1.9f},
          engine::Quaternion::Euler(0, a, 0), 2);
  }
  auto top = engine::Material::Create("Standard/Specular", Color(0.42f, 0.44f, 0.48f));
  top->SetFloat("_Glossiness", 0.5f);
  Draw(Part("Plinth", table), b.MakeMesh("Turntable"),
       {top, engine::Material::Create("Unlit/Color", Color(1.0f, 0.55f, 0.10f)),
        engine::Material::Create("Standard", Color(0.30f, 0.31f, 0.35f))});
  table->AddComponent<Turntable>();
  return table;
}

// The lowest point of everything drawn below `root`, in root's frame.
float LowestPoint(const GameObject* root) {
  float lowest = 1e9f;
  const engine::Matrix4x4 toRoot = root->transform()->worldToLocalMatrix();
  for (engine::MeshFilter* f : root->GetComponentsInChildren<engine::MeshFilter>(true)) {
    if (!f->sharedMesh || !f->gameObject()->activeInHierarchy()) continue;
    const engine::Matrix4x4 m = toRoot * f->transform()->localToWorldMatrix();
    for (const Vector3& v : f->sharedMesh->vertices())
      lowest = std::min(lowest, m.MultiplyPoint(v).y);
  }
  return lowest < 1e8f ? lowest : 0.0f;
}

// Copies what `from` draws under `parent`: the object tree with its poses and
// switches, and each mesh with its materials; nothing else (no body, wheel
// colliders, controller, driver, sounds or effects), so the copy stands still
// with its wheels where the template rests them. Lamps that light only while
// driving stay dark.
GameObject* CopyLooks(const GameObject* from, GameObject* parent) {
  GameObject* to = GameObject::Create(from->name);
  if (parent) to->transform()->SetParent(parent->transform(), false);
  const engine::Transform* t = from->transform();
  to->transform()->SetLocalPosition(t->localPosition());
  to->transform()->SetLocalRotation(t->localRotation());
  to->transform()->SetLocalScale(t->localScale());
  const auto* filter = from->GetComponent<engine::MeshFilter>();
  const auto* renderer = from->GetComponent<engine::MeshRenderer>();
  if (filter && renderer && filter->sharedMesh && renderer->enabled() &&
      !from->GetComponent<LampGlow>())
    Draw(to, filter->sharedMesh, renderer->sharedMaterials);
  for (int i = 0; i < t->childCount(); ++i) CopyLooks(t->GetChild(i)->gameObject(), to);
  to->SetActive(from->activeSelf());
  return to;
}

// One showroom model standing on the turntable, hidden.
GameObject* BuildShowCar(const std::string& name, GameObject* table) {
  const GameObject* original = engine::Resources::Load(kVehicleFolder + name);
  GameObject* car = nullptr;
  if (!original) {
    // The showroom keeps its order: an empty stand in the missing car's place.
    engine::Log::Error("The showroom car " + name + " is missing (no \"" + kVehicleFolder + name +
                       "\")");
    car = Part(name.c_str(), table);
  } else {
    car = CopyLooks(original, table);
    car->name = name;
    car->tag = "Untagged";
    car->SetActive(true);
    // On the turntable's top, wheels down.
    car->transform()->SetLocalPosition({0, kTurntableHeight - LowestPoint(car), 0});
  }
  car->transform()->SetLocalRotation(engine::Quaternion::Euler(0, kCarYaw, 0));
  car->SetActive(false);
  return car;
}

// The orbit camera on its pivot, with the pinch zoom it reads.
GameObject* BuildCamera(GameObject* root, GameObject* target) {
  GameObject* pivot = Part("CameraPivot", root, {0, kPivotHeight, 0});
  GameObject* cameraObject = Part("GarageCamera", pivot);
  cameraObject->tag = "MainCamera";
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->fieldOfView = kFieldOfView;
  camera->nearClipPlane = 0.2f;
  camera->farClipPlane = 80.0f;
  camera->clearFlags = engine::CameraClearFlags::SolidColor;
  camera->backgroundColor = Color(0.05f, 0.06f, 0.08f, 1.0f);
  camera->cullingMask = ~engine::LayerMask::GetMask({"UI"});
  cameraObject->AddComponent<engine::AudioListener>();
  auto* pinch = cameraObject->AddComponent<game::PinchZoom>();
  pinch->nGuiCam = camera;
  auto* orbit = cameraObject->AddComponent<game::garageOrbit1>();
  orbit->nGuiCam = camera;
  orbit->target = target;
  orbit->touchZoom = pinch;
  // Screen pixels are small: these turn the car about half round for a drag
  // across half the screen, and a flick coasts about as far again.
  orbit->xSpeed = 12.0f;
  orbit->ySpeed = 6.0f;
  orbit->smoothTime = 4.0f;
  // Its first frame starts at the orbit's distance, not at the pivot.
  orbit->distance = 13.0f;
  cameraObject->transform()->SetLocalPosition({0, 0, -orbit->distance});
  return cameraObject;
}

// A clear full-screen surface under the interface's buttons: drags on it
// turn the camera.
void BuildDragSurface(engine::GameObject* parent, GameObject* camera) {
  engine::Image* surface =
      engine::UiFactory::CreateImage(parent->transform(), "DragSurface", {0, 0}, Color::clear);
  engine::RectTransform* rect = surface->rectTransform();
  rect->SetAnchors({0, 0}, {1, 1});
  rect->sizeDelta = {0, 0};
  rect->anchoredPosition = {0, 0};
  surface->transform()->SetAsFirstSibling();
  surface->gameObject()->AddComponent<game::UI_Drag1>()->Cam =
      camera->GetComponent<game::garageOrbit1>();
}

}  // namespace

ShowroomStage BuildShowroomStage(engine::Scene&, const std::vector<std::string>& carNames,
                                 engine::GameObject* dragSurfaceParent) {
  // A studio of its own: a race leaves its sky, fog and ambient light set.
  engine::RenderSettings::Reset();
  engine::RenderSettings::ambientLight = Color(0.40f, 0.42f, 0.48f, 1.0f);

  GameObject* root = Part("ShowroomStage", nullptr);
  BuildStudio(root);
  GameObject* table = BuildTurntable(root);

  // One warm key light from above and to the side; the ambient keeps the
  // far side of the car readable.
  GameObject* sun = Part("ShowroomLight", root);
  sun->transform()->SetLocalEulerAngles({48, -40, 0});
  auto* light = sun->AddComponent<engine::Light>();
  light->intensity = 1.05f;
  light->color = Color(1.0f, 0.96f, 0.90f, 1.0f);

  ShowroomStage stage;
  for (const std::string& name : carNames) stage.cars.push_back(BuildShowCar(name, table));
  stage.camera = BuildCamera(root, table);
  if (dragSurfaceParent) BuildDragSurface(dragSurfaceParent, stage.camera);
  return stage;
}

}  // namespace content
