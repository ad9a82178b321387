// Motorbike templates: the physics on the root (rigid body, collision box,
// two wheel colliders), the looks on a chassis that leans, and the racer's
// components.
#include "content/vehicles/motorbike_template.h"

#include <memory>
#include <utility>
#include <vector>

#include "content/tracks/mesh_builder.h"
#include "content/vehicles/boost_flames.h"
#include "content/vehicles/camera_mounts.h"
#include "content/vehicles/rider_figure.h"
#include "content/vehicles/vehicle_template.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_synth.h"
#include "engine/core/game_object.h"
#include "engine/core/mathf.h"
#include "engine/core/quaternion.h"
#include "engine/core/transform.h"
#include "engine/physics/physic_material.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/render/texture.h"
#include "src/control/opponent_control.h"
#include "src/control/player_control.h"
#include "src/core/tags_and_layers.h"
#include "src/race/progress_tracker.h"
#include "src/race/statistics.h"
#include "src/vehicles/motorbike_controller.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

enum Slot { kPaint = 0, kDark = 1, kMetal = 2, kBlack = 3, kLamp = 4, kSlots = 5 };

// A box from one point to another (its length along the line between them).
void Strut(MeshBuilder& b, const Vector3& from, const Vector3& to, float width, float depth, int slot) {
  const Vector3 d = to - from;
  b.Box((from + to) * 0.5f, {width, depth, d.magnitude()}, Quaternion::LookRotation(d.normalized()), slot);
}

// The bike's body, seen from its left: a sloping frame from the steering head
// to the swing-arm pivot, the engine below it, the tank and seat on top, a
// front fairing and a raised tail, the swing arm and an exhaust on the right.
// Its origin is on the ground between the wheels.
std::shared_ptr<engine::Mesh> BodyMesh(const MotorbikeSetup& s) {
  const float r = s.wheelRadius;
  const float front = s.wheelBase * 0.5f, rear = -s.wheelBase * 0.5f;
  MeshBuilder b(kSlots);
  const Vector3 head(0, 0.98f, front - 0.12f), pivot(0, 0.5f, -0.18f);
  Strut(b, head, pivot, 0.12f, 0.12f, kMetal);
  Strut(b, head + Vector3(0, -0.18f, 0), Vector3(0, 0.36f, 0.18f), 0.1f, 0.1f, kMetal);
  // Engine and its cylinders.
  b.Box({0, 0.45f, 0.02f}, {0.34f, 0.3f, 0.46f}, Quaternion::identity, kDark);
  b.Box({0, 0.66f, 0.14f}, {0.28f, 0.2f, 0.2f}, Quaternion::Euler(-20, 0, 0), kMetal);
  // Tank, seat and tail.
  b.Box({0, 0.94f, 0.22f}, {0.36f, 0.22f, 0.5f}, Quaternion::Euler(-8, 0, 0), kPaint);
  b.Box({0, 1.02f, 0.3f}, {0.3f, 0.08f, 0.32f}, Quaternion::Euler(-10, 0, 0), kPaint);
  b.Box({0, 0.9f, -0.3f}, {0.3f, 0.08f, 0.5f}, Quaternion::identity, kBlack);
  b.Box({0, 0.9f, -0.64f}, {0.24f, 0.14f, 0.36f}, Quaternion::Euler(12, 0, 0), kPaint);
  b.Box({0, 0.75f, -0.45f}, {0.3f, 0.18f, 0.5f}, Quaternion::Euler(8, 0, 0), kPaint);
  // Front fairing around the head lamp, with its screen.
  b.Box({0, 1.0f, front - 0.02f}, {0.42f, 0.34f, 0.24f}, Quaternion::Euler(-25, 0, 0), kPaint);
  b.Box({0, 1.15f, front - 0.08f}, {0.3f, 0.1f, 0.03f}, Quaternion::Euler(-35, 0, 0), kDark);
  b.Box({0, 0.98f, front + 0.11f}, {0.2f, 0.12f, 0.04f}, Quaternion::Euler(-25, 0, 0), kLamp);
  // Side panels below the seat, in the paint.
  for (float side : {-1.0f, 1.0f})
    b.Box({side * 0.19f, 0.72f, 0.32f}, {0.04f, 0.26f, 0.46f}, Quaternion::Euler(-10, 0, 0), kPaint);
  // Swing arm to the rear axle, a chain guard and the exhaust.
  for (float side : {-1.0f, 1.0f}) Strut(b, {side * 0.12f, 0.5f, -0.18f}, {side * 0.12f, r, rear}, 0.05f, 0.07f, kMetal);
  Strut(b, {0.16f, 0.32f, 0.05f}, {0.2f, 0.42f, -0.55f}, 0.07f, 0.07f, kMetal);
  b.Box({0.21f, 0.46f, -0.7f}, {0.11f, 0.11f, 0.34f}, Quaternion::Euler(-12, 0, 0), kDark);
  // Mudguard over the rear wheel.
  b.Box({0, r + 0.36f, rear + 0.1f}, {0.2f, 0.03f, 0.4f}, Quaternion::Euler(-20, 0, 0), kBlack);
  return b.MakeMesh("MotorbikeBody");
}

// A wheel about its own axle: tyre, rim, hub and a brake disc; spokes show it turn.
std::shared_ptr<engine::Mesh> WheelMesh(float radius) {
  MeshBuilder b(3);
  b.Wheel(Vector3::zero, radius, 0.14f, 18, 0);
  b.Wheel(Vector3::zero, radius * 0.72f, 0.16f, 18, 1);
  b.Wheel(Vector3::zero, radius * 0.18f, 0.2f, 8, 2);
  for (int i = 0; i < 3; ++i)
    b.Box(Vector3::zero, {0.04f, radius * 1.4f, 0.05f}, Quaternion::Euler(float(i) * 60.0f, 0, 0), 2);
  b.Wheel({-0.1f, 0, 0}, radius * 0.55f, 0.02f, 14, 2);
  return b.MakeMesh("MotorbikeWheel");
}

// Handlebars with their forks, about the steering head: the forks reach down
// to the front axle `drop` below and `ahead` in front of it.
std::shared_ptr<engine::Mesh> BarsMesh(float drop, float ahead) {
  MeshBuilder b(3);
  for (float side : {-1.0f, 1.0f}) {
    Strut(b, {side * 0.09f, 0.02f, 0}, {side * 0.09f, -drop, ahead}, 0.05f, 0.05f, 1);
    b.Box({side * 0.34f, 0.1f, -0.08f}, {0.12f, 0.05f, 0.05f}, Quaternion::identity, 2);  // grips
    b.Box({side * 0.26f, 0.24f, 0.0f}, {0.1f, 0.06f, 0.02f}, Quaternion::identity, 2);     // mirrors
    Strut(b, {side * 0.2f, 0.08f, -0.04f}, {side * 0.26f, 0.22f, 0.0f}, 0.015f, 0.015f, 1);
  }
  b.Box({0, 0.08f, -0.06f}, {0.6f, 0.035f, 0.035f}, Quaternion::Euler(0, 0, 0), 1);
  b.Box({0, 0.04f, 0}, {0.24f, 0.05f, 0.1f}, Quaternion::identity, 1);  // top yoke
  // Front mudguard, just over the tyre.
  b.Box({0, -drop + 0.36f, ahead + 0.05f}, {0.16f, 0.03f, 0.4f}, Quaternion::Euler(10, 0, 0), 0);
  return b.MakeMesh("MotorbikeBars");
}

std::shared_ptr<engine::Mesh> LampMesh() {
  MeshBuilder b;
  b.Box(Vector3::zero, {0.16f, 0.06f, 0.03f});
  return b.MakeMesh("MotorbikeLamp");
}

// A flame at an exhaust, lit while the nitro burns.
void Flame(GameObject* group, const char* name, const Vector3& at) {
  static const ExhaustFlameLook kNitro{0.25f, 4.0f, 0.28f, 0.03f, 60, Color(1.0f, 0.55f, 0.15f, 0.9f),
                                       Color(0.6f, 0.8f, 1.0f, 1.0f), Color(1.0f, 0.3f, 0.05f, 0.0f)};
  MakeExhaustFlame(TemplatePart(group, name, at), kNitro);
}

engine::AudioSource* Sound(GameObject* bike, const char* name) {
  auto* source = TemplatePart(bike, name)->AddComponent<engine::AudioSource>();
  source->playOnAwake = false;
  return source;
}

}  // namespace

GameObject* BuildMotorbikeTemplate(const std::string& name, bool player, const MotorbikeSetup& s,
                                   const Color& paint) {
  GameObject* bike = GameObject::Create(name);
  bike->tag = player ? game::tags::Player : game::tags::Untagged;
  auto* rb = bike->AddComponent<engine::Rigidbody>();
  rb->SetMass(s.mass);
  // Drawn between physics steps, so the bike moves as smoothly as the camera.
  rb->SetInterpolation(engine::RigidbodyInterpolation::Interpolate);

  // The collision box, on a child so that a change of layer reaches it.
  GameObject* body = TemplatePart(bike, "Body", s.bodyCenter);
  if (player) body->tag = game::tags::Playerbody;
  auto* box = body->AddComponent<engine::BoxCollider>();
  box->SetSize(s.bodySize);
  // Bodywork slides off bodywork and barriers rather than catching on them.
  auto slick = std::make_shared<engine::PhysicMaterial>("Bodywork");
  slick->dynamicFriction = slick->staticFriction = 0.05f;
  slick->frictionCombine = engine::PhysicMaterialCombine::Minimum;
  box->SetSharedMaterial(slick);

  // Two wheels in line, resting on the ground below the origin's height.
  const float front = s.wheelBase * 0.5f, rear = -s.wheelBase * 0.5f;
  const float wheelHeight = s.wheelRadius + s.suspensionDistance * 0.5f;
  auto wheel = [&](const char* wheelName, float z) {
    auto* w = TemplatePart(bike, wheelName, {0, wheelHeight, z})->AddComponent<engine::WheelCollider>();
    w->radius = s.wheelRadius;
    w->suspensionDistance = s.suspensionDistance;
    w->forceAppPointDistance = 0.1f;
    w->wheelDampingRate = 1.0f;
    w->forwardFriction = {0.35f, 1.0f, 0.8f, 0.6f, 1.2f};
    w->sidewaysFriction = {0.22f, 1.0f, 0.5f, 0.75f, s.tyreGrip};
    return w;
  };
  engine::WheelCollider* frontCollider = wheel("FrontWheel", front);
  engine::WheelCollider* rearCollider = wheel("RearWheel", rear);
  AddWheelEffects(frontCollider->gameObject(), false);
  AddWheelEffects(rearCollider->gameObject(), true);

  // The looks, on the chassis that leans into bends.
  GameObject* chassis = TemplatePart(bike, "Chassis");
  const auto metal = engine::Material::Create("Standard", Color(0.62f, 0.64f, 0.68f));
  const auto dark = engine::Material::Create("Standard", Color(0.16f, 0.17f, 0.2f));
  const auto black = engine::Material::Create("Standard", Color(0.06f, 0.06f, 0.07f));
  const auto lamp = engine::Material::Create("Unlit/Color", Color(1.0f, 0.96f, 0.85f));
  DrawPart(TemplatePart(chassis, "Model"), BodyMesh(s), {engine::Material::Create("Standard", paint), dark, metal, black, lamp});
  const auto wheelMesh = WheelMesh(s.wheelRadius);
  const std::vector<std::shared_ptr<engine::Material>> wheelMaterials = {black, metal, dark};
  GameObject* frontModel = TemplatePart(chassis, "FrontWheelModel", {0, s.wheelRadius, front});
  GameObject* rearModel = TemplatePart(chassis, "RearWheelModel", {0, s.wheelRadius, rear});
  DrawPart(frontModel, wheelMesh, wheelMaterials);
  DrawPart(rearModel, wheelMesh, wheelMaterials);
  const Vector3 steeringHead(0, 1.06f, front - 0.14f);
  GameObject* bars = TemplatePart(chassis, "Handlebars", steeringHead);
  DrawPart(bars, BarsMesh(steeringHead.y - s.wheelRadius, front - steeringHead.z), {engine::Material::Create("Standard", paint), metal, black});
  // The rider, crouched over the tank, on the chassis so that it leans with the bike.
  BuildRiderFigure({.seatParent = chassis, .seat = {0, 0.99f, -0.18f}, .lean = 50.0f, .gripParent = bars,
                    .leftGrip = {-0.31f, 0.13f, -0.14f}, .rightGrip = {0.31f, 0.13f, -0.14f},
                    .gripRotation = Quaternion::Euler(-65, 0, 0), .leftFoot = {-0.19f, 0.5f, -0.42f},
                    .rightFoot = {0.19f, 0.5f, -0.42f}, .look = {0, 1.5f, 4.0f}, .kneeBend = {0.35f, 0.3f, 1.0f},
                    .suit = Color(0.13f, 0.13f, 0.15f), .helmet = paint});

  // Brake light on the tail, lit while braking; nitro flames at the exhaust.
  GameObject* lights = TemplatePart(chassis, kBrakeLightGroupName);
  DrawPart(TemplatePart(lights, "BrakeLight", {0, 0.95f, rear + 0.25f}), LampMesh(),
       {engine::Material::Create("Unlit/Color", Color(1.0f, 0.08f, 0.05f))});
  GameObject* nitro = TemplatePart(chassis, kNitroGroupName);
  Flame(nitro, "NitroFlame", {0.21f, 0.42f, -0.88f});

  // Camera mount points (the cameras mark them as views): the rider's view
  // behind the bars, one low by the front wheel, one high behind the tail.
  GameObject* mounts = TemplatePart(bike, kCameraMountsName);
  TemplatePart(mounts, "Cockpit", {0, 1.5f, -0.2f});
  TemplatePart(mounts, "Wheel", {0.3f, 0.45f, front + 0.2f});
  TemplatePart(mounts, "Tail", {0, 1.4f, rear - 0.9f});
  MarkCameraMounts(bike, "Cockpit");

  // Dashboard readouts on the bars, facing the rider.
  GameObject* dash = TemplatePart(bike, "Dashboard", steeringHead + Vector3(0, 0.16f, -0.06f));
  dash->transform()->SetLocalRotation(Quaternion::Euler(-30, 0, 0));
  for (auto [textName, x] : {std::pair{kSpeedTextName, -0.07f}, std::pair{kGearTextName, 0.08f}}) {
    auto* text = TemplatePart(dash, textName, {x, 0, 0})->AddComponent<engine::TextMesh>();
    text->characterSize = 0.012f;
    text->fontSize = 40;
    text->anchor = engine::TextAnchor::MiddleCenter;
    text->alignment = engine::TextAlignment::Center;
    text->color = Color(0.4f, 0.9f, 1.0f);
  }

  // The controller.
  auto* c = bike->AddComponent<game::Motorbike_Controller>();
  c->_speedUnit = game::Motorbike_Controller::SpeedUnit::KPH;
  c->frontWheelTransform = frontModel;
  c->rearWheelTransform = rearModel;
  c->frontWheelCollider = frontCollider;
  c->rearWheelCollider = rearCollider;
  c->engineTorque = s.engineTorque;
  c->brakeTorque = s.brakeTorque;
  c->maxSteerAngle = s.maxSteerAngle;
  c->topSpeed = c->speedLimit = c->topspeedCache = s.topSpeed;
  c->nitroTopSpeed = s.topSpeed + c->nitroAddedSpeed;
  c->boost = s.boost;
  c->brakeForce = s.brakeForce;
  c->centerOfMass = s.centerOfMass;
  c->downforce = s.downforce;
  c->steerHelper = s.steerHelper;
  c->traction = s.traction;
  c->chassis = chassis;
  c->handlebars = bars;
  c->brakelightGroup = lights;
  c->nitroGroup = nitro;
  c->slipstreamRayHeight = s.bodyCenter.y;
  c->enableSlipstream = true;
  c->enableNitro = true;
  c->controllable = true;
  c->engineAudioSource = Sound(bike, "EngineSound");
  c->nitroAudioSource = Sound(bike, "NitroSound");
  c->engineSound = engine::AudioSynth::BikeEngineNote();
  c->nitroSound = engine::AudioSynth::NitroRoar();
  c->crashSounds = {engine::AudioSynth::Crash()};

  // The racer.
  bike->AddComponent<game::Statistics>()->racerDetails.vehicleName = name;
  bike->AddComponent<game::ProgressTracker>();
  // The computer driver: the opponents' own, and on the player's bike one
  // that waits switched off until the race hands the bike to the computer.
  auto* driver = bike->AddComponent<game::OpponentControl>();
  driver->sensorHeight = s.bodyCenter.y;
  if (player) driver->SetEnabled(false);
  // The player's keys and pad; touch layouts come with the touch controls.
  if (player) bike->AddComponent<game::PlayerControl>()->inputType = game::PlayerControl::InputTypes::Desktop;
  return bike;
}

}  // namespace content
