/*
 * Builds a car's headlights from plain meshes with unlit and additive materials; no light source
 * is created. Lamp faces and road pool hang under one tagged parent, so both can be switched
 * together. Materials and the pool's mesh are shared between cars, while the lamp faces are built
 * for each car from its own measurements.
 */
#include "content/vehicles/head_lights.h"

#include <memory>

#include "content/tracks/mesh_builder.h"
#include "content/vehicles/vehicle_template.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "src/core/tags_and_layers.h"

namespace content {
namespace {

using engine::Color;
using engine::Vector3;

// The pool of light reaches this far ahead of the nose, this wide.
constexpr float kPoolLength = 11.0f;
constexpr float kPoolWidth = 4.2f;

std::shared_ptr<engine::Mesh> PoolMesh() {
  static const auto mesh = [] {
    MeshBuilder b;
    // A unit quad with its origin at the near edge, so scaling z stretches the pool forwards only.
    b.QuadFacing({-0.5f, 0, 0}, {-0.5f, 0, 1}, {0.5f, 0, 1}, {0.5f, 0, 0}, Vector3::up, 0, {0, 0}, {0, 1}, {1, 1},
                 {1, 0});
    return b.MakeMesh("HeadLightPool");
  }();
  return mesh;
}

}  // namespace

engine::GameObject* AddHeadLights(engine::GameObject* car, const HeadLightPlace& place) {
  engine::GameObject* lights = TemplatePart(car, kHeadLightsName);
  lights->tag = game::tags::CarLights;
  static const auto lit = engine::Material::Create("Unlit/Color", Color(1.0f, 1.0f, 0.92f));
  MeshBuilder faces;
  // A little proud of the body's own lamps, so the lit faces cover them.
  for (const Vector3& at : {place.left, place.right}) faces.Box(at + Vector3(0, 0, 0.012f), place.lampSize);
  DrawPart(TemplatePart(lights, "Lamps"), faces.MakeMesh("HeadLightLamps"), {lit});

  static const auto glow = [] {
    auto m = engine::Material::Create("Particles/Additive", Color(0.8f, 0.76f, 0.6f, 1.0f));
    m->SetMainTexture(engine::Texture2D::SoftDot());
    return m;
  }();
  // Raised 4 cm so the road's surface doesn't hide it or flicker through. It starts 0.6 m behind
  // the nose: with `frontZ` at 2.0 it runs from 1.4 to 12.4.
  engine::GameObject* pool = TemplatePart(lights, "Pool", {0, place.groundY + 0.04f, place.frontZ - 0.6f});
  pool->transform()->SetLocalScale({kPoolWidth, 1, kPoolLength});
  DrawPart(pool, PoolMesh(), {glow});
  return lights;
}

}  // namespace content
