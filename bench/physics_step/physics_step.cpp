// Cost of one 0.02 s physics step with 8 and 32 four-wheeled cars circling
// on a triangle-mesh track (wheel rays, tyres, solver, poses and events).
// Read the "_median" rows: microseconds per step.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/wheel_collider.h"
#include "packages/kit_car/car_builder.h"

namespace {

void PhysicsStep(benchmark::State& state) {
  const int cars = int(state.range(0));
  engine::Runtime runtime;
  engine::PhysicsWorld world;
  // 300 m square of 5 m tiles: 7200 triangles, the density of a track mesh.
  auto mesh = std::make_shared<engine::CollisionMesh>();
  for (float x = -150; x < 150; x += 5)
    for (float z = -150; z < 150; z += 5)
      mesh->AddQuad({x, 0, z}, {x, 0, z + 5}, {x + 5, 0, z + 5}, {x + 5, 0, z});
  engine::GameObject* track = engine::GameObject::Create("Track");
  track->SetLayer(engine::LayerMask::NameToLayer("Track"));
  track->AddComponent<engine::MeshCollider>()->SetSharedMesh(mesh);
  const int columns = int(std::ceil(std::sqrt(float(cars))));
  for (int i = 0; i < cars; ++i) {
    engine::GameObject* car = kitcar::BuildCar(kitcar::CarSetup::Sport(), "Car");
    car->transform()->SetPosition({-120.0f + 45.0f * float(i % columns), 0.05f, -120.0f + 45.0f * float(i / columns)});
    const auto wheels = kitcar::FindWheels(*car);
    wheels[0]->steerAngle = wheels[1]->steerAngle = 10.0f;
    wheels[2]->motorTorque = wheels[3]->motorTorque = 250.0f;
  }
  for (int i = 0; i < 250; ++i) world.FixedStep(0.02f);  // up to speed, circling
  for (auto _ : state) world.FixedStep(0.02f);
  state.counters["cars"] = cars;
}

}  // namespace

BENCHMARK(PhysicsStep)
    ->Arg(8)
    ->Arg(32)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
