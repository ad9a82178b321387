// Road, verges, barriers and paint as strips along the sampled centre line;
// the ground as a heightfield held under the road's band and eased out to the
// lie of the land further away; scenery by the track's surfaces.
#include "content/tracks/track_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "content/tracks/mesh_builder.h"
#include "engine/core/mathf.h"
#include "engine/core/random.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/terrain.h"
#include "engine/render/mesh.h"

namespace content {
namespace {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

// A quad whose front face points along `facing` whatever order the corners
// come in (the strips below are built the same way on both sides of the road).
void QuadFacing(MeshBuilder& b, const Vector3& p0, const Vector3& p1, const Vector3& p2,
                const Vector3& p3, const Vector3& facing, int slot = 0) {
  if (Vector3::Dot(FrontNormal(p0, p1, p2), facing) >= 0)
    b.Quad(p0, p1, p2, p3, slot);
  else
    b.Quad(p3, p2, p1, p0, slot);
}

// A point beside the centre line at sample `s`.
Vector3 Beside(const TrackSample& s, float lateral, float lift = 0) {
  return s.position + s.right * lateral + Vector3::up * lift;
}

// A band of paint from lateral `a` to `b`, between distances `from` and `to`.
void PaintBand(MeshBuilder& b, const TrackLayout& layout, float from, float to, float a, float c,
               int slot, float step = 2.0f) {
  const int pieces = std::max(1, int(std::ceil((to - from) / step)));
  for (int i = 0; i < pieces; ++i) {
    TrackSample s0 = layout.SampleAt(from + (to - from) * float(i) / float(pieces));
    TrackSample s1 = layout.SampleAt(from + (to - from) * float(i + 1) / float(pieces));
    QuadFacing(b, Beside(s0, a, kMarkingLift), Beside(s1, a, kMarkingLift),
               Beside(s1, c, kMarkingLift), Beside(s0, c, kMarkingLift), Vector3::up, slot);
  }
}

// A part built segment by segment along the lap (segment i joins sample i to
// the next), drawn by one function and made solid by another.
template <class Drawn, class Solid>
TrackPart BuildAlong(const TrackLayout& layout, const char* name, int slots, Drawn drawnSegment,
                     Solid solidSegment) {
  MeshBuilder drawn(slots), solid(slots);
  for (size_t i = 0; i < layout.samples().size(); ++i) {
    drawnSegment(drawn, i);
    solidSegment(solid, i);
  }
  return {drawn.MakeMesh(name), solid.MakeCollisionMesh()};
}
template <class Segment>
TrackPart BuildAlong(const TrackLayout& layout, const char* name, int slots, Segment segment) {
  return BuildAlong(layout, name, slots, segment, segment);
}

TrackPart BuildRoad(const TrackLayout& layout) {
  const auto& s = layout.samples();
  const float half = layout.definition().width * 0.5f;
  return BuildAlong(layout, "Road", 1, [&](MeshBuilder& b, size_t i) {
    const TrackSample& a = s[i];
    const TrackSample& c = s[(i + 1) % s.size()];
    QuadFacing(b, Beside(a, -half), Beside(c, -half), Beside(c, half), Beside(a, half),
               Vector3::up);
  });
}

TrackPart BuildVerges(const TrackLayout& layout) {
  const auto& s = layout.samples();
  const float half = layout.definition().width * 0.5f;
  const float outer = BarrierOffset(layout.definition()) + kBarrierThickness * 0.5f;
  return BuildAlong(layout, "Verges", 1, [&](MeshBuilder& b, size_t i) {
    const TrackSample& a = s[i];
    const TrackSample& c = s[(i + 1) % s.size()];
    for (float side : {-1.0f, 1.0f})
      QuadFacing(b, Beside(a, side * half), Beside(c, side * half), Beside(c, side * outer),
                 Beside(a, side * outer), Vector3::up);
  });
}

TrackPart BuildBarriers(const TrackLayout& layout) {
  const auto& s = layout.samples();
  const float inner = BarrierOffset(layout.definition());
  const float outer = inner + kBarrierThickness;
  const float bottom = -kBarrierFoot;
  auto drawn = [&](MeshBuilder& b, size_t i) {
    const TrackSample& a = s[i];
    const TrackSample& c = s[(i + 1) % s.size()];
    const int slot = (i / 2) % 2 == 0 ? kBarrierRed : kBarrierWhite;
    for (float side : {-1.0f, 1.0f}) {
      const Vector3 towardsRoad = a.right * -side;
      // Inner face, top, outer face.
      QuadFacing(b, Beside(a, side * inner, bottom), Beside(a, side * inner, kBarrierHeight),
                 Beside(c, side * inner, kBarrierHeight), Beside(c, side * inner, bottom),
                 towardsRoad, slot);
      QuadFacing(b, Beside(a, side * inner, kBarrierHeight), Beside(a, side * outer, kBarrierHeight),
                 Beside(c, side * outer, kBarrierHeight), Beside(c, side * inner, kBarrierHeight),
                 Vector3::up, slot);
      QuadFacing(b, Beside(a, side * outer, bottom), Beside(a, side * outer, kBarrierHeight),
                 Beside(c, side * outer, kBarrierHeight), Beside(c, side * outer, bottom),
                 -towardsRoad, slot);
    }
  };
  // Solid, the barrier is its inner face alone, taller than any car: a car
  // pressed into it is pushed back to the road and never caught between the
  // faces or under the top.
  auto solid = [&](MeshBuilder& b, size_t i) {
    const TrackSample& a = s[i];
    const TrackSample& c = s[(i + 1) % s.size()];
    for (float side : {-1.0f, 1.0f})
      QuadFacing(b, Beside(a, side * inner, bottom), Beside(a, side * inner, kBarrierSolidHeight),
                 Beside(c, side * inner, kBarrierSolidHeight), Beside(c, side * inner, bottom),
                 a.right * -side);
  };
  return BuildAlong(layout, "Barriers", 2, drawn, solid);
}

TrackPart BuildMarkings(const TrackLayout& layout) {
  const TrackDefinition& def = layout.definition();
  const float half = def.width * 0.5f;
  const float L = layout.length();
  MeshBuilder b(2);
  // Edge lines all round.
  for (float side : {-1.0f, 1.0f})
    PaintBand(b, layout, 0, L, side * (half - 0.45f), side * (half - 0.25f), kMarkingWhite);
  // Centre dashes, 5 m of paint every 12 m, clear of the start and the finish.
  const float finish = Mathf::Repeat(layout.FinishDistance(), L);
  for (float d = 12; d + 5 < L; d += 12) {
    if (std::abs(d - finish) < 10 || d < 6 || d > L - 6) continue;
    PaintBand(b, layout, d, d + 5, -0.08f, 0.08f, kMarkingWhite, 2.5f);
  }
  // The start line and a bar in front of every grid slot.
  PaintBand(b, layout, -0.3f, 0.3f, -half, half, kMarkingWhite, 1.0f);
  const float lateral = def.width * 0.22f;
  for (int k = 0; k < def.gridSlots; ++k) {
    const float d = -(8.0f + 5.0f * float(k)) + 2.6f;
    const float x = k % 2 == 0 ? -lateral : lateral;
    PaintBand(b, layout, d, d + 0.25f, x - 1.3f, x + 1.3f, kMarkingWhite, 1.0f);
  }
  // The finish line: two rows of squares across the road.
  const int squares = std::max(4, int(def.width));
  const float size = def.width / float(squares);
  for (int row = 0; row < 2; ++row)
    for (int k = 0; k < squares; ++k) {
      const float d = layout.FinishDistance() - size + float(row) * size;
      const float a = -half + float(k) * size;
      PaintBand(b, layout, d, d + size, a, a + size, (k + row) % 2 ? kMarkingBlack : kMarkingWhite,
                size);
    }
  return {b.MakeMesh("Markings"), nullptr};
}

// Nearest distance on the ground from each terrain cell to the centre line,
// and the height of the centre line there.
struct GroundGrid {
  int resolution = 2;
  float originX = 0, originZ = 0, cellX = 1, cellZ = 1;
  std::vector<float> nearest;      // metres to the centre line
  std::vector<float> roadHeight;   // the nearest sample's height
  std::vector<float> held;         // terrain height fixed under the road's band (or +inf)

  float NearestAt(const Vector3& p) const {
    int x = std::clamp(int(std::round((p.x - originX) / cellX)), 0, resolution - 1);
    int z = std::clamp(int(std::round((p.z - originZ) / cellZ)), 0, resolution - 1);
    return nearest[size_t(z) * size_t(resolution) + size_t(x)];
  }
};

constexpr float kGroundMargin = 70.0f;  // ground beyond the track's outline, metres
constexpr float kEaseOut = 40.0f;       // from the band's edge to the lie of the land

GroundGrid MeasureGround(const TrackLayout& layout) {
  const auto& samples = layout.samples();
  Vector3 lo(1e9f, 0, 1e9f), hi(-1e9f, 0, -1e9f);
  for (const auto& s : samples) {
    lo.x = std::min(lo.x, s.position.x);
    lo.z = std::min(lo.z, s.position.z);
    hi.x = std::max(hi.x, s.position.x);
    hi.z = std::max(hi.z, s.position.z);
  }
  GroundGrid g;
  const float extX = hi.x - lo.x + 2 * kGroundMargin, extZ = hi.z - lo.z + 2 * kGroundMargin;
  g.resolution = std::clamp(int(std::ceil(std::max(extX, extZ) / 4.0f)) + 1, 33, 385);
  g.originX = lo.x - kGroundMargin;
  g.originZ = lo.z - kGroundMargin;
  g.cellX = extX / float(g.resolution - 1);
  g.cellZ = extZ / float(g.resolution - 1);
  const size_t cells = size_t(g.resolution) * size_t(g.resolution);
  const float inf = std::numeric_limits<float>::infinity();
  g.nearest.assign(cells, inf);
  g.roadHeight.assign(cells, 0.0f);
  g.held.assign(cells, inf);

  const float band = BarrierOffset(layout.definition()) + kBarrierThickness + 3.0f;
  const float cellDiagonal = std::sqrt(g.cellX * g.cellX + g.cellZ * g.cellZ);
  const float reach = band + kEaseOut + cellDiagonal;
  for (const auto& s : samples) {
    const int x0 = std::max(0, int(std::floor((s.position.x - reach - g.originX) / g.cellX)));
    const int x1 = std::min(g.resolution - 1, int(std::ceil((s.position.x + reach - g.originX) / g.cellX)));
    const int z0 = std::max(0, int(std::floor((s.position.z - reach - g.originZ) / g.cellZ)));
    const int z1 = std::min(g.resolution - 1, int(std::ceil((s.position.z + reach - g.originZ) / g.cellZ)));
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        const float dx = g.originX + float(x) * g.cellX - s.position.x;
        const float dz = g.originZ + float(z) * g.cellZ - s.position.z;
        const float d = std::sqrt(dx * dx + dz * dz);
        const size_t i = size_t(z) * size_t(g.resolution) + size_t(x);
        if (d < g.nearest[i]) {
          g.nearest[i] = d;
          g.roadHeight[i] = s.position.y;
        }
        // Under the band the ground stays below every piece of road near it.
        if (d <= band + cellDiagonal)
          g.held[i] = std::min(g.held[i], s.position.y - kGroundBelowRoad);
      }
  }
  return g;
}

void BuildGround(const TrackLayout& layout, const GroundGrid& g, TrackGeometry& out) {
  const auto& samples = layout.samples();
  const int n = g.resolution;
  const float band = BarrierOffset(layout.definition()) + kBarrierThickness + 3.0f;

  // The lie of the land far from the road: the road's heights averaged by
  // inverse distance on a coarse grid, then blended in across the ease-out.
  const int coarse = 24;
  std::vector<float> land(size_t(coarse) * coarse);
  const float spanX = g.cellX * float(n - 1), spanZ = g.cellZ * float(n - 1);
  for (int z = 0; z < coarse; ++z)
    for (int x = 0; x < coarse; ++x) {
      const float px = g.originX + spanX * float(x) / float(coarse - 1);
      const float pz = g.originZ + spanZ * float(z) / float(coarse - 1);
      double sum = 0, weights = 0;
      for (size_t k = 0; k < samples.size(); k += 4) {
        const float dx = samples[k].position.x - px, dz = samples[k].position.z - pz;
        const double w = 1.0 / (double(dx) * dx + double(dz) * dz + 400.0);
        sum += w * samples[k].position.y;
        weights += w;
      }
      land[size_t(z) * coarse + size_t(x)] = float(sum / weights) - kGroundBelowRoad;
    }
  auto landAt = [&](int x, int z) {
    const float fx = float(x) / float(n - 1) * float(coarse - 1);
    const float fz = float(z) / float(n - 1) * float(coarse - 1);
    const int x0 = std::min(int(fx), coarse - 2), z0 = std::min(int(fz), coarse - 2);
    const float tx = fx - float(x0), tz = fz - float(z0);
    auto at = [&](int i, int j) { return land[size_t(j) * coarse + size_t(i)]; };
    const float a = Mathf::LerpUnclamped(at(x0, z0), at(x0 + 1, z0), tx);
    const float b = Mathf::LerpUnclamped(at(x0, z0 + 1), at(x0 + 1, z0 + 1), tx);
    return Mathf::LerpUnclamped(a, b, tz);
  };

  std::vector<float> heights(size_t(n) * size_t(n));
  float lo = std::numeric_limits<float>::infinity(), hi = -lo;
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      const size_t i = size_t(z) * size_t(n) + size_t(x);
      float h;
      if (std::isfinite(g.held[i])) {
        h = g.held[i];
      } else {
        const float near = std::isfinite(g.nearest[i]) ? g.roadHeight[i] - kGroundBelowRoad : landAt(x, z);
        const float t = std::isfinite(g.nearest[i])
                            ? Mathf::SmoothStep(0, 1, (g.nearest[i] - band) / kEaseOut)
                            : 1.0f;
        h = Mathf::LerpUnclamped(near, landAt(x, z), t);
      }
      heights[i] = h;
      lo = std::min(lo, h);
      hi = std::max(hi, h);
    }
  const float range = std::max(hi - lo, 0.01f);
  for (float& h : heights) h = (h - lo) / range;

  auto terrain = std::make_shared<engine::TerrainData>();
  terrain->size = Vector3(g.cellX * float(n - 1), range, g.cellZ * float(n - 1));
  terrain->SetHeights(n, heights);
  const std::string& surface = layout.definition().offroadSurface;
  terrain->terrainLayers = {{surface, surface}};
  terrain->SetAlphamaps(1, 1, 1, {1.0f});
  out.terrain = terrain;
  out.terrainOrigin = Vector3(g.originX, lo, g.originZ);

  // The ground for drawing: every few samples of the grid.
  const int stride = std::max(1, (n - 1) / 96);
  const int m = (n - 1) / stride + 1;
  std::vector<Vector3> v;
  std::vector<Vector3> normals;
  std::vector<Vector2> uv;
  auto heightAt = [&](int x, int z) {
    x = std::clamp(x, 0, n - 1);
    z = std::clamp(z, 0, n - 1);
    return lo + heights[size_t(z) * size_t(n) + size_t(x)] * range;
  };
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) {
      const int x = std::min(i * stride, n - 1), z = std::min(j * stride, n - 1);
      v.emplace_back(g.cellX * float(x), heightAt(x, z) - lo, g.cellZ * float(z));
      const float dx = (heightAt(x + stride, z) - heightAt(x - stride, z)) / (2 * g.cellX * float(stride));
      const float dz = (heightAt(x, z + stride) - heightAt(x, z - stride)) / (2 * g.cellZ * float(stride));
      normals.push_back(Vector3(-dx, 1, -dz).normalized());
      uv.emplace_back(float(x) * g.cellX / 8.0f, float(z) * g.cellZ / 8.0f);
    }
  std::vector<int> tris;
  for (int j = 0; j + 1 < m; ++j)
    for (int i = 0; i + 1 < m; ++i) {
      const int k = j * m + i;
      tris.insert(tris.end(), {k, k + m, k + m + 1, k, k + m + 1, k + 1});
    }
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->name = "Ground";
  mesh->SetVertices(std::move(v));
  mesh->SetNormals(std::move(normals));
  mesh->SetUVs(std::move(uv));
  mesh->SetTriangles(std::move(tris));
  out.groundMesh = mesh;
}

// Ground height under a point, from the finished heightfield.
float GroundHeight(const TrackGeometry& g, const Vector3& p) {
  const Vector3& size = g.terrain->size;
  return g.terrainOrigin.y + g.terrain->GetInterpolatedHeight((p.x - g.terrainOrigin.x) / size.x,
                                                              (p.z - g.terrainOrigin.z) / size.z);
}

void BuildScenery(const TrackLayout& layout, const GroundGrid& grid, TrackGeometry& out) {
  const TrackDefinition& def = layout.definition();
  const float clearOfBarrier = BarrierOffset(def) + kBarrierThickness + 5.0f;
  engine::RandomSource random(0x5CE11E00u + std::uint32_t(def.order));
  MeshBuilder b(kScenerySlotCount);
  const bool airfield = def.roadSurface == "Concrete";
  const bool docks = def.offroadSurface == "Sand";
  const bool hills = def.offroadSurface == "Dirt";
  const bool town = !airfield && !docks && !hills && def.width <= 13.0f;

  auto clear = [&](const Vector3& p, float radius) {
    return grid.NearestAt(p) >= clearOfBarrier + radius;
  };
  auto ground = [&](Vector3 p) {
    p.y = GroundHeight(out, p);
    return p;
  };

  // A start gantry over the finish line and a grandstand beside the grid.
  {
    const TrackSample s = layout.SampleAt(layout.FinishDistance());
    const float side = BarrierOffset(def) + kBarrierThickness + 0.8f;
    const Quaternion turn = Quaternion::LookRotation(s.forward, Vector3::up);
    for (float k : {-1.0f, 1.0f}) b.Box(Beside(s, k * side, 3.0f), {0.6f, 7.0f, 0.6f}, turn, kSceneryMetal);
    b.Box(Beside(s, 0, 6.2f), {2 * side + 0.6f, 1.0f, 0.8f}, turn, kSceneryAccent);
    const TrackSample g = layout.SampleAt(-20.0f);
    const Vector3 at = Beside(g, -(clearOfBarrier + 3.0f));
    if (clear(at, 3.0f))
      for (int step = 0; step < 4; ++step)
        b.Box(ground(at - g.right * float(step) * 1.5f) + Vector3::up * (0.6f + float(step) * 0.6f),
              {2.0f, 1.2f + float(step) * 1.2f, 30.0f}, turn, step % 2 ? kSceneryStone : kSceneryRoof);
  }

  const float L = layout.length();
  const float spacing = town ? 18.0f : 14.0f;
  for (float d = 0; d < L; d += spacing) {
    const TrackSample s = layout.SampleAt(d);
    for (float side : {-1.0f, 1.0f}) {
      if (random.value() < 0.35f) continue;
      const float away = clearOfBarrier + random.Range(2.0f, town ? 8.0f : 30.0f);
      const Vector3 at = ground(Beside(s, side * away) + s.forward * random.Range(-5.0f, 5.0f));
      const Quaternion turn = Quaternion::LookRotation(s.forward, Vector3::up);
      if (town) {
        const Vector3 size(random.Range(6.0f, 10.0f), random.Range(5.0f, 12.0f), random.Range(7.0f, 12.0f));
        if (!clear(at, std::max(size.x, size.z) * 0.75f)) continue;
        b.Box(at + Vector3::up * (size.y * 0.5f), size, turn, kSceneryStone);
        b.Box(at + Vector3::up * (size.y + 0.4f), {size.x + 0.6f, 0.8f, size.z + 0.6f}, turn, kSceneryRoof);
      } else if (airfield) {
        if (random.value() < 0.85f) {
          if (!clear(at, 1.0f)) continue;
          b.Box(at + Vector3::up * 0.4f, {0.8f, 0.8f, 0.8f}, turn, kSceneryAccent);  // runway light
        } else {
          if (!clear(at, 20.0f)) continue;
          b.Box(at + Vector3::up * 5.0f, {24.0f, 10.0f, 30.0f}, turn, kSceneryMetal);  // hangar
          b.Box(at + Vector3::up * 10.5f, {25.0f, 1.0f, 31.0f}, turn, kSceneryRoof);
        }
      } else if (docks) {
        const Vector3 size(2.5f, 2.6f, random.value() < 0.5f ? 6.0f : 12.0f);
        if (!clear(at, size.z * 0.6f)) continue;
        const int stack = 1 + int(random.Range(0, 3));
        for (int k = 0; k < stack; ++k)
          b.Box(at + Vector3::up * (size.y * (float(k) + 0.5f)), size, turn,
                k % 2 ? kSceneryAccent : kSceneryMetal);
      } else if (hills) {
        if (!clear(at, 3.0f)) continue;
        if (random.value() < 0.7f) {
          const float h = random.Range(6.0f, 11.0f);
          b.Cylinder(at, 0.25f, h * 0.3f, 6, kSceneryTrunk);
          b.Cone(at + Vector3::up * (h * 0.25f), h * 0.22f, h * 0.75f, 7, kSceneryLeaves);
        } else {
          const float r = random.Range(1.0f, 2.5f);
          b.Box(at + Vector3::up * (r * 0.3f), {r * 2, r * 1.2f, r * 1.6f},
                Quaternion::Euler(random.Range(-15.0f, 15.0f), random.Range(0.0f, 360.0f), 0),
                kSceneryStone);
        }
      } else {
        if (!clear(at, 3.0f)) continue;
        const float h = random.Range(4.0f, 8.0f);
        b.Cylinder(at, 0.3f, h * 0.5f, 6, kSceneryTrunk);
        b.Box(at + Vector3::up * (h * 0.7f), Vector3::one * (h * 0.5f),
              Quaternion::Euler(0, random.Range(0.0f, 90.0f), 0), kSceneryLeaves);
      }
    }
  }
  out.scenery = {b.MakeMesh("Scenery"), nullptr};
}

}  // namespace

float BarrierOffset(const TrackDefinition& definition) {
  return definition.width * 0.5f + definition.barrierOffset;
}

TrackGeometry BuildTrackGeometry(const TrackLayout& layout) {
  TrackGeometry g;
  if (layout.samples().empty()) return g;
  g.road = BuildRoad(layout);
  g.verges = BuildVerges(layout);
  g.barriers = BuildBarriers(layout);
  g.markings = BuildMarkings(layout);
  const GroundGrid grid = MeasureGround(layout);
  BuildGround(layout, grid, g);
  BuildScenery(layout, grid, g);
  return g;
}

}  // namespace content
