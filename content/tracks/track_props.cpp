#include "content/tracks/track_props.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "content/tracks/mesh_builder.h"
#include "content/tracks/track_geometry.h"
#include "content/tracks/track_layout.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_synth.h"
#include "engine/core/game_object.h"
#include "engine/core/mathf.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "src/core/tags_and_layers.h"
#include "src/race/statistics.h"
#include "src/vehicles/floater.h"
#include "src/vehicles/woohoo.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

constexpr char kSceneryLayer[] = "Scenery";
constexpr char kTrackLayer[] = "Track";

// Nothing stands within this stretch around the grid and the start line
// (metres behind the finish line, and past the start line).
constexpr float kClearBehindFinish = 25.0f;
constexpr float kClearPastStart = 45.0f;
// The two sharpest bends get cones, if sharper than this radius; bends with
// cones are at least this far apart.
constexpr float kConeBendRadius = 300.0f;
constexpr float kConeBendSpacing = 150.0f;
constexpr int kConesPerBend = 3;
constexpr float kConeSpacing = 6.0f;
// Tokens float this high over the verge, three in a line this far apart.
constexpr float kTokenHeight = 1.6f;
constexpr float kTokenSpacing = 5.0f;
// Trigger boxes across the road: this tall, this long.
constexpr float kTriggerHeight = 6.0f;
constexpr float kCheerZoneLength = 6.0f;
constexpr float kJumpZoneLength = 8.0f;

// The tracks with jump zones, and where on the lap (a share of its length,
// moved to the straightest stretch nearby).
struct JumpTrack {
  const char* scene;
  float at;
};
constexpr JumpTrack kJumpTracks[] = {{"HarbourOval", 0.42f}, {"AirfieldSprint", 0.55f}};

float Wrap(float d, float length) {
  d = std::fmod(d, length);
  return d < 0 ? d + length : d;
}

// Whether `d` (metres along the lap) is clear of the grid and the start.
bool ClearOfGrid(const TrackLayout& layout, float d) {
  const float L = layout.length();
  const float from = Wrap(layout.FinishDistance() - kClearBehindFinish, L);
  d = Wrap(d, L);
  return from < kClearPastStart ? !(d >= from && d <= kClearPastStart) : !(d >= from || d <= kClearPastStart);
}

// How sharp the road is around `d`: the largest |curvature| within `reach` metres.
float SharpestNear(const TrackLayout& layout, float d, float reach) {
  float sharpest = 0;
  for (float x = -reach; x <= reach; x += 2.0f) sharpest = std::max(sharpest, std::abs(layout.SampleAt(d + x).curvature));
  return sharpest;
}

// The straightest place within `search` metres of `d` that is clear of the grid.
float StraightestNear(const TrackLayout& layout, float d, float search, float reach) {
  float best = d, bestSharpness = 1e9f;
  for (float x = -search; x <= search; x += 4.0f) {
    if (!ClearOfGrid(layout, d + x) || !ClearOfGrid(layout, d + x + reach) || !ClearOfGrid(layout, d + x - reach)) continue;
    const float s = SharpestNear(layout, d + x, reach);
    if (s < bestSharpness) bestSharpness = s, best = d + x;
  }
  return Wrap(best, layout.length());
}

std::shared_ptr<engine::Material> Paint(Color c) {
  return engine::Material::Create("Standard", c);
}

GameObject* Child(GameObject* parent, const std::string& name, const char* layer) {
  GameObject* o = GameObject::Create(name);
  o->transform()->SetParent(parent->transform(), false);
  o->SetLayer(layer);
  return o;
}

void Draw(GameObject* o, const std::shared_ptr<engine::Mesh>& mesh, std::vector<std::shared_ptr<engine::Material>> materials) {
  o->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
  o->AddComponent<engine::MeshRenderer>()->sharedMaterials = std::move(materials);
}

// A pose on the track: `lateral` metres right of the centre line at `d`,
// facing along the road.
void PlaceAt(GameObject* o, const TrackLayout& layout, float d, float lateral, float lift = 0.0f) {
  const TrackSample s = layout.SampleAt(d);
  o->transform()->SetPositionAndRotation(s.position + s.right * lateral + Vector3::up * lift,
                                         Quaternion::LookRotation(s.forward, Vector3::up));
}

// A box trigger across the road at `d`, barrier to barrier.
GameObject* TriggerAcross(GameObject* parent, const std::string& name, const TrackLayout& layout, float d,
                          float length) {
  GameObject* o = Child(parent, name, kTrackLayer);
  PlaceAt(o, layout, d, 0.0f, kTriggerHeight * 0.5f - 1.0f);
  auto* box = o->AddComponent<engine::BoxCollider>();
  box->SetSize({2.0f * BarrierOffset(layout.definition()), kTriggerHeight, length});
  box->SetIsTrigger(true);
  return o;
}

engine::AudioSource* Sound(GameObject* o, const std::shared_ptr<engine::AudioClip>& cheer, float volume,
                          float minDistance) {
  auto* source = o->AddComponent<engine::AudioSource>();
  source->clip = cheer;
  source->playOnAwake = false;
  source->volume = volume;
  source->spatialBlend = 1.0f;
  source->minDistance = minDistance;
  return source;
}

// ---- Looks, made once for the run and shared by every copy.

std::shared_ptr<engine::Mesh> CoinMesh() {
  static const auto mesh = [] {
    MeshBuilder b(2);
    b.Wheel(Vector3::zero, 0.55f, 0.12f, 14, 0);
    b.Wheel(Vector3::zero, 0.38f, 0.14f, 10, 1);  // the raised face
    return b.MakeMesh("Coin");
  }();
  return mesh;
}

std::shared_ptr<engine::Mesh> ConeMesh() {
  static const auto mesh = [] {
    MeshBuilder b(3);
    b.Box({0, 0.02f, 0}, {0.42f, 0.04f, 0.42f}, Quaternion::identity, 2);
    b.Cone({0, 0.04f, 0}, 0.2f, 0.66f, 8, 0);
    b.Cylinder({0, 0.3f, 0}, 0.125f, 0.1f, 8, 1);  // the white band
    return b.MakeMesh("Cone");
  }();
  return mesh;
}

// Two rows of spectators on a low step, facing local +z (the road).
std::shared_ptr<engine::Mesh> CrowdMesh() {
  static const auto mesh = [] {
    constexpr int kShirts = 4, kSkin = 4, kStep = 5;
    MeshBuilder b(6);
    b.Box({0, 0.2f, -0.6f}, {9.0f, 0.4f, 2.4f}, Quaternion::identity, kStep);
    int n = 0;
    for (int row = 0; row < 2; ++row)
      for (int k = 0; k < 8; ++k, ++n) {
        const float x = -3.9f + 1.1f * float(k) + (row ? 0.55f : 0.0f);
        const float y = row ? 0.4f : 0.0f, z = row ? -1.2f : 0.0f;
        const float tall = 0.8f + 0.12f * float((n * 7) % 3);
        b.Box({x, y + tall * 0.5f, z}, {0.48f, tall, 0.3f}, Quaternion::identity, (n * 3) % kShirts);
        b.Box({x, y + tall + 0.15f, z}, {0.24f, 0.28f, 0.26f}, Quaternion::identity, kSkin);
        // Every third one has an arm up.
        if (n % 3 == 0) b.Box({x + 0.27f, y + tall + 0.1f, z}, {0.1f, 0.5f, 0.1f}, Quaternion::identity, kSkin);
      }
    return b.MakeMesh("Crowd");
  }();
  return mesh;
}

// The crowd jumps for joy while its cheer plays.
class CrowdCheer final : public engine::Behaviour {
 public:
  engine::Ref<engine::AudioSource> cheer;
  engine::Vector3 rest;
  bool resting = true;

 protected:
  void Start() override { rest = transform()->localPosition(); }
  void Update() override {
    const bool cheering = cheer && cheer->isPlaying();
    if (!cheering && resting) return;
    resting = !cheering;
    const float hop = cheering ? std::abs(std::sin(engine::Time::time() * 9.0f)) * 0.35f : 0.0f;
    transform()->SetLocalPosition(rest + Vector3::up * hop);
  }
};

// Loose props resting on the track (the cones) would each cost a contact
// test against the track's meshes every physics step, asleep or not. So a
// prop rests as a kinematic body, which the track leaves alone, and becomes
// a free body again while a racer, or a prop already knocked loose, comes
// near; once it has come to rest with nothing near, it is kinematic again.
class LoosePropKeeper final : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Rigidbody>> props;
  float wakeDistance = 6.0f;     // from a racer's middle, metres
  float knockDistance = 2.5f;    // from a loose prop, metres
  // Props are looked at every this many physics steps: a car at top speed
  // covers under 3 m in that time, inside the wake distance less a car's
  // half length.
  static constexpr int kStepsBetweenLooks = 2;

 protected:
  void FixedUpdate() override {
    if (++step_ % kStepsBetweenLooks != 0) return;
    // The racers, looked for once a second until the race has put them on
    // the grid, and again if one leaves the scene.
    const bool lost = std::any_of(racers_.begin(), racers_.end(), [](const auto& r) { return !r; });
    if ((racers_.empty() || lost) && engine::Time::fixedTime() >= nextLookup_) {
      racers_.clear();
      for (game::Statistics* s : engine::FindObjectsOfType<game::Statistics>()) racers_.emplace_back(s->transform());
      nextLookup_ = engine::Time::fixedTime() + 1.0f;
    }
    near_.clear();
    for (const auto& racer : racers_)
      if (racer) near_.push_back({racer->position(), wakeDistance * wakeDistance});
    for (const auto& prop : props)
      if (prop && !prop->isKinematic() && !prop->IsSleeping())
        near_.push_back({prop->transform()->position(), knockDistance * knockDistance});
    for (auto& prop : props) {
      if (!prop) continue;
      const Vector3 at = prop->transform()->position();
      bool wanted = false;
      for (const auto& [where, reach] : near_) {
        const float apart = (where - at).sqrMagnitude();
        wanted |= apart < reach && apart > 1e-6f;  // (a loose prop does not keep itself loose)
      }
      if (wanted && prop->isKinematic()) {
        prop->SetIsKinematic(false);
        prop->WakeUp();
      } else if (!wanted && !prop->isKinematic() && prop->IsSleeping()) {
        prop->SetIsKinematic(true);
      }
    }
  }

 private:
  std::vector<engine::Ref<engine::Transform>> racers_;
  std::vector<std::pair<Vector3, float>> near_;  // what wakes a prop: where, and the squared reach
  int step_ = 0;
  float nextLookup_ = 0.0f;
};

void BuildJumpZone(GameObject* parent, const TrackLayout& layout, float d, int n) {
  const TrackDefinition& def = layout.definition();
  const float half = def.width * 0.5f;
  const float from = d - kJumpZoneLength * 0.5f, to = d + kJumpZoneLength * 0.5f;
  GameObject* zone = TriggerAcross(parent, "JumpZone " + std::to_string(n), layout, d, kJumpZoneLength);
  zone->tag = game::tags::Jump;

  // Yellow chevrons pointing the way on a black patch, and a gantry over it,
  // in the road's own frame (built in world space along the road).
  MeshBuilder paint(2);
  auto at = [&](float along, float lateral, float lift) {
    const TrackSample s = layout.SampleAt(along);
    return s.position + s.right * lateral + Vector3::up * lift;
  };
  constexpr float kPatchLift = 0.025f, kChevronLift = 0.035f;
  paint.QuadFacing(at(from, -half, kPatchLift), at(to, -half, kPatchLift), at(to, half, kPatchLift),
                   at(from, half, kPatchLift), Vector3::up, 0);
  for (int k = 0; k < 3; ++k) {
    const float v = from + 1.0f + 2.2f * float(k);
    for (float side : {-1.0f, 1.0f})
      paint.QuadFacing(at(v + 1.6f, 0, kChevronLift), at(v + 2.4f, 0, kChevronLift),
                       at(v + 0.8f, side * (half - 0.3f), kChevronLift), at(v, side * (half - 0.3f), kChevronLift),
                       Vector3::up, 1);
  }
  GameObject* marks = Child(parent, "JumpMarks " + std::to_string(n), kTrackLayer);
  static const auto black = Paint(Color(0.08f, 0.08f, 0.08f)), yellow = Paint(Color(1.0f, 0.82f, 0.1f));
  Draw(marks, paint.MakeMesh("JumpMarks"), {black, yellow});

  MeshBuilder gantry(2);
  for (float side : {-1.0f, 1.0f}) gantry.Box({side * (half + 0.8f), 2.6f, 0}, {0.3f, 5.2f, 0.3f}, Quaternion::identity, 0);
  gantry.Box({0, 5.0f, 0}, {2.0f * half + 2.0f, 0.7f, 0.25f}, Quaternion::identity, 1);
  for (int k = 0; k < 7; ++k)
    gantry.Box({-half + 1.0f + float(k) * (2.0f * half - 2.0f) / 6.0f, 5.0f, -0.14f}, {0.9f, 0.5f, 0.04f},
               Quaternion::identity, 0);
  GameObject* arch = Child(parent, "JumpGantry " + std::to_string(n), kSceneryLayer);
  PlaceAt(arch, layout, from, 0.0f);
  Draw(arch, gantry.MakeMesh("JumpGantry"), {black, yellow});
}

}  // namespace

bool TrackHasJumps(const std::string& scene) {
  return std::any_of(std::begin(kJumpTracks), std::end(kJumpTracks), [&](const JumpTrack& t) { return scene == t.scene; });
}

TrackPropPlan PlanTrackProps(const TrackLayout& layout) {
  TrackPropPlan plan;
  const float L = layout.length();
  plan.cheerAtStart = 10.0f;

  // Cones on the outside of the sharpest bends, sharpest first.
  std::vector<std::pair<float, float>> bends;  // |curvature|, distance
  for (const TrackSample& s : layout.samples())
    if (std::abs(s.curvature) > 1.0f / kConeBendRadius) bends.push_back({std::abs(s.curvature), s.distance});
  std::sort(bends.begin(), bends.end(), [](auto& a, auto& b) { return a.first > b.first; });
  for (const auto& [sharpness, d] : bends) {
    if (plan.cones.size() >= 2) break;
    (void)sharpness;
    const float span = kConeSpacing * float(kConesPerBend - 1);
    if (!ClearOfGrid(layout, d - span) || !ClearOfGrid(layout, d + span)) continue;
    const bool near = std::any_of(plan.cones.begin(), plan.cones.end(), [&](const TrackPropPlan::Spot& c) {
      const float gap = std::abs(Wrap(c.distance - d + L * 0.5f, L) - L * 0.5f);
      return gap < kConeBendSpacing;
    });
    if (near) continue;
    // A bend to the right (curvature > 0) runs wide to the left.
    plan.cones.push_back({d, layout.SampleAt(d).curvature > 0 ? -1.0f : 1.0f});
  }

  // Tokens on three straights, crowds at a third and two thirds of the lap.
  float side = 1.0f;
  for (float share : {0.22f, 0.5f, 0.78f}) {
    plan.tokens.push_back({StraightestNear(layout, share * L, 60.0f, 2 * kTokenSpacing), side});
    side = -side;
  }
  for (float share : {0.33f, 0.67f}) {
    plan.crowds.push_back({StraightestNear(layout, share * L, 40.0f, 10.0f), side});
    side = -side;
  }
  for (const JumpTrack& t : kJumpTracks)
    if (layout.definition().scene == t.scene) plan.jumps.push_back(StraightestNear(layout, t.at * L, 80.0f, 20.0f));
  return plan;
}

GameObject* BuildTrackProps(const TrackLayout& layout, GameObject* parent, std::shared_ptr<engine::AudioClip> cheer) {
  if (!cheer) cheer = engine::AudioSynth::Cheer();
  const TrackPropPlan plan = PlanTrackProps(layout);
  const TrackDefinition& def = layout.definition();
  const float half = def.width * 0.5f;
  const float barrier = BarrierOffset(def);
  GameObject* root = Child(parent, "TrackProps", kSceneryLayer);
  int n = 0;

  // Coins spinning over the verge.
  static const auto gold = engine::Material::Create("Standard/Specular", Color(1.0f, 0.76f, 0.12f));
  static const auto face = engine::Material::Create("Standard/Specular", Color(1.0f, 0.9f, 0.45f));
  for (const TrackPropPlan::Spot& spot : plan.tokens)
    for (int k = -1; k <= 1; ++k) {
      GameObject* coin = Child(root, "Token " + std::to_string(++n), kSceneryLayer);
      PlaceAt(coin, layout, spot.distance + float(k) * kTokenSpacing, spot.side * (half + barrier) * 0.5f, kTokenHeight);
      Draw(coin, CoinMesh(), {gold, face});
      auto* floater = coin->AddComponent<game::Floater>();
      floater->degreesPerSecond = 90.0f;
      floater->amplitude = 0.3f;
      floater->frequency = 0.8f;
      // Each a little further round than the one before, so the line ripples.
      coin->transform()->Rotate(Vector3(0, 40.0f * float(k), 0), engine::Space::World);
    }

  // Crowds behind the barrier, and their cheer across the road.
  static const std::vector<std::shared_ptr<engine::Material>> crowdLooks = {
      Paint(Color(0.85f, 0.2f, 0.15f)), Paint(Color(0.2f, 0.4f, 0.85f)), Paint(Color(0.95f, 0.8f, 0.2f)),
      Paint(Color(0.25f, 0.7f, 0.3f)), Paint(Color(0.87f, 0.68f, 0.52f)), Paint(Color(0.45f, 0.45f, 0.48f))};
  n = 0;
  for (const TrackPropPlan::Spot& spot : plan.crowds) {
    GameObject* zone = TriggerAcross(root, "CheerZone " + std::to_string(++n), layout, spot.distance, kCheerZoneLength);
    engine::AudioSource* crowdCheer = Sound(zone, cheer, 0.9f, 14.0f);
    zone->AddComponent<game::woohoo>();
    GameObject* crowd = Child(root, "Crowd " + std::to_string(n), kSceneryLayer);
    PlaceAt(crowd, layout, spot.distance, spot.side * (barrier + kBarrierThickness + 2.4f));
    // Facing the road.
    crowd->transform()->Rotate(Vector3(0, spot.side > 0 ? -90.0f : 90.0f, 0), engine::Space::World);
    Draw(crowd, CrowdMesh(), crowdLooks);
    crowd->AddComponent<CrowdCheer>()->cheer = crowdCheer;
  }
  // The stands by the grid cheer the player off the line.
  {
    GameObject* zone = TriggerAcross(root, "CheerZone Start", layout, plan.cheerAtStart, kCheerZoneLength);
    Sound(zone, cheer, 1.0f, 20.0f);
    zone->AddComponent<game::woohoo>();
  }

  // Cones on the outside verge of the sharpest bends, free to be knocked over,
  // far enough out (2.5 m past the edge) that the pack's wide lines miss them.
  static const std::vector<std::shared_ptr<engine::Material>> coneLooks = {
      Paint(Color(1.0f, 0.42f, 0.05f)), Paint(Color(0.95f, 0.95f, 0.95f)), Paint(Color(0.1f, 0.1f, 0.1f))};
  n = 0;
  auto* keeper = root->AddComponent<LoosePropKeeper>();
  for (const TrackPropPlan::Spot& spot : plan.cones)
    for (int k = 0; k < kConesPerBend; ++k) {
      const float d = spot.distance + kConeSpacing * (float(k) - float(kConesPerBend - 1) * 0.5f);
      GameObject* cone = Child(root, "Cone " + std::to_string(++n), "Default");
      PlaceAt(cone, layout, d, spot.side * (half + 2.5f), 0.01f);
      Draw(cone, ConeMesh(), coneLooks);
      auto* box = cone->AddComponent<engine::BoxCollider>();
      box->SetCenter({0, 0.35f, 0});
      box->SetSize({0.36f, 0.7f, 0.36f});
      auto* body = cone->AddComponent<engine::Rigidbody>();
      body->SetMass(6.0f);
      // A knocked cone tumbles a little way and comes to rest.
      body->SetDrag(0.8f);
      body->SetAngularDrag(3.0f);
      body->SetIsKinematic(true);
      keeper->props.emplace_back(body);
      Sound(cone, cheer, 0.7f, 8.0f);
      cone->AddComponent<game::Woohoomesh>();
    }

  n = 0;
  for (float d : plan.jumps) BuildJumpZone(root, layout, d, ++n);
  return root;
}

}  // namespace content
