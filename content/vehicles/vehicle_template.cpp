// Vehicle templates: the car package's body and wheels, the controller, the
// racer's bookkeeping and driver, and a body built from boxes.
#include "content/vehicles/vehicle_template.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "content/tracks/mesh_builder.h"
#include "content/vehicles/boost_flames.h"
#include "content/vehicles/camera_mounts.h"
#include "content/vehicles/car_driver.h"
#include "content/vehicles/head_lights.h"
#include "content/vehicles/lamp_glow.h"
#include "content/vehicles/water_spray.h"
#include "content/vehicles/wheel_model.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/mathf.h"
#include "engine/core/transform.h"
#include "engine/physics/physic_material.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/render/texture.h"
#include "packages/kit_car/car_builder.h"
#include "packages/kit_car/kit_car_controller.h"
#include "packages/second_car/car_light.h"
#include "packages/second_car/second_car_controller.h"
#include "src/control/opponent_control.h"
#include "src/control/player_control.h"
#include "src/core/tags_and_layers.h"
#include "src/race_ui/waypoint_arrow.h"
#include "src/race/progress_tracker.h"
#include "src/race/statistics.h"
#include "src/vehicles/wheels.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Mathf;
using engine::Vector3;

enum BodySlot { kPaint = 0, kGlass = 1, kTrim = 2, kHeadLamp = 3, kTailLamp = 4, kBodySlots = 5 };

// Turning of the body is damped (per second), so a knock from another car
// does not spin it round; the tyres still turn it as fast as they grip.
constexpr float kAngularDrag = 1.5f;

// Off-road ground: drift scoring pauses there.
const std::vector<std::string> kPenaltySurfaces = {"Grass", "Sand", "Dirt"};

// The body's outline, as fractions: `t` runs from the tail (-1) to the
// nose (1); heights are fractions of the collision box's height above its
// bottom, widths of its half width.
struct BodyProfile {
  float noseWidth = 0.80f, tailWidth = 0.86f;  // plan: how much the ends narrow
  float bonnet = 0.78f, deck = 0.92f;          // side: belt line at the nose and tail
  float cabinFrom = -0.62f, cabinTo = 0.22f;   // the glass house's foot, tail to nose
  float roofFrom = -0.36f, roofTo = -0.02f;    // its flat roof
  float roof = 1.55f;                          // roof height
};

BodyProfile ProfileFor(BodyStyle style) {
  BodyProfile p;
  switch (style) {
    case BodyStyle::Hatch:
      p.cabinFrom = -0.9f, p.cabinTo = 0.3f, p.roofFrom = -0.72f, p.roofTo = 0.02f, p.roof = 1.62f;
      p.deck = 0.95f;
      break;
    case BodyStyle::Muscle:
      p.bonnet = 0.9f, p.deck = 0.95f, p.noseWidth = 0.9f, p.tailWidth = 0.92f;
      p.cabinFrom = -0.55f, p.cabinTo = 0.05f, p.roofFrom = -0.38f, p.roofTo = -0.12f, p.roof = 1.5f;
      break;
    case BodyStyle::Rally:
      p.cabinFrom = -0.82f, p.cabinTo = 0.28f, p.roofFrom = -0.66f, p.roofTo = 0.0f, p.roof = 1.68f;
      p.bonnet = 0.82f;
      break;
    case BodyStyle::Coupe:
      break;
  }
  return p;
}

// A car body lofted along its length: a lower body from the plan outline and
// the side profile, and a glass house on it with a painted roof; bumpers,
// lamps and (for some) a rear wing.
std::shared_ptr<engine::Mesh> BodyMesh(const VehicleDefinition& vehicle) {
  const kitcar::CarSetup& s = vehicle.setup;
  const Vector3 size = s.bodySize;
  const Vector3 c = s.bodyCenter;
  const BodyProfile p = ProfileFor(vehicle.body);
  const float bottom = c.y - size.y * 0.5f + 0.08f;
  const float halfLength = size.z * 0.5f, halfWidth = size.x * 0.5f;
  auto z = [&](float t) { return c.z + t * halfLength; };
  // Plan: full width through the middle, rounding in at both ends.
  auto width = [&](float t) {
    const float end = t > 0 ? p.noseWidth : p.tailWidth;
    const float k = std::pow(std::abs(t), 5.0f);
    return halfWidth * (1.0f - (1.0f - end) * k);
  };
  // Side: the belt line falls towards the nose, the bottom rises at the ends.
  auto belt = [&](float t) {
    const float f = t > 0 ? Mathf::Lerp(1.0f, p.bonnet, Mathf::SmoothStep(0, 1, t)) : Mathf::Lerp(1.0f, p.deck, -t);
    return bottom + (size.y * 0.92f - 0.08f) * f;
  };
  auto floor = [&](float t) { return bottom + 0.1f * std::max(0.0f, std::abs(t) - 0.75f) / 0.25f; };

  MeshBuilder b(kBodySlots);
  constexpr int kStations = 14;
  auto station = [&](int i) { return -1.0f + 2.0f * float(i) / float(kStations); };
  // The lower body: each station's section runs up the left side, over the
  // shoulder and down the right side.
  auto section = [&](float t) {
    const float w = width(t), top = belt(t), foot = floor(t);
    return std::array<Vector3, 6>{Vector3(-w, foot, z(t)), Vector3(-w, top - 0.14f, z(t)),
                                  Vector3(-w * 0.86f, top, z(t)), Vector3(w * 0.86f, top, z(t)),
                                  Vector3(w, top - 0.14f, z(t)), Vector3(w, foot, z(t))};
  };
  for (int i = 0; i < kStations; ++i) {
    const auto a = section(station(i)), n = section(station(i + 1));
    for (size_t k = 0; k + 1 < a.size(); ++k) {
      Vector3 out = (a[k] + a[k + 1]) * 0.5f - Vector3(0, (bottom + belt(0)) * 0.5f, a[k].z);
      out.z = 0;
      b.QuadFacing(a[k], n[k], n[k + 1], a[k + 1], out, kPaint);
    }
  }
  for (float end : {-1.0f, 1.0f}) {
    const auto a = section(end);
    const Vector3 facing(0, 0, end);
    b.QuadFacing(a[0], a[1], a[4], a[5], facing, kPaint);
    b.QuadFacing(a[1], a[2], a[3], a[4], facing, kPaint);
  }
  // The glass house: four stations (foot at the tail, roof, roof, foot at
  // the nose); sides and windows glass, the roof painted.
  const float ts[4] = {p.cabinFrom, p.roofFrom, p.roofTo, p.cabinTo};
  const float roofY = bottom + size.y * p.roof;
  auto house = [&](int i) {
    const float t = ts[i];
    const float foot = belt(t) - 0.01f;
    const float top = (i == 1 || i == 2) ? roofY : foot + 0.02f;
    const float w = width(t) * 0.84f, wt = width(t) * 0.66f;
    return std::array<Vector3, 4>{Vector3(-w, foot, z(t)), Vector3(-wt, top, z(t)), Vector3(wt, top, z(t)),
                                  Vector3(w, foot, z(t))};
  };
  for (int i = 0; i < 3; ++i) {
    const auto a = house(i), n = house(i + 1);
    b.QuadFacing(a[0], n[0], n[1], a[1], Vector3::left + Vector3::up * 0.3f, kGlass);
    b.QuadFacing(a[3], n[3], n[2], a[2], Vector3::right + Vector3::up * 0.3f, kGlass);
    const Vector3 ahead = i == 0 ? Vector3::back : i == 2 ? Vector3::forward : Vector3::zero;
    b.QuadFacing(a[1], n[1], n[2], a[2], Vector3::up + ahead * 1.5f, i == 1 ? kPaint : kGlass);
  }
  // Black pillars between the windscreen and the side glass.
  for (float side : {-1.0f, 1.0f}) {
    const auto a = house(2), n = house(3);
    const int k = side < 0 ? 1 : 2, f = side < 0 ? 0 : 3;
    const Vector3 top = a[size_t(k)], foot = n[size_t(f)];
    const Vector3 mid = (top + foot) * 0.5f + Vector3(side * 0.01f, 0.01f, 0);
    const Vector3 along = foot - top;
    b.Box(mid, {0.07f, 0.07f, along.magnitude()},
          engine::Quaternion::LookRotation(along, Vector3::up), kTrim);
  }
  // Bumpers, lamps, and a black grille.
  for (float end : {-1.0f, 1.0f})
    b.Box({c.x, floor(end) + 0.1f, z(end) + end * 0.04f}, {width(end) * 2.0f, 0.2f, 0.12f},
          engine::Quaternion::identity, kTrim);
  const float lampY = belt(1.0f) - 0.12f;
  for (float side : {-1.0f, 1.0f}) {
    b.Box({side * width(1.0f) * 0.62f, lampY, z(1.0f) + 0.015f}, {width(1.0f) * 0.5f, 0.11f, 0.04f},
          engine::Quaternion::identity, kHeadLamp);
    b.Box({side * width(-1.0f) * 0.64f, belt(-1.0f) - 0.13f, z(-1.0f) - 0.015f}, {width(-1.0f) * 0.46f, 0.12f, 0.04f},
          engine::Quaternion::identity, kTailLamp);
  }
  b.Box({0, lampY - 0.02f, z(1.0f) + 0.012f}, {width(1.0f) * 0.6f, 0.1f, 0.04f}, engine::Quaternion::identity, kTrim);
  if (vehicle.spoiler) {
    const float wz = z(-0.9f);
    b.Box({c.x, belt(-0.9f) + 0.22f, wz}, {size.x * 0.92f, 0.05f, 0.34f}, engine::Quaternion::identity, kTrim);
    for (float side : {-1.0f, 1.0f})
      b.Box({side * size.x * 0.32f, belt(-0.9f) + 0.1f, wz}, {0.06f, 0.22f, 0.18f},
            engine::Quaternion::identity, kTrim);
  }
  if (vehicle.body == BodyStyle::Rally)
    for (float side : {-1.0f, 1.0f})
      b.Box({side * width(-0.2f) * 0.5f, roofY + 0.05f, z((p.roofFrom + p.roofTo) * 0.5f)},
            {0.05f, 0.06f, (p.roofTo - p.roofFrom) * halfLength * 0.9f}, engine::Quaternion::identity, kTrim);
  return b.MakeMesh("CarBody");
}

// The cabin inside the glass house of BodyMesh, for the driver's place.
CabinPlace CabinFor(const VehicleDefinition& vehicle) {
  const kitcar::CarSetup& s = vehicle.setup;
  const BodyProfile p = ProfileFor(vehicle.body);
  const float bottom = s.bodyCenter.y - s.bodySize.y * 0.5f + 0.08f;
  const float halfLength = s.bodySize.z * 0.5f, halfWidth = s.bodySize.x * 0.5f;
  auto z = [&](float t) { return s.bodyCenter.z + t * halfLength; };
  auto width = [&](float t) {
    return halfWidth * (1.0f - (1.0f - (t > 0 ? p.noseWidth : p.tailWidth)) * std::pow(std::abs(t), 5.0f));
  };
  auto belt = [&](float t) {
    const float f = t > 0 ? Mathf::Lerp(1.0f, p.bonnet, Mathf::SmoothStep(0, 1, t)) : Mathf::Lerp(1.0f, p.deck, -t);
    return bottom + (s.bodySize.y * 0.92f - 0.08f) * f;
  };
  CabinPlace c;
  c.floorY = bottom + 0.02f;
  c.beltY = std::min(belt(p.cabinFrom), belt(p.cabinTo)) - 0.01f;
  c.roofY = bottom + s.bodySize.y * p.roof;
  c.innerHalfWidth = std::min(width(p.cabinFrom), width(p.cabinTo)) * 0.8f;
  c.backZ = z(p.cabinFrom) + 0.05f;
  c.frontZ = z(p.cabinTo) - 0.02f;
  c.roofBackZ = z(p.roofFrom);
  c.roofFrontZ = z(p.roofTo);
  c.driverX = -s.bodySize.x * 0.2f;
  c.underY = bottom - 0.06f;
  c.closeAboveY = bottom + 0.22f;  // up behind the bumpers
  c.noseZ = z(0.9f);
  c.tailZ = z(-0.9f);
  return c;
}

// A wheel: the tyre, a darker recess in it, and five lighter spokes with a
// hub on the outer face, so that its turning shows. `outward` is +1 for a
// wheel on the right, -1 on the left.
std::shared_ptr<engine::Mesh> TyreMesh(float radius, float outward) {
  MeshBuilder b(3);
  const float width = 0.24f;
  b.Wheel(Vector3::zero, radius, width, 16, 0);
  b.Wheel(Vector3::zero, radius * 0.66f, width + 0.01f, 12, 2);
  const float face = outward * (width * 0.5f + 0.012f);
  for (int k = 0; k < 5; ++k) {
    const float a = 2 * Mathf::PI * float(k) / 5.0f;
    const Vector3 dir(0, std::sin(a), std::cos(a));
    b.Box(Vector3(face, 0, 0) + dir * (radius * 0.33f), {0.03f, radius * 0.62f, 0.07f},
          engine::Quaternion::AngleAxis(-a * Mathf::Rad2Deg, Vector3::right), 1);
  }
  b.Wheel(Vector3(face, 0, 0), radius * 0.16f, 0.04f, 8, 1);
  return b.MakeMesh("Tyre");
}

std::shared_ptr<engine::Mesh> LampMesh(float width) {
  MeshBuilder b;
  b.Box(Vector3::zero, {width, 0.13f, 0.05f});
  return b.MakeMesh("Lamp");
}

// A flat square on the ground, for the soft shadow under the car.
std::shared_ptr<engine::Mesh> ShadowMesh() {
  MeshBuilder b;
  b.QuadFacing({-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, Vector3::up, 0,
               {0, 0}, {0, 1}, {1, 1}, {1, 0});
  return b.MakeMesh("Shadow");
}

std::shared_ptr<engine::Material> ShadowMaterial() {
  static const auto material = [] {
    auto m = engine::Material::Create("Transparent/Diffuse", Color(0, 0, 0, 0.6f));
    m->SetMainTexture(engine::Texture2D::SoftDot());
    return m;
  }();
  return material;
}

}  // namespace

GameObject* TemplatePart(GameObject* parent, const char* name, const Vector3& at) {
  GameObject* o = GameObject::Create(name);
  o->transform()->SetParent(parent->transform(), false);
  o->transform()->SetLocalPosition(at);
  return o;
}

void AddWheelEffects(GameObject* wheel, bool withSkidSound) {
  wheel->AddComponent<game::Wheels>();
  if (!withSkidSound) return;
  // One skid sound for each axle's pair would be twice as loud for nothing;
  // the rear wheels, which slide most, carry it.
  auto* source = wheel->AddComponent<engine::AudioSource>();
  source->playOnAwake = false;
  source->loop = true;
  source->volume = 0.0f;
  source->spatialBlend = 1.0f;
  source->minDistance = 3.0f;
}

void DrawPart(GameObject* part, const std::shared_ptr<engine::Mesh>& mesh,
              std::vector<std::shared_ptr<engine::Material>> materials) {
  part->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
  part->AddComponent<engine::MeshRenderer>()->sharedMaterials = std::move(materials);
}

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

  // Looks: the body, a wheel model on each wheel collider (placed at the
  // collider's pose every frame), and a soft shadow under it all.
  DrawPart(TemplatePart(car, "Model"), BodyMesh(vehicle),
       {engine::Material::Create("Standard/Specular", vehicle.paint),
        // Tinted glass, so the driver shows from outside.
        engine::Material::Create("Transparent/Diffuse", Color(0.10f, 0.14f, 0.20f, 0.45f)),
        engine::Material::Create("Standard", Color(0.06f, 0.06f, 0.06f)),
        engine::Material::Create("Unlit/Color", Color(1.0f, 0.97f, 0.86f)),
        engine::Material::Create("Unlit/Color", Color(0.38f, 0.03f, 0.03f))});
  const auto rubber = engine::Material::Create("Standard", Color(0.07f, 0.07f, 0.07f));
  const auto rim = engine::Material::Create("Standard", Color(0.82f, 0.82f, 0.85f));
  const auto recess = engine::Material::Create("Standard", Color(0.22f, 0.22f, 0.24f));
  const auto leftTyre = TyreMesh(s.wheelRadius, -1.0f), rightTyre = TyreMesh(s.wheelRadius, 1.0f);
  const float rest = s.suspensionDistance * (1 - s.spring.targetPosition);
  for (const char* wheel : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"})
    if (engine::Transform* w = car->transform()->Find(wheel)) {
      GameObject* tyre = TemplatePart(w->gameObject(), "Tyre", Vector3::down * rest);
      DrawPart(tyre, wheel[6] == 'L' ? leftTyre : rightTyre, {rubber, rim, recess});
      tyre->AddComponent<WheelModel>()->wheel = w->gameObject()->GetComponent<engine::WheelCollider>();
      AddWheelEffects(w->gameObject(), wheel[5] == 'R');
    }
  {
    const float ground = s.wheelHeight - rest - s.wheelRadius + 0.03f;
    GameObject* shadow = TemplatePart(car, "Shadow", {s.bodyCenter.x, ground, s.bodyCenter.z});
    shadow->transform()->SetLocalScale({s.bodySize.x * 1.35f, 1, s.bodySize.z * 1.2f});
    DrawPart(shadow, ShadowMesh(), {ShadowMaterial()});
  }

  // The driver at the wheel, seen through the glass.
  const Vector3 eyes = AddCarDriver(car, CabinFor(vehicle));

  // Camera mount points (the cameras mark them as views); the first-person
  // one at the driver's eyes.
  GameObject* mounts = TemplatePart(car, kCameraMountsName);
  TemplatePart(mounts, "Bonnet", {0, top + 0.1f, s.bodyCenter.z + s.bodySize.z * 0.2f});
  TemplatePart(mounts, "Bumper", {0, bottom + 0.35f, front + 0.1f});
  TemplatePart(mounts, "Cockpit", eyes)->transform()->SetLocalRotation(engine::Quaternion::Euler(kCockpitPitch, 0, 0));
  MarkCameraMounts(car, "Cockpit");

  // Dashboard readouts, facing the driver.
  GameObject* dash = TemplatePart(car, "Dashboard", {0, top, s.bodyCenter.z + s.bodySize.z * 0.12f});
  for (auto [name, x] : {std::pair{kSpeedTextName, -0.15f}, std::pair{kGearTextName, 0.2f}}) {
    GameObject* text = TemplatePart(dash, name, {x, 0, 0});
    auto* mesh = text->AddComponent<engine::TextMesh>();
    mesh->characterSize = 0.02f;
    mesh->fontSize = 40;
    mesh->anchor = engine::TextAnchor::MiddleCenter;
    mesh->alignment = engine::TextAlignment::Center;
    mesh->color = Color(0.4f, 0.9f, 1.0f);
  }

  // Brake lights, shown while braking; the nitro flames' places at the exhausts.
  GameObject* lights = TemplatePart(car, kBrakeLightGroupName);
  const float tailWidth = s.bodySize.x * 0.5f * ProfileFor(vehicle.body).tailWidth;
  const auto lamp = LampMesh(tailWidth * 0.5f);
  const auto red = engine::Material::Create("Unlit/Color", Color(1.0f, 0.1f, 0.06f));
  const float lampY = s.bodyCenter.y - s.bodySize.y * 0.5f + 0.08f +
                      (s.bodySize.y * 0.92f - 0.08f) * ProfileFor(vehicle.body).deck - 0.13f;
  for (auto [name, side] : {std::pair{"BrakeLightLeft", -1.0f}, std::pair{"BrakeLightRight", 1.0f}}) {
    GameObject* l = TemplatePart(lights, name, {side * tailWidth * 0.64f, lampY, rear - 0.04f});
    DrawPart(l, lamp, {red});
    if (vehicle.drive == DrivePackage::SecondCar) {
      l->AddComponent<secondcar::CarLight>()->kind = secondcar::CarLight::Kind::Brake;
      l->AddComponent<LampGlow>();
    }
  }
  // Headlights over the body's lamps, switched by the race's light switch.
  {
    const BodyProfile p = ProfileFor(vehicle.body);
    const float noseHalf = s.bodySize.x * 0.5f * p.noseWidth;
    const float y = bottom + 0.08f + (s.bodySize.y * 0.92f - 0.08f) * p.bonnet - 0.12f;
    const float ground = s.wheelHeight - rest - s.wheelRadius + 0.03f;
    AddHeadLights(car, {.left = {-noseHalf * 0.62f, y, front + 0.015f}, .right = {noseHalf * 0.62f, y, front + 0.015f},
                        .lampSize = {noseHalf * 0.5f, 0.11f, 0.04f}, .groundY = ground, .frontZ = front});
  }
  // The kit car shows and hides the group; the second car lights its lamps.
  if (vehicle.drive == DrivePackage::KitCar) lights->SetActive(false);
  GameObject* nitro = TemplatePart(car, kNitroGroupName);
  TemplatePart(nitro, "NitroLeft", {-0.35f, bottom + 0.1f, rear - 0.1f});
  TemplatePart(nitro, "NitroRight", {0.35f, bottom + 0.1f, rear - 0.1f});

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
    // Spray and boost flames dress the player's car; the opponents' copies
    // go without, which keeps a full grid cheap to draw.
    if (vehicle.player) {
      AddWaterEffects(car, s);
      AddBoostFlames(car, nitro);
    }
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
  if (vehicle.player) car->AddComponent<game::WaypointArrow>();
  return car;
}

}  // namespace content
