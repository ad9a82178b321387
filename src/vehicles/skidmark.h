// Skidmark: every tyre mark of the scene in one dynamic mesh. Wheels hand it
// their contact points one at a time; each point is chained to the same
// wheel's previous one and a quad of fixed width joins them. The newest
// MAX_MARKS sections live in a ring, the oldest overwritten first; the mesh
// is uploaded at most once a frame, after every wheel has had its turn.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/vector.h"
#include "src/replay/replay_manager.h"

namespace engine {
class Material;
class Mesh;
class MeshFilter;
class MeshRenderer;
}  // namespace engine

namespace game {

class Skidmark : public engine::Behaviour, public TrackMarks {
 public:
  static constexpr int MAX_MARKS = 1024;
  static constexpr float MARK_WIDTH = 0.35f;
  static constexpr float GROUND_OFFSET = 0.02f;
  static constexpr float MIN_DISTANCE = 1.0f;
  static constexpr float MIN_SQR_DISTANCE = MIN_DISTANCE * MIN_DISTANCE;

  // One ring entry.
  struct MarkSection {
    engine::Vector3 Pos;
    engine::Vector3 Normal;
    engine::Vector4 Tangent;
    engine::Vector3 Posl;
    engine::Vector3 Posr;
    std::uint8_t Intensity = 0;
    int LastIndex = 0;
  };

  Skidmark() = default;
  Skidmark(const Skidmark&) = default;

  // The marks' material (it fades by the vertex alpha).
  std::shared_ptr<engine::Material> skidmarksMaterial;

  // Lays a mark at `pos` (a wheel's contact) continuing the strip whose last
  // section is `lastIndex` (-1 starts a new strip). Returns the section to pass
  // back with the wheel's next point, or -1 when nothing was laid.
  int AddSkidMark(engine::Vector3 pos, engine::Vector3 normal, float intensity, int lastIndex);
  // Takes every mark out of view; the ring carries on where it stood.
  void ClearSkidmarks() override;

  // For tests and tools.
  int markIndex() const { return markIndex_; }
  const MarkSection& section(int i) const { return skidmarks_[std::size_t(i)]; }
  const std::vector<engine::Vector3>& vertices() const { return vertices_; }
  const std::vector<engine::Color32>& colors() const { return colors_; }
  const std::vector<int>& triangles() const { return triangles_; }
  // The mesh the renderer draws, or null before Start.
  engine::Mesh* mesh() const { return mesh_.get(); }
  // Times the mesh was handed new arrays.
  int uploads() const { return uploads_; }

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  void Allocate();
  void UpdateSkidmarksMesh(int slot);

  std::vector<MarkSection> skidmarks_;
  int markIndex_ = 0;
  std::shared_ptr<engine::Mesh> mesh_;
  std::vector<engine::Vector3> vertices_;
  std::vector<engine::Vector3> normals_;
  std::vector<engine::Vector4> tangents_;
  std::vector<engine::Color32> colors_;
  std::vector<engine::Vector2> uvs_;
  std::vector<int> triangles_;
  bool updated_ = false;
  // A wheel asked for a mark this frame (laid or too close to its last one).
  bool marking_ = false;
  bool driftRace_ = false;
  int uploads_ = 0;
};

}  // namespace game
