// Skidmark: the ring of mark sections and the one mesh that draws them.
#include "src/vehicles/skidmark.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/bounds.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "src/core/race_enums.h"
#include "src/menus/stored_keys.h"
#include "src/race/drift_point_controller.h"

namespace game {
namespace {

using engine::Color32;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

// Marks are never culled: their box covers any track.
constexpr float kBoundsSize = 10000.0f;

DriftPointController* DriftScorer() { return DriftPointController::instance.get(); }

}  // namespace

void Skidmark::Start() {
  skidmarks_.assign(MAX_MARKS, MarkSection{});
  auto* filter = gameObject()->GetComponent<engine::MeshFilter>();
  if (!filter) filter = gameObject()->AddComponent<engine::MeshFilter>();
  auto* renderer = gameObject()->GetComponent<engine::MeshRenderer>();
  if (!renderer) renderer = gameObject()->AddComponent<engine::MeshRenderer>();
  mesh_ = std::make_shared<engine::Mesh>();
  mesh_->name = "Skidmarks";
  mesh_->MarkDynamic();
  filter->sharedMesh = mesh_;
  Allocate();
  renderer->shadowCastingMode = engine::ShadowCastingMode::Off;
  renderer->receiveShadows = false;
  renderer->useLightProbes = false;
  if (!skidmarksMaterial) skidmarksMaterial = engine::Material::Create("Unlit/VertexAlpha", engine::Color::black);
  renderer->SetSharedMaterial(skidmarksMaterial);
  driftRace_ = stored::ChosenRaceType.Get() == RaceTypeName(RaceType::Drift);
}

void Skidmark::Allocate() {
  vertices_.assign(MAX_MARKS * 4, Vector3());
  normals_.assign(MAX_MARKS * 4, Vector3());
  tangents_.assign(MAX_MARKS * 4, Vector4());
  colors_.assign(MAX_MARKS * 4, Color32());
  uvs_.assign(MAX_MARKS * 4, Vector2());
  triangles_.assign(MAX_MARKS * 6, 0);
}

int Skidmark::AddSkidMark(Vector3 pos, Vector3 normal, float intensity, int lastIndex) {
  if (intensity > 1.0f) intensity = 1.0f;
  if (!(intensity >= 0.0f) || skidmarks_.empty()) return -1;
  if (lastIndex < -1 || lastIndex >= MAX_MARKS) lastIndex = -1;  // not a section of ours: a new strip
  marking_ = true;
  if (lastIndex > 0 && (pos - skidmarks_[std::size_t(lastIndex)].Pos).sqrMagnitude() < MIN_SQR_DISTANCE)
    return lastIndex;

  MarkSection& current = skidmarks_[std::size_t(markIndex_)];
  current.Pos = pos + normal * GROUND_OFFSET;
  current.Normal = normal;
  current.Intensity = std::uint8_t(intensity * 255.0f);
  current.LastIndex = lastIndex;
  if (lastIndex != -1) {
    MarkSection& last = skidmarks_[std::size_t(lastIndex)];
    const Vector3 across = Vector3::Cross(current.Pos - last.Pos, normal).normalized();
    current.Posl = current.Pos + across * MARK_WIDTH * 0.5f;
    current.Posr = current.Pos - across * MARK_WIDTH * 0.5f;
    current.Tangent = Vector4(across.x, across.y, across.z, 1.0f);
    // A strip's first section takes its edges from the second, so the
    // strip's first quad has no length.
    if (last.LastIndex == -1) {
      last.Tangent = current.Tangent;
      last.Posl = current.Posl;
      last.Posr = current.Posr;
    }
  }
  UpdateSkidmarksMesh(markIndex_);
  const int laid = markIndex_;
  markIndex_ = (markIndex_ + 1) % MAX_MARKS;
  return laid;
}

void Skidmark::UpdateSkidmarksMesh(int slot) {
  const MarkSection& c = skidmarks_[std::size_t(slot)];
  if (c.LastIndex == -1) return;
  const MarkSection& l = skidmarks_[std::size_t(c.LastIndex)];
  const std::size_t v = std::size_t(slot) * 4;
  vertices_[v + 0] = l.Posl;
  vertices_[v + 1] = l.Posr;
  vertices_[v + 2] = c.Posl;
  vertices_[v + 3] = c.Posr;
  normals_[v + 0] = normals_[v + 1] = l.Normal;
  normals_[v + 2] = normals_[v + 3] = c.Normal;
  tangents_[v + 0] = tangents_[v + 1] = l.Tangent;
  tangents_[v + 2] = tangents_[v + 3] = c.Tangent;
  colors_[v + 0] = colors_[v + 1] = Color32(0, 0, 0, l.Intensity);
  colors_[v + 2] = colors_[v + 3] = Color32(0, 0, 0, c.Intensity);
  uvs_[v + 0] = Vector2(0, 0);
  uvs_[v + 1] = Vector2(1, 0);
  uvs_[v + 2] = Vector2(0, 1);
  uvs_[v + 3] = Vector2(1, 1);
  const std::size_t t = std::size_t(slot) * 6;
  const int i = int(v);
  triangles_[t + 0] = i;
  triangles_[t + 1] = i + 2;
  triangles_[t + 2] = i + 1;
  triangles_[t + 3] = i + 2;
  triangles_[t + 4] = i + 3;
  triangles_[t + 5] = i + 1;
  updated_ = true;
}

void Skidmark::LateUpdate() {
  // In a drift event the car counts as drifting while its tyres mark the
  // road: the flag follows this frame's marks, so a drift ends when the
  // marks do.
  if (driftRace_)
    if (DriftPointController* scorer = DriftScorer()) scorer->drifting = marking_;
  marking_ = false;
  if (!updated_ || !mesh_) return;
  updated_ = false;
  mesh_->SetVertices(vertices_);
  mesh_->SetNormals(normals_);
  mesh_->SetTangents(tangents_);
  mesh_->SetColors32(colors_);
  mesh_->SetUVs(uvs_);
  mesh_->SetTriangles(triangles_);
  // Setting the vertices works out a box round them; the marks' own box
  // replaces it each time.
  mesh_->SetBounds(engine::Bounds(Vector3(), Vector3(kBoundsSize, kBoundsSize, kBoundsSize)));
  ++uploads_;
}

void Skidmark::ClearSkidmarks() {
  if (mesh_) mesh_->Clear();
  Allocate();
  updated_ = false;
}

}  // namespace game
