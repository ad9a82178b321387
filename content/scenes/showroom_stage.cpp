// A plain showroom stage: a floor, a sun, a camera looking at the turntable's
// centre and one block car in each showroom car's colour.
#include "content/scenes/showroom_stage.h"

#include <memory>

#include "content/vehicles/vehicle_catalog.h"
#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"

namespace content {
namespace {

using namespace engine;

void Block(Transform* parent, const char* name, std::shared_ptr<Material> material, Vector3 at, Vector3 size) {
  GameObject* o = GameObject::Create(name);
  o->transform()->SetParent(parent, false);
  o->transform()->SetLocalPosition(at);
  o->transform()->SetLocalScale(size);
  o->AddComponent<MeshFilter>()->sharedMesh = Primitives::Cube();
  o->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
}

Color PaintOf(const std::string& name) {
  for (const VehicleDefinition& v : Vehicles())
    if (v.name == name) return v.paint;
  return Color(0.8f, 0.8f, 0.82f);
}

}  // namespace

ShowroomStage BuildShowroomStage(Scene&, const std::vector<std::string>& carNames, GameObject* dragSurfaceParent) {
  RenderSettings::ambientLight = Color(0.38f, 0.40f, 0.46f);
  ShowroomStage stage;

  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->SetRotation(Quaternion::Euler(50.0f, -30.0f, 0.0f));
  sun->AddComponent<Light>()->intensity = 1.05f;

  auto floor = Material::Create("Standard", Color(0.22f, 0.23f, 0.26f));
  GameObject* ground = GameObject::Create("Floor");
  ground->AddComponent<MeshFilter>()->sharedMesh = Primitives::Plane(40.0f, 4);
  ground->AddComponent<MeshRenderer>()->SetSharedMaterial(floor);
  Block(ground->transform(), "Turntable", Material::Create("Standard", Color(0.34f, 0.35f, 0.39f)), {0, 0.05f, 0},
        {7.0f, 0.1f, 7.0f});

  GameObject* pivot = GameObject::Create("GaragePivot");
  GameObject* camera = GameObject::Create("GarageCamera");
  camera->tag = "MainCamera";
  camera->transform()->SetParent(pivot->transform(), false);
  camera->transform()->SetPosition({4.6f, 2.4f, -6.2f});
  camera->transform()->LookAt(Vector3(0.9f, 0.5f, 0.0f));
  auto* cam = camera->AddComponent<Camera>();
  cam->fieldOfView = 50.0f;
  cam->cullingMask = ~LayerMask::GetMask({"UI"});
  stage.camera = camera;

  auto glass = Material::Create("Standard", Color(0.08f, 0.09f, 0.12f));
  auto tyre = Material::Create("Standard", Color(0.05f, 0.05f, 0.06f));
  for (const std::string& name : carNames) {
    GameObject* car = GameObject::Create("Showroom" + name);
    Transform* t = car->transform();
    t->SetRotation(Quaternion::Euler(0.0f, -25.0f, 0.0f));
    auto paint = Material::Create("Standard/Specular", PaintOf(name));
    Block(t, "Body", paint, {0, 0.55f, 0}, {1.9f, 0.6f, 4.3f});
    Block(t, "Cabin", glass, {0, 1.1f, -0.3f}, {1.6f, 0.5f, 2.0f});
    for (int i = 0; i < 4; ++i)
      Block(t, "Wheel", tyre, {i % 2 ? 0.9f : -0.9f, 0.35f, i < 2 ? 1.4f : -1.4f}, {0.3f, 0.7f, 0.7f});
    car->SetActive(false);
    stage.cars.push_back(car);
  }

  if (dragSurfaceParent) {
    UiFactory::CreatePanel(dragSurfaceParent->transform(), "DragSurface");
  }
  return stage;
}

}  // namespace content
