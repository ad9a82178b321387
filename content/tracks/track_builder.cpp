// Track assembly: solid parts on the "Track" layer with their surfaces, the
// race's markers and triggers placed along the lap from the layout.
#include "content/tracks/track_builder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "content/art/textures.h"
#include "content/tracks/running_sign.h"
#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/mathf.h"
#include "engine/core/transform.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physic_material.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/terrain.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/render/renderer.h"
#include "packages/waypoint/waypoint_circuit.h"
#include "src/race/brakezone.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

constexpr char kTrackLayer[] = "Track";
constexpr char kSceneryLayer[] = "Scenery";

// The first node of the racing line, metres past the start line: beyond the
// progress marker of a car on pole (20 m ahead of its car at rest).
constexpr float kFirstNodeAhead = 30.0f;

// Trigger boxes stand this tall over the road and reach to the barriers.
constexpr float kTriggerHeight = 6.0f;

GameObject* Child(GameObject* parent, std::string name) {
  GameObject* o = GameObject::Create(std::move(name));
  if (parent) o->transform()->SetParent(parent->transform(), false);
  return o;
}

GameObject* Marker(GameObject* parent, std::string name, const TrackPose& pose) {
  GameObject* o = Child(parent, std::move(name));
  o->transform()->SetPositionAndRotation(pose.position, pose.rotation);
  return o;
}

std::shared_ptr<engine::PhysicMaterial> Surface(const std::string& name, float friction,
                                                float bounce = 0.0f) {
  auto m = std::make_shared<engine::PhysicMaterial>(name);
  m->dynamicFriction = m->staticFriction = friction;
  m->bounciness = bounce;
  return m;
}

std::shared_ptr<engine::Material> Paint(Color c) { return engine::Material::Create("Standard", c); }

std::shared_ptr<engine::Material> Textured(Color c, std::shared_ptr<engine::Texture2D> texture) {
  auto m = engine::Material::Create("Standard", c);
  m->SetMainTexture(std::move(texture));
  return m;
}

// The scenery's materials in slot order, from the track's palette: three
// greens from one, glass darker than the sky.
std::vector<std::shared_ptr<engine::Material>> SceneryMaterials(const TrackLook& look) {
  const Color leaves = look.leaves;
  return {Paint({0.36f, 0.25f, 0.15f}),
          Paint(leaves),
          Paint(Color(leaves.r * 0.7f, leaves.g * 0.8f, leaves.b * 0.75f)),
          Paint(Color(std::min(1.0f, leaves.r * 1.5f + 0.05f), std::min(1.0f, leaves.g * 1.2f + 0.04f), leaves.b * 0.8f)),
          Paint(look.walls),
          Paint(look.roofs),
          Paint({0.58f, 0.62f, 0.66f}),
          Paint(look.accent),
          Paint(Color::Lerp(look.sky, Color(0.05f, 0.07f, 0.10f), 0.7f)),
          Paint({0.90f, 0.90f, 0.88f}),
          Paint({0.64f, 0.63f, 0.60f})};
}

void Draw(GameObject* o, const std::shared_ptr<engine::Mesh>& mesh,
          std::vector<std::shared_ptr<engine::Material>> materials) {
  o->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
  o->AddComponent<engine::MeshRenderer>()->sharedMaterials = std::move(materials);
}

// A mesh drawn by its pieces, each on an object of its own under `o` on o's
// layer, so that cameras leave out those out of view.
void DrawPieces(GameObject* o, const std::vector<std::shared_ptr<engine::Mesh>>& pieces,
                const std::vector<std::shared_ptr<engine::Material>>& materials) {
  for (const auto& piece : pieces) {
    GameObject* p = Child(o, o->name + " piece");
    p->SetLayer(o->layer());
    Draw(p, piece, materials);
  }
}

// A solid part of the track: drawn, and a triangle-mesh collider on "Track".
GameObject* Solid(GameObject* parent, const char* name, const TrackPart& part,
                  std::vector<std::shared_ptr<engine::Material>> materials,
                  std::shared_ptr<engine::PhysicMaterial> surface) {
  GameObject* o = Child(parent, name);
  o->SetLayer(kTrackLayer);
  Draw(o, part.mesh, std::move(materials));
  auto* collider = o->AddComponent<engine::MeshCollider>();
  collider->SetSharedMesh(part.collision);
  collider->SetSharedMaterial(std::move(surface));
  return o;
}

// A box trigger across the track at distance `d`, `length` metres along it.
GameObject* TriggerAcross(GameObject* parent, std::string name, const TrackLayout& layout,
                          float d, float length) {
  const TrackSample s = layout.SampleAt(d);
  GameObject* o = Child(parent, std::move(name));
  o->SetLayer(kTrackLayer);
  o->transform()->SetPositionAndRotation(s.position + Vector3::up * (kTriggerHeight * 0.5f - 1.0f),
                                         Quaternion::LookRotation(s.forward, Vector3::up));
  auto* box = o->AddComponent<engine::BoxCollider>();
  box->SetSize({2 * BarrierOffset(layout.definition()), kTriggerHeight, length});
  box->SetIsTrigger(true);
  return o;
}

struct Piece {
  float from, to;
};

// A box trigger covering the chord of a piece, from barrier to barrier.
GameObject* TriggerAlong(GameObject* parent, std::string name, const TrackLayout& layout,
                         const Piece& piece) {
  const Vector3 a = layout.SampleAt(piece.from).position;
  const Vector3 b = layout.SampleAt(piece.to).position;
  const TrackSample mid = layout.SampleAt((piece.from + piece.to) * 0.5f);
  Vector3 along = b - a;
  along.y = 0;
  const float length = along.magnitude();
  GameObject* o = Child(parent, std::move(name));
  o->SetLayer(kTrackLayer);
  // Between the chord and the centre line, so a bend's box still covers the road.
  const Vector3 centre = (a + b) * 0.25f + mid.position * 0.5f;
  o->transform()->SetPositionAndRotation(centre + Vector3::up * (kTriggerHeight * 0.5f - 1.0f),
                                         Quaternion::LookRotation(length > 0.1f ? along : mid.forward,
                                                                  Vector3::up));
  auto* box = o->AddComponent<engine::BoxCollider>();
  box->SetSize({2 * BarrierOffset(layout.definition()), kTriggerHeight + std::abs(b.y - a.y),
                length + 2.0f});
  box->SetIsTrigger(true);
  return o;
}

}  // namespace

const TrackLayout& SharedTrackLayout(const TrackDefinition& definition) {
  static std::map<std::string, std::unique_ptr<TrackLayout>> layouts;
  auto& slot = layouts[definition.scene];
  if (!slot) slot = std::make_unique<TrackLayout>(definition);
  return *slot;
}

const TrackGeometry& SharedTrackGeometry(const TrackDefinition& definition) {
  static std::map<std::string, std::unique_ptr<TrackGeometry>> built;
  auto& slot = built[definition.scene];
  if (!slot) slot = std::make_unique<TrackGeometry>(BuildTrackGeometry(SharedTrackLayout(definition)));
  return *slot;
}

int MinimapLayer() {
  const int named = engine::LayerMask::NameToLayer(kMinimapLayerName);
  if (named >= 0) return named;
  // The highest layer nobody has named.
  for (int layer = engine::LayerMask::kLayerCount - 1; layer > 0; --layer)
    if (engine::LayerMask::LayerToName(layer).empty()) {
      engine::LayerMask::SetLayerName(layer, kMinimapLayerName);
      return layer;
    }
  return 0;
}

TrackObjects BuildTrack(const TrackDefinition& definition, const TrackBuildSettings& settings) {
  const TrackLayout& layout = SharedTrackLayout(definition);
  const TrackGeometry& geometry = SharedTrackGeometry(definition);
  TrackObjects t;
  t.root = GameObject::Create("Track");

  // The sky and the air of the track.
  const TrackLook& look = definition.look;
  engine::RenderSettings::skyColor = look.sky;
  engine::RenderSettings::horizonColor = look.horizon;
  engine::RenderSettings::groundColor = look.grass * 0.8f;
  engine::RenderSettings::ambientLight = Color::Lerp(Color(0.42f, 0.42f, 0.42f), look.sky, 0.3f);
  engine::RenderSettings::fog = true;
  engine::RenderSettings::fogColor = look.horizon;
  engine::RenderSettings::fogStartDistance = look.fogStart;
  engine::RenderSettings::fogEndDistance = look.fogEnd;

  // Solid parts and their surfaces.
  Solid(t.root, "Road", geometry.road, {Textured(look.road, RoadTexture())},
        Surface(definition.roadSurface, 0.9f));
  Solid(t.root, "Verges", geometry.verges,
        {Textured(look.runoff, GroundTexture()), Textured(look.grass, GroundTexture())},
        Surface(definition.offroadSurface, 0.6f));
  if (geometry.kerbs.collision) {
    GameObject* kerbs = Child(t.root, "Kerbs");
    kerbs->SetLayer(kTrackLayer);
    auto* collider = kerbs->AddComponent<engine::MeshCollider>();
    collider->SetSharedMesh(geometry.kerbs.collision);
    collider->SetSharedMaterial(Surface(kKerbMaterialName, 0.85f));
  }
  Solid(t.root, "Barriers", geometry.barriers,
        {Textured(Color::white, BarrierTexture(look.barriers, look.barrier, look.barrierTrim))},
        Surface(kBarrierMaterialName, 0.15f, 0.1f));
  {
    GameObject* ground = Child(t.root, "Ground");
    ground->SetLayer(kTrackLayer);
    ground->transform()->SetPosition(geometry.terrainOrigin);
    ground->AddComponent<engine::Terrain>()->terrainData = geometry.terrain;
    auto* collider = ground->AddComponent<engine::TerrainCollider>();
    collider->terrainData = geometry.terrain;
    collider->SetSharedMaterial(Surface(definition.offroadSurface, 0.6f));
    Draw(Child(ground, "GroundMesh"), geometry.groundMesh, {Textured(look.grass * 0.92f, GroundTexture())});
  }
  {
    // On the track's layer (paint is not solid: no collider), which the
    // minimap draws; the drawn ground above stays on the default layer,
    // which it does not, and has a flat stand-in of its own there.
    GameObject* markings = Child(t.root, "Markings");
    markings->SetLayer(kTrackLayer);
    Draw(markings, geometry.markings.mesh,
         {Paint({0.95f, 0.95f, 0.95f}), Paint({0.06f, 0.06f, 0.06f}), Paint(look.kerb)});
    GameObject* flat = Child(t.root, "MinimapGround");
    flat->SetLayer(MinimapLayer());
    DrawPieces(flat, geometry.minimapGroundPieces, {Textured(look.grass * 0.92f, GroundTexture())});
  }
  const std::vector<std::shared_ptr<engine::Material>> scenery = SceneryMaterials(look);
  // Scenery is only looked at: on a layer of its own, which the minimap leaves out.
  {
    GameObject* o = Child(t.root, "Scenery");
    o->SetLayer(kSceneryLayer);
    Draw(o, geometry.scenery.mesh, scenery);
    GameObject* gantry = Child(t.root, "Gantry");
    gantry->SetLayer(kSceneryLayer);
    Draw(gantry, geometry.gantry.mesh, scenery);
    BuildRunningSign(layout, gantry);
  }
  GameObject* hills = Child(t.root, "Hills");
  hills->SetLayer(kSceneryLayer);
  Draw(hills, geometry.hills.mesh, {Paint(look.hills)});

  // The racing line.
  // The racing line starts a little past the start line, ahead of where every
  // car's progress marker stands on the grid: a racer counts a node when its
  // marker passes close by, and a node behind the marker at the start would
  // never be counted (nor any after it).
  t.pathContainer = Child(t.root, "Path");
  auto* circuit = t.pathContainer->AddComponent<waypoint::WaypointCircuit>();
  std::vector<TrackPose> nodes = layout.PathNodes();
  const float spacing = layout.length() / float(nodes.size());
  const size_t first = std::min(nodes.size() - 1, size_t(std::ceil(kFirstNodeAhead / spacing)));
  std::rotate(nodes.begin(), nodes.begin() + long(first), nodes.end());
  int n = 0;
  for (const TrackPose& p : nodes)
    circuit->waypoints.push_back(Marker(t.pathContainer, "Node " + std::to_string(n++), p)->transform());

  // The grid, pole first, and where a time trial's run-up begins.
  t.spawnpointContainer = Child(t.root, "Spawnpoints");
  n = 0;
  for (const TrackPose& p : layout.GridSlots())
    Marker(t.spawnpointContainer, "Slot " + std::to_string(++n), p);
  t.timeTrialStartPoint = Marker(t.root, "TimeTrialStart", layout.TimeTrialStart());

  // The finish line, behind the grid.
  t.finishLine = TriggerAcross(t.root, "FinishLine", layout, layout.FinishDistance(), 2.0f);
  t.finishLine->tag = "FinishLine";

  // Checkpoints in lap order.
  t.checkpointContainer = Child(t.root, "Checkpoints");
  n = 0;
  for (const TrackCheckpoint& c : definition.checkpoints) {
    const bool time = c.kind == TrackCheckpoint::Kind::TimeCheckpoint;
    TriggerAcross(t.checkpointContainer,
                  (time ? "TimeCheckpoint " : "Speedtrap ") + std::to_string(++n), layout,
                  c.at * layout.length(), 2.0f);
  }

  // Brake zones before the bends that need them.
  GameObject* zones = Child(t.root, "BrakeZones");
  n = 0;
  for (const BrakeZonePiece& z : PlanBrakeZones(layout, settings.zones)) {
    GameObject* o = TriggerAlong(zones, "Brakezone " + std::to_string(++n), layout, {z.from, z.to});
    o->AddComponent<game::Brakezone>()->targetSpeed = z.speed * settings.speedUnitPerMetrePerSecond;
    t.brakeZones.push_back(o);
  }

  // Nitro triggers.
  GameObject* nitros = Child(t.root, "NitroTriggers");
  n = 0;
  for (float at : definition.nitroPickups) {
    GameObject* o = TriggerAcross(nitros, "NitroTrigger " + std::to_string(++n), layout,
                                  at * layout.length(), 4.0f);
    o->tag = "NitroTrigger";
    t.nitroTriggers.push_back(o);
  }

  // Trackside camera places.
  t.cameraPointContainer = Child(t.root, "CameraPoints");
  n = 0;
  for (const TrackPose& p : layout.CameraPoints())
    Marker(t.cameraPointContainer, "CameraPoint " + std::to_string(++n), p);
  return t;
}

}  // namespace content
