// Drives each car setup on flat ground and prints a table: 0-100 km/h time,
// top speed, braking distance from 100 km/h and the highest speed held on a
// 50 m radius. Headless, fixed 0.02 s steps; the same numbers every run.
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/mathf.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "packages/kit_car/car_builder.h"
#include "packages/kit_car/kit_car_controller.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using kitcar::CarSetup;
using kitcar::KitCarController;

constexpr double kStep = 0.02;

// Everything one test drive needs: its own runtime, physics world, ground and car. Each
// measurement builds a new Rig, so no speed, spring travel or position carries over from the one
// before.
struct Rig {
  engine::Runtime runtime;
  engine::PhysicsWorld world;
  GameObject* car = nullptr;
  KitCarController* controller = nullptr;
  engine::Rigidbody* body = nullptr;

  explicit Rig(const CarSetup& setup) {
    runtime.AddSystem(&world);
    auto mesh = std::make_shared<engine::CollisionMesh>();
    const float half = 1500.0f, tile = 50.0f;
    // Sixty by sixty quads cover x and z from -1500 to 1500 at height 0.
    for (float x = -half; x < half; x += tile)
      for (float z = -half; z < half; z += tile)
        mesh->AddQuad({x, 0, z}, {x, 0, z + tile}, {x + tile, 0, z + tile}, {x + tile, 0, z});
    GameObject* ground = GameObject::Create("Ground");
    ground->SetLayer(engine::LayerMask::NameToLayer("Track"));
    ground->AddComponent<engine::MeshCollider>()->SetSharedMesh(mesh);
    car = kitcar::BuildCar(setup, setup.name);
    // Starts 100 m in from the edge, which leaves 2800 m of straight up to the z = 1400 where
    // Straight stops.
    car->transform()->SetPosition({0, 0.05f, -1400});
    controller = car->AddComponent<KitCarController>();
    controller->setup = setup;
    // The setup gives its top speed in m/s, while this field takes km/h.
    controller->topSpeed = setup.topSpeed * 3.6f;
    body = car->GetComponent<engine::Rigidbody>();
    Run(1.0);  // settle on the springs
    controller->canDrive = true;
  }
  // The world is declared after the runtime and so is destroyed first; it must be taken off the
  // runtime's systems while both still exist.
  ~Rig() { runtime.RemoveSystem(&world); }

  // Steps the simulation for at most `seconds`, calling `each` after every step; a true result
  // ends the run early. One second is 50 steps, with the count rounded so that a quotient just
  // under 50 doesn't lose one.
  void Run(double seconds, const std::function<bool()>& each = nullptr) {
    const int steps = int(std::lround(seconds / kStep));
    for (int i = 0; i < steps; ++i) {
      runtime.Tick(kStep);
      if (each && each()) return;
    }
  }
  float kmh() const { return body->speed() * 3.6f; }
};

struct Result {
  // Stays -1 when the car never reaches 100 km/h.
  float zeroToHundred = -1;
  float topSpeed = 0;
  float brakingDistance = -1;
  float cornering = 0;
};

Result Straight(const CarSetup& setup) {
  Result r;
  Rig rig(setup);
  double t = 0;
  rig.controller->motorInput = 1;
  // Ends after 70 s or at the end of the ground, whichever comes first: a car averaging more than
  // 40 m/s covers the 2800 m before the time is up.
  rig.Run(70.0, [&] {
    t += kStep;
    if (r.zeroToHundred < 0 && rig.kmh() >= 100.0f) r.zeroToHundred = float(t);
    r.topSpeed = std::max(r.topSpeed, rig.kmh());
    return rig.car->transform()->position().z > 1400.0f;  // the end of the ground
  });
  // Braking: back to 110, coast to 100, then full brake to a stop.
  Rig stop(setup);
  stop.controller->motorInput = 1;
  stop.Run(30.0, [&] { return stop.kmh() >= 110.0f; });
  // The throttle is released above 100 km/h, so the measured stop begins with the car already
  // coasting.
  stop.controller->motorInput = 0;
  stop.Run(10.0, [&] { return stop.kmh() <= 100.0f; });
  const Vector3 from = stop.car->transform()->position();
  stop.controller->brakeInput = 1;
  stop.Run(20.0, [&] { return stop.body->speed() < 0.3f; });
  r.brakingDistance = (stop.car->transform()->position() - from).magnitude();
  return r;
}

// Holds `targetKmh` on a 50 m circle for 20 s; true when it stays on the line.
bool HoldsCircle(const CarSetup& setup, float targetKmh) {
  constexpr float kRadius = 50.0f;
  Rig rig(setup);
  // Start on the circle around (0, -1400 + 50) heading along it.
  const Vector3 centre(-kRadius, 0, -1400);
  // Puts the car back on the line after the second of settling in Rig's constructor.
  rig.car->transform()->SetPosition({0, 0.05f, -1400});
  const float target = targetKmh / 3.6f;
  bool ok = true;
  double t = 0;
  rig.Run(24.0, [&] {
    t += kStep;
    engine::Transform* tr = rig.car->transform();
    const Vector3 p = tr->position();
    Vector3 radial = Vector3(p.x - centre.x, 0, p.z - centre.z);
    const float r = radial.magnitude();
    // Pure pursuit of a point 10 m ahead on the circle (anticlockwise from above).
    const float angle = std::atan2(radial.z, radial.x) + 10.0f / kRadius;
    // At the start the car is at angle 0, so the aim lies 10 / 50 = 0.2 rad on, at about (-1.0, 0,
    // -1390.1): ahead and slightly to the left.
    const Vector3 aim = centre + Vector3(std::cos(angle), 0, std::sin(angle)) * kRadius;
    const Vector3 local = tr->InverseTransformPoint(aim);
    const float alpha = std::atan2(local.x, local.z);
    // The floor of 1 m keeps the division below away from zero when the aim point is very close.
    const float ld = std::max(local.magnitude(), 1.0f);
    const float wheelAngle = std::atan(2.0f * setup.wheelBase * std::sin(alpha) / ld) * engine::Mathf::Rad2Deg;
    const float speed = rig.body->speed();
    // The lock narrows with speed, midway between the two angles at half the top speed; dividing
    // by it turns degrees into an input from -1 to 1.
    const float lock = engine::Mathf::Lerp(setup.maxSteerAngle, setup.highSpeedSteerAngle, speed / setup.topSpeed);
    rig.controller->steerInput = engine::Mathf::Clamp(wheelAngle / lock, -1.0f, 1.0f);
    // Speed: ramp the target up over the first 12 s.
    const float want = target * float(std::min(1.0, t / 12.0));
    rig.controller->motorInput = engine::Mathf::Clamp01((want - speed) * 0.6f);
    // Braking waits until the car is 1.5 m/s too fast, when the throttle is already at 0, so the
    // two never work together.
    rig.controller->brakeInput = speed > want + 1.5f ? engine::Mathf::Clamp01((speed - want) * 0.3f) : 0.0f;
    // Judged only from 16 s, four seconds after the ramp ends, until 24 s: the car must stay
    // between 47 and 53 m from the centre at 95% of the target or more.
    if (t > 16.0 && (std::fabs(r - kRadius) > 3.0f || speed < 0.95f * target)) ok = false;
    return !ok;
  });
  return ok;
}

float Cornering(const CarSetup& setup) {
  float best = 0;
  // Tries rising speeds in 2 km/h steps and stops at the first failure, so the result is the last
  // speed held, 160 at most, or 0 if even 40 fails.
  for (float kmh = 40.0f; kmh <= 160.0f; kmh += 2.0f) {
    if (!HoldsCircle(setup, kmh)) break;
    best = kmh;
  }
  return best;
}

}  // namespace

// --trace NAME: prints a full-throttle launch and a stop of one setup, step by step.
void Trace(const CarSetup& setup) {
  Rig rig(setup);
  rig.controller->motorInput = 1;
  double t = 0;
  const auto wheels = kitcar::FindWheels(*rig.car);
  auto line = [&] {
    std::printf("t=%5.2f v=%6.1f gear=%d rpm=%5.0f", t, rig.kmh(), rig.controller->currentGear,
                rig.controller->model().engineRpm());
    for (auto* w : wheels) {
      engine::WheelHit h;
      w->GetGroundHit(h);
      std::printf(" [N=%5.0f s=%6.3f T=%6.0f B=%5.0f]", h.force, h.forwardSlip, w->motorTorque, w->brakeTorque);
    }
    std::printf("\n");
  };
  rig.Run(12.0, [&] {
    t += kStep;
    // Prints every tenth step, 0.2 s apart. Rounding matters because the summed t can fall just
    // short of a whole step.
    if (int(std::lround(t / kStep)) % 10 == 0) line();
    return rig.kmh() > 110.0f;
  });
  rig.controller->motorInput = 0;
  rig.controller->brakeInput = 1;
  rig.Run(8.0, [&] {
    t += kStep;
    if (int(std::lround(t / kStep)) % 5 == 0) line();
    return rig.body->speed() < 0.3f;
  });
}

int main(int argc, char** argv) {
  // A name that matches no setup prints nothing and still exits with 0.
  if (argc > 2 && std::string(argv[1]) == "--trace") {
    for (const CarSetup& s : {CarSetup::Sport(), CarSetup::Compact(), CarSetup::Muscle(), CarSetup::Rally()})
      if (s.name == argv[2]) Trace(s);
    return 0;
  }
  std::vector<CarSetup> setups = {CarSetup::Sport(), CarSetup::Compact(), CarSetup::Muscle(),
                                  CarSetup::Rally()};
  std::printf("| setup | drive | mass kg | 0-100 km/h s | top speed km/h | 100-0 m | 50 m circle km/h (lateral g) |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  for (const CarSetup& s : setups) {
    const Result r = Straight(s);
    const float corner = Cornering(s);
    const char* drive = s.drive == kitcar::DriveType::FrontWheel ? "FWD"
                        : s.drive == kitcar::DriveType::RearWheel ? "RWD" : "AWD";
    // Lateral acceleration v²/r in g, with the radius HoldsCircle uses: 90 km/h is 25 m/s, so 625
    // / 50 / 9.81 = 1.27 g.
    const float g = (corner / 3.6f) * (corner / 3.6f) / 50.0f / 9.81f;
    std::printf("| %s | %s | %.0f | %.2f | %.1f | %.1f | %.0f (%.2f) |\n", s.name.c_str(), drive, s.mass,
                r.zeroToHundred, r.topSpeed, r.brakingDistance, corner, g);
    // Shows each row as soon as its car is done, since a setup takes many simulated runs.
    std::fflush(stdout);
  }
  return 0;
}
