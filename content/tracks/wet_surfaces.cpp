// The tracks' reflective surfaces: puddles lying on the road in a few
// stretches, the docks' ford (water the cars drive through) and the harbour
// basin beside the docks' quay. Each surface is one flat object whose up is
// the world's, so its mirror plane is exact.
#include "content/tracks/wet_surfaces.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "content/art/textures.h"
#include "content/tracks/mesh_builder.h"
#include "content/tracks/track_builder.h"
#include "content/tracks/track_geometry.h"
#include "content/tracks/track_layout.h"
#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/physics/physic_material.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/terrain.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "src/cameras/move_texture.h"
#include "src/cameras/reflection.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// Puddles lie just over the road's paint (15 mm), so lines vanish under them.
constexpr float kPuddleLift = 0.02f;
// A puddle further than this above or below its stretch's plane is left out:
// a mirror must be flat.
constexpr float kFlatTolerance = 0.005f;
constexpr int kPuddlesPerPatch = 3;
// The share of the screen below which a race's surface keeps its last
// reflection (a far patch: a few rows of pixels).
constexpr float kReflectionMinScreenShare = 0.04f;
// Below this share (a surface still some way ahead: the ford as a band across
// the road) it draws a fresh picture on every second frame; the cars in it
// move a few pixels a frame there. Close by, on every frame.
constexpr float kReflectionHalfRateScreenShare = 0.2f;
constexpr int kPuddleOutline = 16;

// The ford: its surface stands this high over the road, while the wheels
// roll on a solid floor 1 cm over it, so the tyres run a few centimetres deep.
constexpr float kFordDepth = 0.07f;
constexpr float kFordFloor = 0.01f;
constexpr float kFordLength = 12.0f;

// The harbour: how far it reaches out from the land and past its corners,
// the size of the sheet's quads, and how far under the quay it lies.
constexpr float kHarbourWidth = 260.0f;
constexpr float kHarbourOverhang = 120.0f;
constexpr float kHarbourCell = 40.0f;
constexpr float kHarbourBelowQuay = 0.05f;
// A reflection of no layers shows the sky alone.
constexpr std::uint32_t kSkyOnly = 0;

// How the water drifts, in pictures per second along the flow and across it
// (a slight sideways wander, so the swirls do not march in lockstep). The
// ford's picture is 6 m wide: a stream crossing the road at about half a
// metre a second. The harbour's is 40 m: a slow swell along the quay.
constexpr Vector2 kFordFlow{0.08f, 0.012f};
constexpr Vector2 kHarbourFlow{0.01f, 0.003f};

const std::map<std::string, WetSurfacePlan, std::less<>>& Plans() {
  // Stretches of road where the chase camera sees them well: on the straights
  // after the grid, and where the field bunches up for a bend.
  static const std::map<std::string, WetSurfacePlan, std::less<>> plans = {
      {"HarbourOval", {{70.0f, 420.0f}, -1.0f, false}},
      {"OldTown", {{120.0f}, -1.0f, false}},
      {"AirfieldSprint", {{300.0f}, -1.0f, false}},
      {"DocksideDrift", {{500.0f}, 55.0f, true}},
  };
  return plans;
}

GameObject* Child(GameObject* parent, std::string name) {
  GameObject* o = GameObject::Create(std::move(name));
  o->transform()->SetParent(parent->transform(), false);
  o->SetLayer(kWaterLayer);
  return o;
}

std::shared_ptr<engine::Material> Mirror(Color tint, float strength, float ripple) {
  auto m = engine::Material::Create("Reflective/Surface", tint);
  m->SetFloat("_ReflectionStrength", strength);
  m->SetFloat("_RippleStrength", ripple);
  return m;
}

// Water that moves: swirls in its own colour (the picture darkens on
// average, so the tint is raised to match), drifting with `flow`.
std::shared_ptr<engine::Material> FlowingMirror(Color tint, float strength, float ripple) {
  auto m = Mirror(tint * (1.0f / kWaterTextureMean), strength, ripple);
  m->SetMainTexture(WaterTexture());
  return m;
}

void Flow(GameObject* o, Vector2 flow) {
  auto* scroll = o->AddComponent<game::MoveTexture>();
  scroll->scrollX = flow.x;
  scroll->scrollY = flow.y;
}

game::Reflection* MakeReflective(GameObject* o, const std::shared_ptr<engine::Mesh>& mesh,
                                 std::shared_ptr<engine::Material> material, std::uint32_t layers) {
  o->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
  auto* r = o->AddComponent<engine::MeshRenderer>();
  r->SetSharedMaterial(std::move(material));
  r->shadowCastingMode = engine::ShadowCastingMode::Off;
  auto* reflection = o->AddComponent<game::Reflection>();
  // A race draws the mirrored scene small: at 256 pixels the software
  // renderer pays mostly for the triangles handed over, which the layers keep few.
  reflection->reflectionQuality = game::Reflection::ReflectionQuality::Low;
  reflection->m_ReflectLayers = layers;
  // Far off, a surface keeps its last picture rather than costing a render.
  reflection->minScreenShare = kReflectionMinScreenShare;
  reflection->halfRateScreenShare = kReflectionHalfRateScreenShare;
  return reflection;
}

// One puddle round `centre` (in the patch's space): a blob stretched along
// the road, its edge wavy, as a fan of triangles facing up.
void Puddle(MeshBuilder& b, engine::RandomSource& random, Vector3 centre, Vector3 forward, Vector3 right,
            float length, float width) {
  const int middle = b.Vertex(centre, Vector3::up, {0.5f, 0.5f});
  float wobble[kPuddleOutline];
  for (float& w : wobble) w = random.Range(0.72f, 1.0f);
  int first = -1, previous = -1;
  for (int i = 0; i < kPuddleOutline; ++i) {
    const float a = 2.0f * 3.14159265f * float(i) / float(kPuddleOutline);
    const float s = std::sin(a) * width * 0.5f * wobble[i], c = std::cos(a) * length * 0.5f * wobble[i];
    const int v = b.Vertex(centre + right * s + forward * c, Vector3::up, {0.5f + std::sin(a) * 0.5f, 0.5f + std::cos(a) * 0.5f});
    // Clockwise seen from above: forward, then right.
    if (previous >= 0) b.Triangle(middle, previous, v);
    if (first < 0) first = v;
    previous = v;
  }
  b.Triangle(middle, previous, first);
}

GameObject* WetPatch(GameObject* parent, const TrackLayout& layout, float from, int index, const TrackLook& look) {
  const float half = layout.definition().width * 0.5f;
  const TrackSample mid = layout.SampleAt(from + 10.0f);
  const Vector3 origin = mid.position + Vector3::up * kPuddleLift;
  engine::RandomSource random(0x57E7u + std::uint32_t(index) * 977u);
  MeshBuilder b;
  for (int i = 0; i < kPuddlesPerPatch; ++i) {
    const TrackSample s = layout.SampleAt(from + float(i) * 9.5f + random.Range(0.0f, 3.0f));
    if (std::abs(s.position.y + kPuddleLift - origin.y) > kFlatTolerance) continue;
    const float width = random.Range(1.8f, 3.2f), length = random.Range(3.5f, 7.0f);
    const float lateral = random.Range(-half + width * 0.5f + 0.5f, half - width * 0.5f - 0.5f);
    Vector3 centre = s.position + s.right * lateral - origin;
    centre.y = 0;
    Puddle(b, random, centre, s.forward, s.right, length, width);
  }
  if (b.empty()) return nullptr;
  GameObject* o = Child(parent, "WetPatch " + std::to_string(index + 1));
  o->transform()->SetPosition(origin);
  // Puddles take the road's own colour, darkened by the water.
  MakeReflective(o, b.MakeMesh("WetPatch"), Mirror(look.road * 0.55f, 0.5f, 0.0015f), RaceReflectionLayers(false));
  return o;
}

// A flat grid of quads facing up, `cell` metres a side, over a rectangle in
// the object's space (so the fog, worked out per corner, stays right).
std::shared_ptr<engine::Mesh> FlatSheet(Vector3 corner, Vector3 along, Vector3 across, float length, float width,
                                        float cell, const char* name) {
  MeshBuilder b;
  const int nl = std::max(1, int(std::ceil(length / cell))), nw = std::max(1, int(std::ceil(width / cell)));
  for (int i = 0; i < nl; ++i)
    for (int j = 0; j < nw; ++j) {
      const float l0 = length * float(i) / float(nl), l1 = length * float(i + 1) / float(nl);
      const float w0 = width * float(j) / float(nw), w1 = width * float(j + 1) / float(nw);
      const auto at = [&](float l, float w) { return corner + along * l + across * w; };
      b.QuadFacing(at(l0, w0), at(l1, w0), at(l1, w1), at(l0, w1), Vector3::up, 0, {l0 / cell, w0 / cell},
                   {l1 / cell, w0 / cell}, {l1 / cell, w1 / cell}, {l0 / cell, w1 / cell});
    }
  return b.MakeMesh(name);
}

GameObject* Ford(GameObject* parent, const TrackLayout& layout, float at) {
  const TrackSample s = layout.SampleAt(at);
  // From under one barrier to under the other.
  const float width = 2.0f * (BarrierOffset(layout.definition()) + 0.5f);
  GameObject* o = Child(parent, kFordName);
  o->transform()->SetPositionAndRotation(s.position + Vector3::up * kFordDepth,
                                         engine::Quaternion::LookRotation(s.forward, Vector3::up));
  // The picture's width runs across the road, the way the stream flows.
  const auto mesh = FlatSheet(Vector3(-width * 0.5f, 0, -kFordLength * 0.5f), Vector3::right, Vector3::forward,
                              width, kFordLength, 6.0f, "Ford");
  // Murky harbour water: its own colour shows through the mirror.
  MakeReflective(o, mesh, FlowingMirror(Color(0.10f, 0.22f, 0.26f), 0.6f, 0.004f), RaceReflectionLayers(true));
  Flow(o, kFordFlow);
  // The floor the wheels run on, reporting water to whatever they touch.
  auto* floor = o->AddComponent<engine::BoxCollider>();
  floor->SetSize({width, 0.2f, kFordLength});
  floor->SetCenter({0, kFordFloor - kFordDepth - 0.1f, 0});
  auto water = std::make_shared<engine::PhysicMaterial>(kWaterMaterialName);
  water->dynamicFriction = water->staticFriction = 0.75f;
  floor->SetSharedMaterial(std::move(water));
  return o;
}

// The harbour off the quay: open water from the edge of the land nearest to
// the lap out under the hills, just below the land's edge so the quay shows.
GameObject* Harbour(GameObject* parent, const TrackLayout& layout, const TrackGeometry& geometry) {
  const engine::TerrainData& land = *geometry.terrain;
  const Vector3 lo = geometry.terrainOrigin, hi = lo + Vector3(land.size.x, 0, land.size.z);
  // The four edges as (outward direction, along direction, a corner).
  struct Edge {
    Vector3 out, along, from;
    float length;
  };
  const Edge edges[4] = {{Vector3::left, Vector3::forward, lo, land.size.z},
                         {Vector3::right, Vector3::forward, Vector3(hi.x, lo.y, lo.z), land.size.z},
                         {Vector3::back, Vector3::right, lo, land.size.x},
                         {Vector3::forward, Vector3::right, Vector3(lo.x, lo.y, hi.z), land.size.x}};
  const Edge* nearest = nullptr;
  float best = 1e9f;
  for (const Edge& e : edges)
    for (float d = 0; d < layout.length(); d += 8.0f) {
      const float gap = Vector3::Dot(e.from - layout.SampleAt(d).position, e.out);
      if (gap < best) {
        best = gap;
        nearest = &e;
      }
    }
  if (!nearest) return nullptr;
  // The land's highest point along that edge.
  float level = -1e9f;
  for (float t = 0; t <= 1.0f; t += 1.0f / 64.0f) {
    const Vector3 p = nearest->from + nearest->along * (nearest->length * t) - lo;
    const float nx = std::clamp(p.x / land.size.x, 0.0f, 1.0f), nz = std::clamp(p.z / land.size.z, 0.0f, 1.0f);
    level = std::max(level, lo.y + land.GetInterpolatedHeight(nx, nz));
  }
  GameObject* o = Child(parent, "Harbour");
  Vector3 at = nearest->from;
  at.y = level - kHarbourBelowQuay;
  o->transform()->SetPosition(at);
  const float length = nearest->length + 2.0f * kHarbourOverhang;
  // Corners in the object's space; whichever way the sheet runs, it faces up.
  const auto mesh = FlatSheet(-nearest->along * kHarbourOverhang, nearest->along, nearest->out, length,
                              kHarbourWidth, kHarbourCell, "Harbour");
  // Seen from the road it is a band far off under the hills: the sky
  // mirrored in it is what shows, and costs next to nothing to draw.
  // Only the sky is in it, which turns slowly with the view: a fresh
  // picture every fourth frame is enough.
  MakeReflective(o, mesh, FlowingMirror(Color(0.08f, 0.18f, 0.24f), 0.65f, 0.003f), kSkyOnly)->refreshEvery = 4;
  Flow(o, kHarbourFlow);
  return o;
}

}  // namespace

WetSurfacePlan WetSurfacesOf(const TrackDefinition& definition) {
  const auto it = Plans().find(definition.scene);
  return it == Plans().end() ? WetSurfacePlan{} : it->second;
}

std::uint32_t RaceReflectionLayers(bool withTrack) {
  std::uint32_t layers = engine::LayerMask::GetMask({"Default", "IgnoreCollision"});
  if (withTrack) layers |= engine::LayerMask::GetMask({"Track"});
  return layers;
}

std::vector<GameObject*> BuildWetSurfaces(const TrackDefinition& definition, const TrackObjects& track) {
  std::vector<GameObject*> made;
  const WetSurfacePlan plan = WetSurfacesOf(definition);
  if (plan.wetPatches.empty() && plan.ford < 0 && !plan.harbour) return made;
  const TrackLayout& layout = SharedTrackLayout(definition);
  GameObject* root = Child(track.root, "WetSurfaces");
  int n = 0;
  for (float from : plan.wetPatches)
    if (GameObject* o = WetPatch(root, layout, std::fmod(from, layout.length()), n++, definition.look))
      made.push_back(o);
  if (plan.ford >= 0) made.push_back(Ford(root, layout, std::fmod(plan.ford, layout.length())));
  if (plan.harbour)
    if (GameObject* o = Harbour(root, layout, SharedTrackGeometry(definition))) made.push_back(o);
  return made;
}

}  // namespace content
