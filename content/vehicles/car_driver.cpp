#include "content/vehicles/car_driver.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "content/tracks/mesh_builder.h"
#include "content/vehicles/rider_figure.h"
#include "content/vehicles/vehicle_template.h"
#include "engine/core/game_object.h"
#include "engine/core/mathf.h"
#include "engine/core/quaternion.h"
#include "engine/core/transform.h"
#include "engine/core/humanoid_animator.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "packages/kit_car/kit_car_controller.h"
#include "packages/second_car/second_car_controller.h"
#include "src/vehicles/ik_racer.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// The figure's hips sit this far above the cabin floor; its head is this far
// above and behind the hips when it leans back by kLean degrees.
constexpr float kHipsAboveFloor = 0.1f;
constexpr float kLean = -12.0f;
constexpr Vector3 kHeadFromHips{0.0f, 0.77f, -0.13f};
// The eyes sit inside the helmet, this far ahead of its middle: every face
// of the head then lies nearer than the race cameras' near plane (0.3 m), so
// none of it is drawn in the driver's view, and the wheel is at arm's length.
constexpr float kEyesAhead = -0.06f;
constexpr float kEyesUp = 0.03f;
// The wheel: how far ahead of the hips, how high above them, its radius and
// how far its top leans back toward the driver.
constexpr float kWheelAhead = 0.36f;
constexpr float kWheelUp = 0.5f;
constexpr float kWheelRadius = 0.18f;
constexpr float kWheelTilt = -25.0f;

std::shared_ptr<engine::Mesh> WheelMesh() {
  static const std::shared_ptr<engine::Mesh> mesh = [] {
    MeshBuilder b;
    // A rim of eight bars round the column, three spokes and a hub.
    constexpr int kBars = 8;
    for (int k = 0; k < kBars; ++k) {
      const float a = 2.0f * engine::Mathf::PI * (float(k) + 0.5f) / float(kBars);
      const Vector3 at(std::cos(a) * kWheelRadius, std::sin(a) * kWheelRadius, 0);
      const float bar = 2.0f * kWheelRadius * std::sin(engine::Mathf::PI / float(kBars)) + 0.02f;
      b.Box(at, {0.035f, bar, 0.035f}, Quaternion::AngleAxis(a * engine::Mathf::Rad2Deg, Vector3::forward));
    }
    for (float a : {0.0f, 180.0f, 270.0f})
      b.Box(Quaternion::AngleAxis(a, Vector3::forward) * Vector3(kWheelRadius * 0.5f, 0, 0.01f),
            {kWheelRadius, 0.03f, 0.02f}, Quaternion::AngleAxis(a, Vector3::forward));
    b.Box({0, 0, 0.02f}, {0.07f, 0.07f, 0.05f});
    return b.MakeMesh("SteeringWheel");
  }();
  return mesh;
}

// A front seat under hips at `hips`: cushion and back.
void Seat(MeshBuilder& b, const Vector3& hips) {
  b.Box(hips + Vector3(0, -0.08f, 0.1f), {0.42f, 0.1f, 0.48f});
  b.Box(hips + Vector3(0, 0.24f, -0.2f), {0.42f, 0.5f, 0.1f}, Quaternion::Euler(kLean, 0, 0));
}

// The cabin and both front seats in one dark mesh, every face turned inward
// or up, so it shows through the glass and from the driver's seat.
std::shared_ptr<engine::Mesh> CabinMesh(const CabinPlace& c, const Vector3& hips) {
  MeshBuilder b;
  Seat(b, hips);
  Seat(b, {-hips.x, hips.y, hips.z});
  const float w = c.innerHalfWidth, f = c.floorY, belt = c.beltY;
  b.QuadFacing({-w, f, c.backZ}, {-w, f, c.frontZ}, {w, f, c.frontZ}, {w, f, c.backZ}, Vector3::up);
  for (float side : {-1.0f, 1.0f})
    b.QuadFacing({side * w, f, c.backZ}, {side * w, belt, c.backZ}, {side * w, belt, c.frontZ},
                 {side * w, f, c.frontZ}, Vector3(-side, 0, 0));
  b.QuadFacing({-w, f, c.backZ}, {-w, belt, c.backZ}, {w, belt, c.backZ}, {w, f, c.backZ}, Vector3::forward);
  const float lining = c.roofY - 0.02f;
  b.QuadFacing({-w, lining, c.roofBackZ}, {-w, lining, c.roofFrontZ}, {w, lining, c.roofFrontZ},
               {w, lining, c.roofBackZ}, Vector3::down);
  const float dashDepth = 0.3f;
  // The dashboard across the front, a little above the belt line so that it
  // frames the bottom of the driver's view.
  const float dashTop = belt + 0.05f;
  b.Box({0, (f + dashTop) * 0.5f, c.frontZ - dashDepth * 0.5f}, {2 * w, dashTop - f, dashDepth});
  for (float z : {c.noseZ, c.tailZ}) {
    const Vector3 out(0, 0, z > c.frontZ ? 1.0f : -1.0f);
    b.QuadFacing({-w, c.underY, z}, {-w, c.closeAboveY, z}, {w, c.closeAboveY, z}, {w, c.underY, z}, out);
  }
  return b.MakeMesh("Cabin");
}


}  // namespace

void SteeringWheel::Start() {
  const engine::GameObject* vehicle = transform()->root()->gameObject();
  kitCar_ = vehicle->GetComponent<kitcar::KitCarController>();
  secondCar_ = vehicle->GetComponent<secondcar::SecondCarController>();
}

void SteeringWheel::Update() {
  float steer = 0.0f;
  if (kitCar_) steer = kitCar_->steerInput;
  if (secondCar_) steer = secondCar_->steerInput;
  // About the column, which points away from the driver: a right turn turns
  // the wheel's top to the right.
  const Quaternion turn = Quaternion::AngleAxis(-engine::Mathf::Clamp(steer, -1.0f, 1.0f) * maxAngle, Vector3::forward);
  transform()->SetLocalRotation(turn);
}

void DriverCulling::Start() {
  for (engine::MeshRenderer* r : gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true))
    renderers_.emplace_back(r);
}

void DriverCulling::Update() {
  // Unseen, it looks again every few frames only: a figure coming into view
  // shows its last pose for at most that long.
  constexpr int kFramesBetweenLooksWhileUnseen = 4;
  auto* animator = GetComponent<engine::Animator>();
  const bool resting = animator && !animator->enabled();
  if (resting && cullWhenUnseen && ++unseenFrames_ % kFramesBetweenLooksWhileUnseen != 0) return;
  bool seen = !cullWhenUnseen;
  for (const auto& r : renderers_)
    if (seen) break;
    else seen = r && r->isVisible();
  for (engine::Behaviour* b : {static_cast<engine::Behaviour*>(animator),
                               static_cast<engine::Behaviour*>(GetComponent<game::IKRacer>())})
    if (b && b->enabled() != seen) b->SetEnabled(seen);
}

Vector3 AddCarDriver(GameObject* car, const CabinPlace& cabin) {
  const Vector3 head(cabin.driverX, 0, cabin.roofFrontZ - 0.3f);
  // Low enough that the helmet clears the roof lining.
  const float hipsY = std::min(cabin.floorY + kHipsAboveFloor, cabin.roofY - kHeadFromHips.y - 0.2f);
  const Vector3 hips(cabin.driverX, hipsY, head.z - kHeadFromHips.z);

  // The cabin and both seats, one mesh in one dark material.
  static const auto trim = engine::Material::Create("Standard", Color(0.09f, 0.09f, 0.1f));
  DrawPart(TemplatePart(car, "Cabin"), CabinMesh(cabin, hips), {trim});

  // The steering wheel on its column, leaning back toward the driver.
  GameObject* column = TemplatePart(car, "SteeringColumn", hips + Vector3(0, kWheelUp, kWheelAhead));
  column->transform()->SetLocalRotation(Quaternion::Euler(kWheelTilt, 0, 0));
  GameObject* wheel = TemplatePart(column, "SteeringWheel");
  static const auto black = engine::Material::Create("Standard", Color(0.05f, 0.05f, 0.05f));
  DrawPart(wheel, WheelMesh(), {black});
  wheel->AddComponent<SteeringWheel>();

  // The driver: hands at a quarter to three on the rim (wrists a little
  // behind it so the fingers close round it), feet on the pedals ahead, up
  // off the body's open underside.
  const Vector3 wrist(0, 0.05f, -0.05f);
  static const Color suit(0.78f, 0.14f, 0.10f), helmet(0.93f, 0.93f, 0.9f);
  GameObject* figure = BuildRiderFigure({.seatParent = car,
                    .seat = hips,
                    .lean = kLean,
                    .gripParent = wheel,
                    .leftGrip = Vector3(-kWheelRadius, 0, 0) + wrist,
                    .rightGrip = Vector3(kWheelRadius, 0, 0) + wrist,
                    .gripRotation = Quaternion::Euler(-40, 0, 0),
                    .leftFoot = hips + Vector3(-0.12f, -0.03f, 0.8f),
                    .rightFoot = hips + Vector3(0.12f, -0.03f, 0.8f),
                    .look = Vector3(hips.x, hips.y + kHeadFromHips.y, hips.z + 5.0f),
                    .kneeBend = {0.15f, 1.0f, 0.5f},
                    .suit = suit,
                    .helmet = helmet,
                    // Seated, reaching forward, even where nothing runs the IK
                    // (the showroom's models).
                    .thighPose = Quaternion::Euler(-84, 0, 0),
                    .shinPose = Quaternion::Euler(-2, 0, 0),
                    .upperArmPose = Quaternion::Euler(-55, 0, 0),
                    .forearmPose = Quaternion::Euler(-25, 0, 0)});
  figure->AddComponent<DriverCulling>();
  return hips + kHeadFromHips + Vector3(0, kEyesUp, kEyesAhead);
}

}  // namespace content
