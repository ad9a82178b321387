// The nitro pickups' placing and looks.
#include "content/tracks/nitro_pickups.h"

#include <string>

#include "content/tracks/mesh_builder.h"
#include "content/tracks/track_builder.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "src/core/tags_and_layers.h"
#include "src/vehicles/floater.h"
#include "src/vehicles/nitro.h"
#include "src/vehicles/nitro_controller.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

enum Slot { kBody = 0, kBands = 1, kShell = 2, kGlow = 3, kSlots = 4 };

// The trigger: most of a lane wide and a car's length, so that a car driving
// over the canister takes it but one passing in the other lane does not.
const Vector3 kTriggerSize{4.5f, 3.0f, 3.0f};
// The canister floats this high over the road.
constexpr float kHover = 0.45f;

std::vector<std::shared_ptr<engine::Material>> CanisterMaterials() {
  static const auto materials = [] {
    auto glow = engine::Material::Create("Particles/Additive", Color(0.15f, 0.55f, 1.0f, 0.55f));
    glow->SetMainTexture(engine::Texture2D::SoftDot());
    return std::vector<std::shared_ptr<engine::Material>>{
        engine::Material::Create("Unlit/Color", Color(0.20f, 0.62f, 1.0f)),
        engine::Material::Create("Standard/Specular", Color(0.85f, 0.90f, 0.95f)),
        engine::Material::Create("Particles/Additive", Color(0.10f, 0.40f, 1.0f, 0.30f)), glow};
  }();
  return materials;
}

}  // namespace

std::shared_ptr<engine::Mesh> NitroCanisterMesh() {
  static const auto mesh = [] {
    MeshBuilder b(kSlots);
    const float r = 0.34f, h = 1.25f;
    b.Cylinder({0, 0, 0}, r, h, 12, kBody);
    b.Cylinder({0, 0.12f, 0}, r * 1.08f, 0.12f, 12, kBands);
    b.Cylinder({0, h - 0.24f, 0}, r * 1.08f, 0.12f, 12, kBands);
    b.Cylinder({0, h, 0}, r * 0.35f, 0.18f, 8, kBands);
    b.Cylinder({0, -0.15f, 0}, r * 1.6f, h + 0.45f, 12, kShell);
    // A soft pool of light on the road under it.
    const float g = 1.6f, y = -kHover + 0.04f;
    b.QuadFacing({-g, y, -g}, {-g, y, g}, {g, y, g}, {g, y, -g}, Vector3::up, kGlow, {0, 0}, {0, 1}, {1, 1},
                 {1, 0});
    return b.MakeMesh("NitroCanister");
  }();
  return mesh;
}

std::vector<GameObject*> AddNitroPickups(const TrackDefinition& track, const TrackObjects& objects) {
  GameObject::Create("NitroController")->AddComponent<game::NitroController>();
  std::vector<GameObject*> pickups;
  const TrackLayout& layout = SharedTrackLayout(track);
  GameObject* group = GameObject::Create("NitroPickups");
  if (objects.root) group->transform()->SetParent(objects.root->transform(), false);
  for (float at : track.nitroPickups) {
    const TrackSample s = layout.SampleAt(at * layout.length());
    GameObject* pickup = GameObject::Create(kNitroPickupName);
    pickup->transform()->SetParent(group->transform(), false);
    pickup->transform()->SetPositionAndRotation(s.position + Vector3::up * kHover,
                                                engine::Quaternion::LookRotation(s.forward, Vector3::up));
    pickup->SetLayer(game::layers::Track);
    auto* box = pickup->AddComponent<engine::BoxCollider>();
    box->SetSize(kTriggerSize);
    box->SetCenter({0, kTriggerSize.y * 0.5f - kHover, 0});
    box->SetIsTrigger(true);
    pickup->AddComponent<game::Nitro>();
    GameObject* canister = GameObject::Create("Canister");
    canister->transform()->SetParent(pickup->transform(), false);
    canister->AddComponent<engine::MeshFilter>()->sharedMesh = NitroCanisterMesh();
    canister->AddComponent<engine::MeshRenderer>()->sharedMaterials = CanisterMaterials();
    // It turns and bobs where it hangs, clear of the road at its lowest.
    canister->AddComponent<game::Floater>()->amplitude = 0.25f;
    pickups.push_back(pickup);
  }
  return pickups;
}

}  // namespace content
