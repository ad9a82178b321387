// Vehicle templates: the car package's body and wheels, the controller, the
// racer's bookkeeping and driver, and a body built from boxes.
#include "content/vehicles/vehicle_template.h"

#include <memory>

#include "content/tracks/mesh_builder.h"
#include "content/vehicles/camera_mounts.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/physic_material.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/text_mesh.h"
#include "packages/kit_car/car_builder.h"
#include "packages/kit_car/kit_car_controller.h"
#include "packages/second_car/car_light.h"
#include "packages/second_car/second_car_controller.h"
#include "src/control/opponent_control.h"
#include "src/control/player_control.h"
#include "src/core/tags_and_layers.h"
#include "src/race/progress_tracker.h"
#include "src/race/statistics.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

enum BodySlot { kPaint = 0, kGlass = 1, kTrim = 2, kHeadLamp = 3, kBodySlots = 4 };

// Turning of the body is damped (per second), so a knock from another car
// does not spin it round; the tyres still turn it as fast as they grip.
constexpr float kAngularDrag = 1.5f;

// Off-road ground: drift scoring pauses there.
const std::vector<std::string> kPenaltySurfaces = {"Grass", "Sand", "Dirt"};

GameObject* Child(GameObject* parent, const char* name, const Vector3& at = Vector3::zero) {
  GameObject* o = GameObject::Create(name);
  o->transform()->SetParent(parent->transform(), false);
  o->transform()->SetLocalPosition(at);
  return o;
}

void Draw(GameObject* o, const std::shared_ptr<engine::Mesh>& mesh,
          std::vector<std::shared_ptr<engine::Material>> materials) {
  o->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
  o->AddComponent<engine::MeshRenderer>()->sharedMaterials = std::move(materials);
}

// A car body from boxes, sized by the collision box: the lower body, the
// cabin with its glass, bumpers, lamps and (for some) a rear wing.
std::shared_ptr<engine::Mesh> BodyMesh(const VehicleDefinition& vehicle) {
  const kitcar::CarSetup& s = vehicle.setup;
  const Vector3 size = s.bodySize;
  const Vector3 c = s.bodyCenter;
  const float bottom = c.y - size.y * 0.5f;
  const float lowerHeight = size.y * 0.8f;
  MeshBuilder b(kBodySlots);
  b.Box({c.x, bottom + lowerHeight * 0.5f, c.z}, {size.x, lowerHeight, size.z}, engine::Quaternion::identity, kPaint);
  const float cabinLength = size.z * 0.48f;
  const float cabinHeight = size.y * 0.65f;
  const Vector3 cabin(c.x, bottom + lowerHeight + cabinHeight * 0.5f, c.z - size.z * 0.06f);
  b.Box(cabin, {size.x * 0.82f, cabinHeight, cabinLength}, engine::Quaternion::identity, kPaint);
  b.Box(cabin + Vector3(0, 0.02f, 0), {size.x * 0.84f, cabinHeight * 0.7f, cabinLength * 0.9f},
        engine::Quaternion::identity, kGlass);
  for (float end : {-1.0f, 1.0f})
    b.Box({c.x, bottom + 0.12f, c.z + end * (size.z * 0.5f + 0.05f)}, {size.x * 0.96f, 0.22f, 0.12f},
          engine::Quaternion::identity, kTrim);
  for (float side : {-1.0f, 1.0f})
    b.Box({side * size.x * 0.34f, bottom + lowerHeight * 0.7f, c.z + size.z * 0.5f + 0.01f},
          {0.32f, 0.12f, 0.04f}, engine::Quaternion::identity, kHeadLamp);
  if (vehicle.spoiler) {
    const float z = c.z - size.z * 0.46f;
    b.Box({c.x, bottom + lowerHeight + 0.28f, z}, {size.x * 0.9f, 0.05f, 0.35f}, engine::Quaternion::identity, kTrim);
    for (float side : {-1.0f, 1.0f})
      b.Box({side * size.x * 0.3f, bottom + lowerHeight + 0.13f, z}, {0.06f, 0.26f, 0.2f},
            engine::Quaternion::identity, kTrim);
  }
  return b.MakeMesh("CarBody");
}

std::shared_ptr<engine::Mesh> TyreMesh(float radius) {
  MeshBuilder b(2);
  b.Wheel(Vector3::zero, radius, 0.24f, 14, 0);
  b.Wheel(Vector3::zero, radius * 0.6f, 0.26f, 10, 1);
  return b.MakeMesh("Tyre");
}

std::shared_ptr<engine::Mesh> LampMesh() {
  MeshBuilder b;
  b.Box(Vector3::zero, {0.36f, 0.12f, 0.05f});
  return b.MakeMesh("Lamp");
}

}  // namespace

GameObject* BuildVehicleTemplate(const VehicleDefinition& vehicle) {
  const kitcar::CarSetup& s = vehicle.setup;
  GameObject* car = kitcar::BuildCar(s, vehicle.name);
  car->tag = vehicle.player ? game::tags::Player : game::tags::Untagged;
  if (engine::Transform* body = car->transform()->Find("Body")) {
    if (vehicle.player) body->gameObject()->tag = game::tags::Playerbody;
    // Bodywork slides off bodywork and barriers rather than catching on them,
    // so a bump in the pack does not spin the car round.
    auto slick = std::make_shared<engine::PhysicMaterial>("Bodywork");
    slick->dynamicFriction = slick->staticFriction = 0.05f;
    slick->frictionCombine = engine::PhysicMaterialCombine::Minimum;
    if (auto* box = body->gameObject()->GetComponent<engine::BoxCollider>()) box->SetSharedMaterial(slick);
  }

  if (auto* rb = car->GetComponent<engine::Rigidbody>()) rb->SetAngularDrag(kAngularDrag);
  // Drawn between physics steps, so that cars move as smoothly as the camera.
  if (auto* rb = car->GetComponent<engine::Rigidbody>()) rb->SetInterpolation(engine::RigidbodyInterpolation::Interpolate);

  const float front = s.bodyCenter.z + s.bodySize.z * 0.5f;
  const float rear = s.bodyCenter.z - s.bodySize.z * 0.5f;
  const float bottom = s.bodyCenter.y - s.bodySize.y * 0.5f;
  const float top = s.bodyCenter.y + s.bodySize.y * 0.5f;

  // Looks: the body and a tyre on each wheel, resting where the wheel sits
  // when the car stands still.
  Draw(Child(car, "Model"), BodyMesh(vehicle),
       {engine::Material::Create("Standard", vehicle.paint),
        engine::Material::Create("Standard", Color(0.12f, 0.16f, 0.22f)),
        engine::Material::Create("Standard", Color(0.06f, 0.06f, 0.06f)),
        engine::Material::Create("Unlit/Color", Color(1.0f, 0.96f, 0.85f))});
  const auto tyre = TyreMesh(s.wheelRadius);
  const auto rubber = engine::Material::Create("Standard", Color(0.08f, 0.08f, 0.08f));
  const auto rim = engine::Material::Create("Standard", Color(0.7f, 0.7f, 0.72f));
  for (const char* wheel : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"})
    if (engine::Transform* w = car->transform()->Find(wheel))
      Draw(Child(w->gameObject(), "Tyre", Vector3::down * (s.suspensionDistance * (1 - s.spring.targetPosition))),
           tyre, {rubber, rim});

  // Camera mount points (the cameras mark them as views).
  GameObject* mounts = Child(car, kCameraMountsName);
  Child(mounts, "Bonnet", {0, top + 0.1f, s.bodyCenter.z + s.bodySize.z * 0.2f});
  Child(mounts, "Bumper", {0, bottom + 0.35f, front + 0.1f});
  Child(mounts, "Cockpit", {-s.bodySize.x * 0.2f, top + 0.15f, s.bodyCenter.z - s.bodySize.z * 0.05f});
  MarkCameraMounts(car, "Cockpit");

  // Dashboard readouts, facing the driver.
  GameObject* dash = Child(car, "Dashboard", {0, top, s.bodyCenter.z + s.bodySize.z * 0.12f});
  for (auto [name, x] : {std::pair{kSpeedTextName, -0.15f}, std::pair{kGearTextName, 0.2f}}) {
    GameObject* text = Child(dash, name, {x, 0, 0});
    auto* mesh = text->AddComponent<engine::TextMesh>();
    mesh->characterSize = 0.02f;
    mesh->fontSize = 40;
    mesh->anchor = engine::TextAnchor::MiddleCenter;
    mesh->alignment = engine::TextAlignment::Center;
    mesh->color = Color(0.4f, 0.9f, 1.0f);
  }

  // Brake lights, shown while braking; the nitro flames' places at the exhausts.
  GameObject* lights = Child(car, kBrakeLightGroupName);
  const auto lamp = LampMesh();
  const auto red = engine::Material::Create("Unlit/Color", Color(1.0f, 0.08f, 0.05f));
  for (auto [name, side] : {std::pair{"BrakeLightLeft", -1.0f}, std::pair{"BrakeLightRight", 1.0f}}) {
    GameObject* l = Child(lights, name, {side * s.bodySize.x * 0.34f, bottom + s.bodySize.y * 0.55f, rear - 0.02f});
    Draw(l, lamp, {red});
    if (vehicle.drive == DrivePackage::SecondCar) l->AddComponent<secondcar::CarLight>()->kind = secondcar::CarLight::Kind::Brake;
  }
  // The kit car shows and hides the group; the second car lights its lamps.
  if (vehicle.drive == DrivePackage::KitCar) lights->SetActive(false);
  GameObject* nitro = Child(car, kNitroGroupName);
  Child(nitro, "NitroLeft", {-0.35f, bottom + 0.1f, rear - 0.1f});
  Child(nitro, "NitroRight", {0.35f, bottom + 0.1f, rear - 0.1f});

  // The controller.
  if (vehicle.drive == DrivePackage::KitCar) {
    auto* c = car->AddComponent<kitcar::KitCarController>();
    c->setup = s;
    c->speedUnit = kitcar::KitCarController::SpeedUnit::KPH;
    c->topSpeed = s.topSpeed * c->UnitFactor();
    c->brakeLightGroup = lights;
    c->penaltySurfaceMaterials = kPenaltySurfaces;
  } else {
    auto* c = car->AddComponent<secondcar::SecondCarController>();
    c->setup = s;
    c->maxSpeed = s.topSpeed * secondcar::SecondCarSettings::UnitFactor();
  }

  // The racer.
  car->AddComponent<game::Statistics>()->racerDetails.vehicleName = vehicle.name;
  car->AddComponent<game::ProgressTracker>();
  // The computer driver: the opponents' own, and on the player's car one that
  // waits switched off until the race hands the car to the computer.
  auto* driver = car->AddComponent<game::OpponentControl>();
  // Level with the middle of the body, so the rays meet other cars' bodies.
  driver->sensorHeight = s.bodyCenter.y;
  if (vehicle.player) driver->SetEnabled(false);
  // The player's input. Desktop until the on-screen controls exist: the
  // mobile path reads touch buttons a desktop race does not have.
  if (vehicle.player) car->AddComponent<game::PlayerControl>()->inputType = game::PlayerControl::InputTypes::Desktop;
  return car;
}

}  // namespace content
