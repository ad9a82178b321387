// The sign hangs from the beam between the gantry's towers, high over the
// cars, so every racer sees it on the grid and at every pass of the line.
#include "content/tracks/running_sign.h"

#include "content/art/textures.h"
#include "content/tracks/mesh_builder.h"
#include "content/tracks/track_geometry.h"
#include "content/tracks/track_layout.h"
#include "engine/core/game_object.h"
#include "engine/core/quaternion.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "src/cameras/move_texture.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Vector3;

// The beam's underside (the gantry's beam is 1.4 m deep round 6.6 m), the
// board's height and thickness, and the room it leaves by each tower.
constexpr float kBeamUnderside = 5.9f;
constexpr float kBoardHeight = 0.7f;
constexpr float kBoardThickness = 0.1f;
constexpr float kTowerRoom = 0.8f;

GameObject* Drawn(GameObject* parent, const char* name, MeshBuilder& mesh,
                  std::shared_ptr<engine::Material> material) {
  GameObject* o = GameObject::Create(name);
  o->transform()->SetParent(parent->transform(), false);
  o->SetLayer(parent->layer());
  o->AddComponent<engine::MeshFilter>()->sharedMesh = mesh.MakeMesh(name);
  auto* r = o->AddComponent<engine::MeshRenderer>();
  r->SetSharedMaterial(std::move(material));
  r->shadowCastingMode = engine::ShadowCastingMode::Off;
  return o;
}

}  // namespace

GameObject* BuildRunningSign(const TrackLayout& layout, GameObject* gantry) {
  const TrackSample s = layout.SampleAt(0.0f);
  // Between the towers, which stand beside the barriers.
  const float towers = BarrierOffset(layout.definition()) + kBarrierThickness + 0.8f;
  const float half = towers - kTowerRoom;
  const float bottom = kBeamUnderside - kBoardHeight;
  const engine::Quaternion turn = engine::Quaternion::LookRotation(s.forward, Vector3::up);

  // The board itself, dark, with the lit face just in front of it.
  MeshBuilder board;
  board.Box(s.position + Vector3::up * (bottom + kBoardHeight * 0.5f), {2.0f * half, kBoardHeight, kBoardThickness},
            turn);
  GameObject* back = Drawn(gantry, "SignBoard", board, engine::Material::Create("Standard", {0.08f, 0.08f, 0.09f}));

  // Seen from the grid (looking along the road), left is -right.
  const Vector3 front = s.position - s.forward * (kBoardThickness * 0.5f + 0.01f);
  const auto at = [&](float lateral, float lift) { return front + s.right * lateral + Vector3::up * lift; };
  const float pictures = 2.0f * half / (kBoardHeight * kBannerTextureAspect);
  MeshBuilder face;
  face.QuadFacing(at(-half, bottom), at(-half, kBeamUnderside), at(half, kBeamUnderside), at(half, bottom),
                  -s.forward, 0, {0, 0}, {0, 1}, {pictures, 1}, {pictures, 0});
  auto lit = engine::Material::Create("Unlit/Texture");
  lit->SetMainTexture(BannerTexture());
  GameObject* sign = Drawn(back, "RunningSign", face, std::move(lit));
  auto* scroll = sign->AddComponent<game::MoveTexture>();
  scroll->scrollX = kRunningSignSpeed.x;
  scroll->scrollY = kRunningSignSpeed.y;
  return sign;
}

}  // namespace content
