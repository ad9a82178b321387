// Small physics worlds built in code, for tests and benchmarks: flat
// triangle-mesh ground, a walled test course with ramps and bumps, and plain
// boxes. Everything static sits on the "Track" layer.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/mathf.h"
#include "engine/core/transform.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace testsupport {

inline int TrackLayer() { return engine::LayerMask::NameToLayer("Track"); }

// A square of `halfSize` metres each way at height y, in tiles of `tile` metres.
inline std::shared_ptr<engine::CollisionMesh> GroundMesh(float halfSize, float y, float tile = 20.0f) {
  auto mesh = std::make_shared<engine::CollisionMesh>();
  const int n = std::max(1, int(2.0f * halfSize / tile));
  const float step = 2.0f * halfSize / float(n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const float x0 = -halfSize + step * float(i), z0 = -halfSize + step * float(j);
      mesh->AddQuad({x0, y, z0}, {x0, y, z0 + step}, {x0 + step, y, z0 + step}, {x0 + step, y, z0});
    }
  return mesh;
}

// Static geometry from a mesh, on the track layer.
inline engine::GameObject* MakeStaticMesh(const std::string& name,
                                          std::shared_ptr<const engine::CollisionMesh> mesh) {
  engine::GameObject* go = engine::GameObject::Create(name);
  go->SetLayer(TrackLayer());
  go->AddComponent<engine::MeshCollider>()->SetSharedMesh(std::move(mesh));
  return go;
}

inline engine::GameObject* MakeFlatGround(float halfSize = 300.0f, float y = 0.0f) {
  return MakeStaticMesh("Ground", GroundMesh(halfSize, y));
}

// A box; a static one (mass 0) sits on the track layer, a moving one on "Default".
inline engine::GameObject* MakeBox(const std::string& name, const engine::Vector3& position,
                                   const engine::Vector3& size, float mass) {
  engine::GameObject* go = engine::GameObject::Create(name);
  go->transform()->SetPosition(position);
  if (mass > 0) {
    go->AddComponent<engine::Rigidbody>()->SetMass(mass);
  } else {
    go->SetLayer(TrackLayer());
  }
  go->AddComponent<engine::BoxCollider>()->SetSize(size);
  return go;
}

// A 2 x `halfSize` metre square course: ground, walls 1.5 m high all round, a
// row of jump ramps (1.2 m lip, sheer drop behind) and fields of low bumps.
inline engine::GameObject* MakeTestCourse(float halfSize = 120.0f) {
  using engine::Vector3;
  engine::GameObject* root = engine::GameObject::Create("Course");
  root->SetLayer(TrackLayer());
  auto child = [&](engine::GameObject* go) {
    go->transform()->SetParent(root->transform(), true);
    return go;
  };
  child(MakeFlatGround(halfSize + 10.0f));
  const float h = 1.5f, t = 1.0f, len = 2.0f * halfSize;
  child(MakeBox("WallN", {0, h / 2, halfSize}, {len, h, t}, 0));
  child(MakeBox("WallS", {0, h / 2, -halfSize}, {len, h, t}, 0));
  child(MakeBox("WallE", {halfSize, h / 2, 0}, {t, h, len}, 0));
  child(MakeBox("WallW", {-halfSize, h / 2, 0}, {t, h, len}, 0));

  auto ramps = std::make_shared<engine::CollisionMesh>();
  for (int i = 0; i < 4; ++i) {
    // Rising along +z from z0 to z0 + 10, 8 m wide, then a vertical drop.
    const float x0 = -60.0f + 40.0f * float(i), z0 = -30.0f, w = 8.0f, l = 10.0f, top = 1.2f;
    ramps->AddQuad({x0, 0, z0}, {x0, top, z0 + l}, {x0 + w, top, z0 + l}, {x0 + w, 0, z0});
    ramps->AddQuad({x0, 0, z0 + l}, {x0 + w, 0, z0 + l}, {x0 + w, top, z0 + l}, {x0, top, z0 + l});
    ramps->AddTriangle({x0, 0, z0}, {x0, 0, z0 + l}, {x0, top, z0 + l});
    ramps->AddTriangle({x0 + w, 0, z0}, {x0 + w, top, z0 + l}, {x0 + w, 0, z0 + l});
  }
  child(MakeStaticMesh("Ramps", ramps));

  auto bumps = std::make_shared<engine::CollisionMesh>();
  for (int row = 0; row < 6; ++row) {
    // Low humps across the course: 0.25 m high, 3 m long, 30 m wide.
    const float zc = 20.0f + 8.0f * float(row), x0 = -80.0f + 25.0f * float(row % 3), w = 30.0f;
    const int segments = 6;
    for (int s = 0; s < segments; ++s) {
      const float a0 = engine::Mathf::PI * float(s) / float(segments);
      const float a1 = engine::Mathf::PI * float(s + 1) / float(segments);
      const float za = zc - 1.5f * std::cos(a0), zb = zc - 1.5f * std::cos(a1);
      const float ya = 0.25f * std::sin(a0), yb = 0.25f * std::sin(a1);
      bumps->AddQuad({x0, ya, za}, {x0, yb, zb}, {x0 + w, yb, zb}, {x0 + w, ya, za});
    }
  }
  child(MakeStaticMesh("Bumps", bumps));
  return root;
}

// A plain 1200 kg car without a controller: a body box on a child and four
// wheels (front left, front right, rear left, rear right), on "Default".
inline engine::GameObject* MakeWheeledCar(const std::string& name, const engine::Vector3& at) {
  engine::GameObject* root = engine::GameObject::Create(name);
  root->transform()->SetPosition(at);
  auto* rb = root->AddComponent<engine::Rigidbody>();
  rb->SetMass(1200);
  engine::GameObject* body = engine::GameObject::Create(name + "Body");
  body->transform()->SetParent(root->transform(), false);
  body->transform()->SetLocalPosition({0, 0.75f, 0});
  body->AddComponent<engine::BoxCollider>()->SetSize({1.8f, 0.7f, 4.2f});
  rb->SetCenterOfMass({0, 0.45f, 0});
  const engine::Vector3 spots[] = {{-0.8f, 0.6f, 1.3f}, {0.8f, 0.6f, 1.3f},
                                   {-0.8f, 0.6f, -1.3f}, {0.8f, 0.6f, -1.3f}};
  const char* names[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  for (int i = 0; i < 4; ++i) {
    engine::GameObject* w = engine::GameObject::Create(names[i]);
    w->transform()->SetParent(root->transform(), false);
    w->transform()->SetLocalPosition(spots[i]);
    auto* wheel = w->AddComponent<engine::WheelCollider>();
    wheel->radius = 0.34f;
    wheel->suspensionDistance = 0.25f;
  }
  return root;
}

}  // namespace testsupport
