// Road, verges, barriers and paint as strips along the sampled centre line;
// the ground as a heightfield held under the road's band and eased out to the
// lie of the land further away; scenery by the track's surfaces.
#include "content/tracks/track_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "content/art/textures.h"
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

// A part built along the lap: drawn piece by piece between the drawn samples
// (piece i-j joins two of them, j 0 at the lap's end) and made solid segment
// by segment between every pair of neighbouring samples.
template <class Drawn, class Solid>
TrackPart BuildAlong(const TrackLayout& layout, const std::vector<size_t>& drawnSamples, const char* name,
                     int slots, Drawn drawnPiece, Solid solidSegment) {
  MeshBuilder drawn(slots), solid(slots);
  for (size_t k = 0; k < drawnSamples.size(); ++k)
    drawnPiece(drawn, drawnSamples[k], k + 1 < drawnSamples.size() ? drawnSamples[k + 1] : 0);
  for (size_t i = 0; i < layout.samples().size(); ++i) solidSegment(solid, i);
  return {drawn.MakeMesh(name), solid.MakeCollisionMesh()};
}

TrackPart BuildRoad(const TrackLayout& layout, const std::vector<size_t>& drawnSamples) {
  const auto& s = layout.samples();
  const float width = layout.definition().width;
  const float half = width * 0.5f;
  const std::vector<float> line = RacingLineOffsets(layout);
  // Across, the picture's middle (its darker band) follows the racing line;
  // along, it repeats every few metres.
  constexpr float kAlong = 1.0f / 10.0f;
  auto uv = [&](size_t i, float lateral) {
    return Vector2((lateral - line[i]) / width + 0.5f, s[i].distance * kAlong);
  };
  auto drawn = [&](MeshBuilder& b, size_t i, size_t j) {
    const float vj = j == 0 ? layout.length() * kAlong : s[j].distance * kAlong;
    b.QuadFacing(Beside(s[i], -half), Beside(s[j], -half), Beside(s[j], half), Beside(s[i], half),
                 Vector3::up, 0, uv(i, -half), {uv(j, -half).x, vj}, {uv(j, half).x, vj}, uv(i, half));
  };
  auto solid = [&](MeshBuilder& b, size_t i) {
    const TrackSample& a = s[i];
    const TrackSample& c = s[(i + 1) % s.size()];
    QuadFacing(b, Beside(a, -half), Beside(c, -half), Beside(c, half), Beside(a, half), Vector3::up);
  };
  return BuildAlong(layout, drawnSamples, "Road", 1, drawn, solid);
}

// Drawn, each side is a strip of run-off by the road and grass under the
// barrier; solid, one strip as before.
TrackPart BuildVerges(const TrackLayout& layout, const std::vector<size_t>& drawnSamples) {
  const auto& s = layout.samples();
  const float half = layout.definition().width * 0.5f;
  const float outer = BarrierOffset(layout.definition()) + kBarrierThickness * 0.5f;
  const float runoff = half + std::max(0.5f, (outer - half) * 0.6f);
  auto drawn = [&](MeshBuilder& b, size_t i, size_t j) {
    const float vi = s[i].distance / 6.0f, vj = (j == 0 ? layout.length() : s[j].distance) / 6.0f;
    for (float side : {-1.0f, 1.0f}) {
      const float bands[3] = {half, runoff, outer};
      for (int k = 0; k < 2; ++k) {
        const float a = bands[k] / 6.0f, c = bands[k + 1] / 6.0f;
        b.QuadFacing(Beside(s[i], side * bands[k]), Beside(s[j], side * bands[k]),
                     Beside(s[j], side * bands[k + 1]), Beside(s[i], side * bands[k + 1]), Vector3::up,
                     k == 0 ? kVergeRunoff : kVergeGrass, {a, vi}, {a, vj}, {c, vj}, {c, vi});
      }
    }
  };
  auto solid = [&](MeshBuilder& b, size_t i) {
    const TrackSample& a = s[i];
    const TrackSample& c = s[(i + 1) % s.size()];
    for (float side : {-1.0f, 1.0f})
      QuadFacing(b, Beside(a, side * half), Beside(c, side * half), Beside(c, side * outer),
                 Beside(a, side * outer), Vector3::up);
  };
  return BuildAlong(layout, drawnSamples, "Verges", kVergeSlotCount, drawn, solid);
}

TrackPart BuildBarriers(const TrackLayout& layout, const std::vector<size_t>& drawnSamples) {
  const auto& s = layout.samples();
  const float inner = BarrierOffset(layout.definition());
  const float outer = inner + kBarrierThickness;
  const float bottom = -kBarrierFoot;
  const float period = BarrierTexturePeriod(layout.definition().look.barriers);
  // The picture's height runs from the ground beside the road (0) to the top (1).
  auto v = [](float lift) { return (lift + kGroundBelowRoad) / (kBarrierHeight + kGroundBelowRoad); };
  auto drawn = [&](MeshBuilder& b, size_t i, size_t j) {
    const TrackSample& a = s[i];
    const TrackSample& c = s[j];
    const float ua = a.distance / period, uc = (j == 0 ? layout.length() : c.distance) / period;
    for (float side : {-1.0f, 1.0f}) {
      const Vector3 towardsRoad = a.right * -side;
      // Inner face, top, outer face.
      b.QuadFacing(Beside(a, side * inner, bottom), Beside(a, side * inner, kBarrierHeight),
                   Beside(c, side * inner, kBarrierHeight), Beside(c, side * inner, bottom), towardsRoad, 0,
                   {ua, v(bottom)}, {ua, v(kBarrierHeight)}, {uc, v(kBarrierHeight)}, {uc, v(bottom)});
      b.QuadFacing(Beside(a, side * inner, kBarrierHeight), Beside(a, side * outer, kBarrierHeight),
                   Beside(c, side * outer, kBarrierHeight), Beside(c, side * inner, kBarrierHeight),
                   Vector3::up, 0, {ua, 0.99f}, {ua, 0.99f}, {uc, 0.99f}, {uc, 0.99f});
      b.QuadFacing(Beside(a, side * outer, bottom), Beside(a, side * outer, kBarrierHeight),
                   Beside(c, side * outer, kBarrierHeight), Beside(c, side * outer, bottom), -towardsRoad, 0,
                   {ua, v(bottom)}, {ua, v(kBarrierHeight)}, {uc, v(kBarrierHeight)}, {uc, v(bottom)});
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
  return BuildAlong(layout, drawnSamples, "Barriers", 1, drawn, solid);
}

// Kerb blocks 1.5 m long, half on the road and half on the verge, `lift`
// above the road, slot by block number.
template <typename SlotOf>
void KerbBlocks(const TrackLayout& layout, const std::vector<std::pair<float, float>>& kerbs, MeshBuilder& b,
                float lift, SlotOf slotOf) {
  const float half = layout.definition().width * 0.5f;
  for (const auto& [from, to] : kerbs) {
    const int blocks = std::max(2, int(std::round((to - from) / 1.5f)));
    const float step = (to - from) / float(blocks);
    for (int k = 0; k < blocks; ++k)
      for (float side : {-1.0f, 1.0f}) {
        const float a = side * (half - kKerbWidth * 0.5f), c = side * (half + kKerbWidth * 0.5f);
        const TrackSample s0 = layout.SampleAt(from + step * float(k));
        const TrackSample s1 = layout.SampleAt(from + step * float(k + 1));
        QuadFacing(b, Beside(s0, a, lift), Beside(s1, a, lift), Beside(s1, c, lift), Beside(s0, c, lift),
                   Vector3::up, slotOf(k));
      }
  }
}

TrackPart BuildMarkings(const TrackLayout& layout, const std::vector<size_t>& drawnSamples) {
  const TrackDefinition& def = layout.definition();
  const float half = def.width * 0.5f;
  const float L = layout.length();
  MeshBuilder b(kMarkingSlotCount);
  const auto kerbs = KerbStretches(layout);
  auto onKerb = [&](float d) {
    for (const auto& [from, to] : kerbs)
      if (Mathf::Repeat(d - from, L) <= to - from) return true;
    return false;
  };
  auto nearKerb = [&](float from, float to) {
    for (const auto& [a, c] : kerbs)
      for (float shift : {-L, 0.0f, L})
        if (a + shift < to && c + shift > from) return true;
    return false;
  };
  // Edge lines all round, piece by piece with the road, broken where a kerb
  // lies over them (in 2 m steps near one).
  const auto& samples = layout.samples();
  for (size_t k = 0; k < drawnSamples.size(); ++k) {
    const float from = samples[drawnSamples[k]].distance;
    const float to = k + 1 < drawnSamples.size() ? samples[drawnSamples[k + 1]].distance : L;
    const int pieces = nearKerb(from, to) ? std::max(1, int(std::ceil((to - from) / 2.0f))) : 1;
    for (int p = 0; p < pieces; ++p) {
      const float d = from + (to - from) * float(p) / float(pieces);
      const float e = from + (to - from) * float(p + 1) / float(pieces);
      if (pieces > 1 && onKerb(d) && onKerb(e)) continue;
      for (float side : {-1.0f, 1.0f})
        PaintBand(b, layout, d, e, side * (half - 0.45f), side * (half - 0.25f), kMarkingWhite, e - d);
    }
  }
  // Kerbs: red and white blocks, a little higher than the paint.
  KerbBlocks(layout, kerbs, b, kMarkingLift * 2, [](int block) { return block % 2 ? kMarkingWhite : kMarkingKerb; });
  // Centre dashes on the straights, 5 m of paint every 12 m, clear of the
  // start and the finish.
  const float finish = Mathf::Repeat(layout.FinishDistance(), L);
  for (float d = 12; d + 5 < L; d += 12) {
    if (d + 5 > finish - 4 || d < 6 || onKerb(d) || onKerb(d + 5)) continue;  // none on the grid
    PaintBand(b, layout, d, d + 5, -0.08f, 0.08f, kMarkingWhite, 2.5f);
  }
  // The start line and a box round every grid slot (open towards the line).
  PaintBand(b, layout, -0.3f, 0.3f, -half, half, kMarkingWhite, 1.0f);
  const float lateral = def.width * 0.22f;
  for (int k = 0; k < def.gridSlots; ++k) {
    const float d = -(8.0f + 5.0f * float(k)) + 2.6f;
    const float x = k % 2 == 0 ? -lateral : lateral;
    PaintBand(b, layout, d, d + 0.25f, x - 1.4f, x + 1.4f, kMarkingWhite, 1.0f);
    for (float edge : {-1.4f, 1.15f}) PaintBand(b, layout, d - 1.6f, d, x + edge, x + edge + 0.25f, kMarkingWhite, 1.6f);
  }
  // The finish line: three rows of squares across the road.
  const int squares = std::max(8, int(def.width));
  const float size = def.width / float(squares);
  for (int row = 0; row < 3; ++row)
    for (int k = 0; k < squares; ++k) {
      const float d = layout.FinishDistance() - 1.5f * size + float(row) * size;
      const float a = -half + float(k) * size;
      PaintBand(b, layout, d, d + size, a, a + size, (k + row) % 2 ? kMarkingBlack : kMarkingWhite,
                size);
    }
  return {b.MakeMesh("Markings"), nullptr};
}

// The kerbs as solid ground of their own, so that a wheel on one knows it is
// on a kerb: the painted blocks' shape a hair above the paint (the markings
// draw them). None on a track without tight bends.
TrackPart BuildKerbs(const TrackLayout& layout) {
  const auto kerbs = KerbStretches(layout);
  if (kerbs.empty()) return {};
  MeshBuilder b;
  KerbBlocks(layout, kerbs, b, kKerbSolidLift, [](int) { return 0; });
  return {nullptr, b.MakeCollisionMesh()};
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

  // The ground for drawing: every few samples of the grid, about 48 quads a
  // side (the road and verges lie over it, and away from them the land is
  // smooth); every triangle costs a software renderer's main thread.
  const int stride = std::max(1, (n - 1) / 48);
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

  // The minimap's flat ground, below all the land, its texture laid as the
  // drawn ground's. In quads a quarter of a piece across: fog is worked out
  // at the corners of triangles, and one quad over all the land would take
  // the fog of its far corners everywhere.
  MeshBuilder flat;
  const int qx = std::max(1, int(std::ceil(spanX / (kMinimapGroundPiece * 0.25f))));
  const int qz = std::max(1, int(std::ceil(spanZ / (kMinimapGroundPiece * 0.25f))));
  auto corner = [&](int i, int j) {
    return Vector3(g.originX + spanX * float(i) / float(qx), lo - 1.0f, g.originZ + spanZ * float(j) / float(qz));
  };
  auto flatUv = [&](const Vector3& p) { return Vector2((p.x - g.originX) / 8.0f, (p.z - g.originZ) / 8.0f); };
  for (int j = 0; j < qz; ++j)
    for (int i = 0; i < qx; ++i) {
      const Vector3 a = corner(i, j), b = corner(i, j + 1), c = corner(i + 1, j + 1), d = corner(i + 1, j);
      flat.QuadFacing(a, b, c, d, Vector3::up, 0, flatUv(a), flatUv(b), flatUv(c), flatUv(d));
    }
  out.minimapGroundPieces = SplitByPlace(*flat.MakeMesh("MinimapGround"), kMinimapGroundPiece);
}

// Ground height under a point, from the finished heightfield.
float GroundHeight(const TrackGeometry& g, const Vector3& p) {
  const Vector3& size = g.terrain->size;
  return g.terrainOrigin.y + g.terrain->GetInterpolatedHeight((p.x - g.terrainOrigin.x) / size.x,
                                                              (p.z - g.terrainOrigin.z) / size.z);
}

// Places for scenery: what is clear of the road, at ground height.
struct Placer {
  const TrackLayout& layout;
  const GroundGrid& grid;
  const TrackGeometry& geometry;
  float half;       // the road's half width
  float lowClear;   // centre line to beyond the barrier

  // True when a thing of `radius` at `p` keeps its distance from the whole
  // lap: tall things `kTallSceneryClearance` from the road's edge, low ones
  // behind the barrier. The grid is coarse, so half a cell's diagonal is added.
  bool Clear(const Vector3& p, float radius, bool tall = true) const {
    const float margin = 0.5f * std::sqrt(grid.cellX * grid.cellX + grid.cellZ * grid.cellZ);
    const float need = (tall ? half + kTallSceneryClearance : lowClear) + radius + margin;
    // And on the land, not over the edge of the ground.
    const float spanX = grid.cellX * float(grid.resolution - 1), spanZ = grid.cellZ * float(grid.resolution - 1);
    if (p.x - radius < grid.originX || p.x + radius > grid.originX + spanX || p.z - radius < grid.originZ ||
        p.z + radius > grid.originZ + spanZ)
      return false;
    return grid.NearestAt(p) >= need;
  }
  Vector3 Ground(Vector3 p) const {
    p.y = GroundHeight(geometry, p);
    return p;
  }
  // A point `away` metres beside the road at distance `d` (side -1 left, 1 right).
  Vector3 Beside(float d, float side, float away) const {
    const TrackSample s = layout.SampleAt(d);
    return Ground(s.position + s.right * (side * (half + away)));
  }
};

void Tree(MeshBuilder& b, engine::RandomSource& random, const Vector3& at, bool conifer) {
  const int greens[] = {kSceneryLeaves, kSceneryLeaves2, kSceneryLeaves3};
  const int green = greens[random.Range(0, 3)];
  const float h = random.Range(6.0f, 11.0f);
  if (conifer) {
    b.Cylinder(at, 0.28f, h * 0.3f, 5, kSceneryTrunk);
    b.Cone(at + Vector3::up * (h * 0.2f), h * 0.24f, h * 0.55f, 7, green);
    b.Cone(at + Vector3::up * (h * 0.5f), h * 0.17f, h * 0.5f, 7, green);
  } else {
    b.Cylinder(at, 0.3f, h * 0.45f, 5, kSceneryTrunk);
    b.Sphere(at + Vector3::up * (h * 0.62f), Vector3(h * 0.3f, h * 0.28f, h * 0.3f), 4, 7, green);
  }
}

// A grandstand facing the road: stepped rows, seats in the accent colour, a
// back wall and a roof on posts.
void Grandstand(MeshBuilder& b, const Vector3& at, const Quaternion& facing, float length) {
  const Vector3 right = facing * Vector3::right, fwd = facing * Vector3::forward;
  // `facing` looks along the track; the stand's front is toward `right`.
  for (int row = 0; row < 6; ++row) {
    const float back = float(row) * 1.1f, height = 0.9f + float(row) * 0.7f;
    const Vector3 c = at - right * back + Vector3::up * (height * 0.5f);
    b.Box(c, {1.1f, height, length}, facing, kSceneryConcrete);
    b.Box(c + Vector3::up * (height * 0.5f + 0.2f) + right * 0.2f, {0.5f, 0.4f, length - 0.6f}, facing,
          row % 2 ? kSceneryAccent : kSceneryWalls);
  }
  const Vector3 rear = at - right * 6.6f;
  b.Box(rear + Vector3::up * 4.5f, {0.4f, 9.0f, length}, facing, kSceneryWalls);
  for (float k : {-0.5f, 0.0f, 0.5f})
    b.Box(at + right * 0.4f + fwd * (k * (length - 1)) + Vector3::up * 4.5f, {0.25f, 9.0f, 0.25f}, facing, kSceneryMetal);
  b.Box(at - right * 3.0f + Vector3::up * 9.2f, {8.6f, 0.35f, length + 1.0f},
        facing * Quaternion::Euler(0, 0, -6), kSceneryRoof);
}

void Building(MeshBuilder& b, engine::RandomSource& random, const Vector3& at, const Quaternion& turn,
              Vector3 size, int wall) {
  b.Box(at + Vector3::up * (size.y * 0.5f), size, turn, wall);
  // Bands of windows round every floor.
  for (float y = 2.0f; y + 1.2f < size.y; y += 3.2f)
    b.Box(at + Vector3::up * (y + 0.6f), {size.x + 0.08f, 1.3f, size.z + 0.08f}, turn, kSceneryGlass);
  if (random.value() < 0.6f)
    b.Gable(at + Vector3::up * size.y, {size.x + 0.6f, random.Range(2.0f, 3.5f), size.z + 0.6f}, turn, kSceneryRoof);
  else
    b.Box(at + Vector3::up * (size.y + 0.25f), {size.x + 0.3f, 0.5f, size.z + 0.3f}, turn, kSceneryConcrete);
}

void Hangar(MeshBuilder& b, const Vector3& at, const Quaternion& turn) {
  const Vector3 size(26, 9, 32);
  b.Box(at + Vector3::up * (size.y * 0.5f), size, turn, kSceneryMetal);
  // An arched roof from flat slats.
  const int slats = 8;
  for (int k = 0; k < slats; ++k) {
    const float a0 = Mathf::PI * float(k) / float(slats), a1 = Mathf::PI * float(k + 1) / float(slats);
    const float am = (a0 + a1) * 0.5f;
    const Vector3 mid(std::cos(am) * size.x * 0.5f, size.y + std::sin(am) * 5.0f, 0);
    const float w = std::sqrt(std::pow((std::cos(a1) - std::cos(a0)) * size.x * 0.5f, 2.0f) +
                              std::pow((std::sin(a1) - std::sin(a0)) * 5.0f, 2.0f));
    const float tilt = std::atan2((std::sin(a1) - std::sin(a0)) * 5.0f, (std::cos(a1) - std::cos(a0)) * size.x * 0.5f);
    b.Box(at + turn * mid, {w + 0.2f, 0.3f, size.z + 0.4f}, turn * Quaternion::Euler(0, 0, tilt * Mathf::Rad2Deg),
          kSceneryRoof);
  }
  // The big door on the side facing the road.
  b.Box(at + turn * Vector3(size.x * 0.5f + 0.05f, 3.8f, 0), {0.1f, 7.4f, size.z * 0.7f}, turn, kSceneryConcrete);
}

void Crane(MeshBuilder& b, const Vector3& at, const Quaternion& turn) {
  // A gantry crane: four legs, a portal beam and a boom reaching out.
  for (float x : {-5.0f, 5.0f})
    for (float z : {-4.0f, 4.0f}) b.Box(at + turn * Vector3(x, 12, z), {0.8f, 24, 0.8f}, turn, kSceneryAccent);
  for (float z : {-4.0f, 4.0f}) b.Box(at + turn * Vector3(0, 23, z), {11, 1.2f, 0.8f}, turn, kSceneryAccent);
  b.Box(at + turn * Vector3(-6, 26, 0), {34, 1.4f, 1.6f}, turn, kSceneryAccent);
  b.Box(at + turn * Vector3(3, 27.5f, 0), {5, 3, 4}, turn, kSceneryWhite);
  for (float z : {-4.0f, 4.0f}) b.Box(at + turn * Vector3(0, 6, z), {10, 0.6f, 0.6f}, turn, kSceneryAccent);
}

void Containers(MeshBuilder& b, engine::RandomSource& random, const Vector3& at, const Quaternion& turn) {
  const int colours[] = {kSceneryAccent, kSceneryRoof, kSceneryWalls, kSceneryWhite, kSceneryLeaves2};
  const int rows = random.Range(1, 4);
  for (int r = 0; r < rows; ++r) {
    const int stack = random.Range(1, 4);
    const float length = random.value() < 0.5f ? 6.1f : 12.2f;
    for (int k = 0; k < stack; ++k)
      b.Box(at + turn * Vector3(float(r) * 2.6f, 1.3f + 2.6f * float(k), 0), {2.44f, 2.59f, length}, turn,
            colours[random.Range(0, 5)]);
  }
}

void BuildScenery(const TrackLayout& layout, const GroundGrid& grid, TrackGeometry& out) {
  const TrackDefinition& def = layout.definition();
  const TrackLook& look = def.look;
  engine::RandomSource random(0x5CE11E00u + std::uint32_t(def.order));
  MeshBuilder b(kScenerySlotCount);
  const float half = def.width * 0.5f;
  const Placer place{layout, grid, out, half, BarrierOffset(def) + kBarrierThickness + 1.0f};
  const float L = layout.length();
  auto along = [&](float d) { return Quaternion::LookRotation(layout.SampleAt(d).forward, Vector3::up); };

  // Grandstands beside the grid, facing it, on both sides where there is room.
  for (float side : {-1.0f, 1.0f}) {
    const float d = -14.0f;
    const Vector3 at = place.Beside(d, side, kTallSceneryClearance + 3.0f);
    const Vector3 along0 = layout.SampleAt(d).forward * 17.5f;
    // Its ends and middle, the roof reaching 1.3 m roadwards of the front row.
    if (!place.Clear(at, 1.5f) || !place.Clear(at + along0, 1.5f) || !place.Clear(at - along0, 1.5f)) continue;
    // The stand's right looks at the road.
    Quaternion facing = along(d);
    if (side > 0) facing = facing * Quaternion::Euler(0, 180, 0);
    Grandstand(b, at, facing, 34.0f);
  }

  // Along the lap, by the track's theme.
  const float spacing = look.theme == SceneryTheme::Town ? 16.0f : look.theme == SceneryTheme::Hills ? 9.0f : 13.0f;
  for (float d = 0; d < L; d += spacing)
    for (float side : {-1.0f, 1.0f}) {
      const float roll = random.value();
      const Quaternion turn = along(d) * Quaternion::Euler(0, side > 0 ? 0.0f : 180.0f, 0);
      switch (look.theme) {
        case SceneryTheme::Town: {
          // A street of houses close behind the barriers, trees between them.
          const Vector3 size(random.Range(7.0f, 11.0f), random.Range(6.0f, 12.0f), random.Range(9.0f, 14.0f));
          const Vector3 at = place.Beside(d, side, kTallSceneryClearance + size.x * 0.5f + random.Range(0.5f, 3.0f));
          if (roll < 0.15f) {
            if (place.Clear(at, 3.0f)) Tree(b, random, at, false);
          } else if (place.Clear(at, std::max(size.x, size.z) * 0.5f)) {
            const int walls[] = {kSceneryWalls, kSceneryWhite, kSceneryConcrete};
            Building(b, random, at, turn, size, walls[random.Range(0, 3)]);
          }
          // A second row further back, taller.
          const Vector3 back = place.Beside(d, side, kTallSceneryClearance + 22.0f + random.Range(0.0f, 6.0f));
          const Vector3 size2(random.Range(8.0f, 12.0f), random.Range(9.0f, 18.0f), random.Range(8.0f, 12.0f));
          if (random.value() < 0.7f && place.Clear(back, 8.0f))
            Building(b, random, back, turn, size2, random.value() < 0.5f ? kSceneryWalls : kSceneryConcrete);
          break;
        }
        case SceneryTheme::Hills: {
          if (roll < 0.25f) break;
          const Vector3 at = place.Beside(d, side, kTallSceneryClearance + random.Range(6.0f, 45.0f)) +
                             layout.SampleAt(d).forward * random.Range(-4.0f, 4.0f);
          if (roll < 0.9f) {
            if (place.Clear(at, 3.0f)) Tree(b, random, at, true);
          } else if (place.Clear(at, 3.0f)) {
            const float r = random.Range(1.5f, 3.5f);
            b.Sphere(at, {r * 1.3f, r * 0.8f, r}, 3, 6, kSceneryConcrete);
          }
          break;
        }
        case SceneryTheme::Airfield: {
          // Runway lights low beside the barriers; hangars and a few trees far out.
          const Vector3 lamp = place.Beside(d, side, BarrierOffset(def) - half + 2.0f);
          if (place.Clear(lamp, 0.3f, false))
            b.Box(lamp + Vector3::up * 0.35f, {0.5f, 0.7f, 0.5f}, turn, kSceneryAccent);
          if (roll < 0.07f) {
            const Vector3 at = place.Beside(d, side, kTallSceneryClearance + 26.0f);
            if (place.Clear(at, 21.0f)) Hangar(b, at, turn);
          } else if (roll < 0.2f) {
            const Vector3 at = place.Beside(d, side, kTallSceneryClearance + random.Range(20.0f, 60.0f));
            if (place.Clear(at, 3.0f)) Tree(b, random, at, false);
          }
          break;
        }
        case SceneryTheme::Docks: {
          const Vector3 at = place.Beside(d, side, kTallSceneryClearance + 11.0f + random.Range(0.0f, 12.0f));
          if (roll < 0.5f) {
            if (place.Clear(at, 8.0f)) Containers(b, random, at, turn);
          } else if (roll < 0.53f) {
            const Vector3 far = place.Beside(d, side, kTallSceneryClearance + 30.0f);
            if (place.Clear(far, 24.0f)) Crane(b, far, turn);
          } else if (roll < 0.6f) {
            const Vector3 far = place.Beside(d, side, kTallSceneryClearance + 26.0f);
            if (place.Clear(far, 16.0f)) Building(b, random, far, turn, {22, 11, 28}, kSceneryMetal);
          }
          break;
        }
        case SceneryTheme::Park: {
          if (roll < 0.3f) break;
          const Vector3 at = place.Beside(d, side, kTallSceneryClearance + random.Range(6.0f, 40.0f)) +
                             layout.SampleAt(d).forward * random.Range(-5.0f, 5.0f);
          if (roll < 0.94f) {
            if (place.Clear(at, 3.5f)) Tree(b, random, at, random.value() < 0.3f);
          } else {
            const Vector3 far = place.Beside(d, side, kTallSceneryClearance + 30.0f);
            if (place.Clear(far, 8.0f))
              Building(b, random, far, turn, {random.Range(8.0f, 12.0f), random.Range(6.0f, 10.0f), 12.0f}, kSceneryWhite);
          }
          break;
        }
      }
    }

  // The airfield's runway: a long strip beside its longest straight, marked.
  if (look.theme == SceneryTheme::Airfield) {
    float bestFrom = 0, bestLength = 0, runFrom = 0;
    bool inRun = false;
    for (float d = 0; d < L; d += 4.0f) {
      const bool straight = std::abs(layout.SampleAt(d).curvature) < 1.0f / 400.0f;
      if (straight && !inRun) runFrom = d;
      inRun = straight;
      if (straight && d - runFrom > bestLength) {
        bestLength = d - runFrom;
        bestFrom = runFrom;
      }
    }
    if (bestLength > 80) {
      const TrackSample a = layout.SampleAt(bestFrom + 20), c = layout.SampleAt(bestFrom + bestLength - 20);
      for (float side : {1.0f, -1.0f}) {
        const float from = half + kTallSceneryClearance + 8.0f, to = from + 40.0f;
        const Vector3 p0 = place.Ground(a.position + a.right * side * from);
        const Vector3 p1 = place.Ground(c.position + c.right * side * to);
        if (!place.Clear((p0 + p1) * 0.5f, 0, false) || !place.Clear(place.Ground(a.position + a.right * side * (from + 20)), 0, false))
          continue;
        const float y = std::max({GroundHeight(out, a.position + a.right * side * from),
                                  GroundHeight(out, c.position + c.right * side * to),
                                  GroundHeight(out, a.position + a.right * side * to),
                                  GroundHeight(out, c.position + c.right * side * from)}) + 0.05f;
        auto at = [&](const TrackSample& s, float lateral, float lift = 0) {
          Vector3 p = s.position + s.right * side * lateral;
          p.y = y + lift;
          return p;
        };
        b.QuadFacing(at(a, from), at(c, from), at(c, to), at(a, to), Vector3::up, kSceneryConcrete);
        const float mid = (from + to) * 0.5f;
        const float length = (c.position - a.position).magnitude();
        for (float t = 0; t + 12 < length; t += 24) {
          const TrackSample s0 = layout.SampleAt(bestFrom + 20 + t), s1 = layout.SampleAt(bestFrom + 32 + t);
          b.QuadFacing(at(s0, mid - 0.4f, 0.02f), at(s1, mid - 0.4f, 0.02f), at(s1, mid + 0.4f, 0.02f),
                       at(s0, mid + 0.4f, 0.02f), Vector3::up, kSceneryWhite);
        }
        break;
      }
    }
  }
  out.scenery = {b.MakeMesh("Scenery"), nullptr};
}

// The start gantry over the start line, in sight of the whole grid: two
// towers beyond the barriers and a beam with the start lights, high over the
// road.
void BuildGantry(const TrackLayout& layout, TrackGeometry& out) {
  const TrackDefinition& def = layout.definition();
  MeshBuilder b(kScenerySlotCount);
  const TrackSample s = layout.SampleAt(0.0f);
  const float side = BarrierOffset(def) + kBarrierThickness + 0.8f;
  const Quaternion turn = Quaternion::LookRotation(s.forward, Vector3::up);
  for (float k : {-1.0f, 1.0f}) {
    b.Box(Beside(s, k * side, 3.2f), {0.9f, 8.0f, 0.9f}, turn, kSceneryMetal);
    b.Box(Beside(s, k * side, -0.4f), {1.6f, 1.2f, 1.6f}, turn, kSceneryConcrete);
  }
  b.Box(Beside(s, 0, 6.6f), {2 * side + 0.9f, 1.4f, 1.0f}, turn, kSceneryAccent);
  // The start lights: five pairs of lamps on the beam, facing the grid.
  for (int k = -2; k <= 2; ++k)
    for (float y : {6.35f, 6.85f})
      b.Box(Beside(s, float(k) * 1.1f, y) - s.forward * 0.52f, {0.4f, 0.4f, 0.08f}, turn, kSceneryGlass);
  out.gantry = {b.MakeMesh("Gantry"), nullptr};
}

// Hills on the horizon: a jagged ring well beyond the ground's edge, tall
// enough to close the view and low enough to sit in the fog.
void BuildHills(const TrackLayout& layout, TrackGeometry& out) {
  Vector3 lo(1e9f, 0, 1e9f), hi(-1e9f, 0, -1e9f);
  float low = 1e9f;
  for (const auto& s : layout.samples()) {
    lo = Vector3::Min(lo, s.position);
    hi = Vector3::Max(hi, s.position);
    low = std::min(low, s.position.y);
  }
  const Vector3 centre((lo.x + hi.x) * 0.5f, 0, (lo.z + hi.z) * 0.5f);
  // An ellipse round the land, so a long track has hills on all sides.
  // (Wide enough that the land's corners stay inside it.)
  const float rx = ((hi.x - lo.x) * 0.5f + kGroundMargin) * 1.45f + 40.0f;
  const float rz = ((hi.z - lo.z) * 0.5f + kGroundMargin) * 1.45f + 40.0f;
  engine::RandomSource random(0x41115u + std::uint32_t(layout.definition().order));
  MeshBuilder b(1);
  constexpr int kPeaks = 56;
  std::vector<float> heights(kPeaks), reach(kPeaks);
  for (int k = 0; k < kPeaks; ++k) {
    heights[size_t(k)] = random.Range(25.0f, 70.0f) * (0.6f + 0.4f * std::sin(float(k) * 0.37f) * std::sin(float(k) * 0.37f));
    reach[size_t(k)] = random.Range(1.0f, 1.12f);
  }
  const float base = low - 20.0f;
  for (int k = 0; k < kPeaks; ++k) {
    const int j = (k + 1) % kPeaks;
    auto dir = [&](int i) {
      const float a = 2 * Mathf::PI * float(i) / float(kPeaks);
      return Vector3(std::sin(a) * rx, 0, std::cos(a) * rz) * reach[size_t(i)];
    };
    auto beyond = [&](int i) { return dir(i) + dir(i).normalized() * 30.0f; };
    const Vector3 b0 = centre + dir(k) + Vector3::up * base;
    const Vector3 b1 = centre + dir(j) + Vector3::up * base;
    const Vector3 t0 = centre + beyond(k) + Vector3::up * (low + heights[size_t(k)]);
    const Vector3 t1 = centre + beyond(j) + Vector3::up * (low + heights[size_t(j)]);
    b.QuadFacing(b0, t0, t1, b1, -(dir(k).normalized() + dir(j).normalized()) + Vector3::up * 0.6f);
  }
  out.hills = {b.MakeMesh("Hills"), nullptr};
}

}  // namespace

std::vector<float> RacingLineOffsets(const TrackLayout& layout) {
  const auto& s = layout.samples();
  const size_t n = s.size();
  std::vector<float> out(n, 0.0f);
  if (n == 0) return out;
  const float step = layout.length() / float(n);
  const int window = std::max(1, int(30.0f / step));
  const float reach = layout.definition().width * 0.5f * 0.45f;
  for (size_t i = 0; i < n; ++i) {
    float sum = 0;
    for (int k = -window; k <= window; ++k) sum += s[(i + n + size_t(k + int(n))) % n].curvature;
    // Right-hand bends (curvature > 0) pull the line to the right.
    out[i] = std::clamp(sum / float(2 * window + 1) * 70.0f, -1.0f, 1.0f) * reach;
  }
  return out;
}

std::vector<std::pair<float, float>> KerbStretches(const TrackLayout& layout) {
  std::vector<std::pair<float, float>> out;
  const auto& s = layout.samples();
  if (s.empty()) return out;
  const float L = layout.length();
  // Runs of tight samples, stretched a little before and after the bend;
  // none over the grid, the start or the finish.
  const float gridFrom = layout.FinishDistance() - 6.0f, gridTo = 6.0f;
  auto onGrid = [&](float d) {
    const float w = Mathf::Repeat(d - gridFrom, L);
    return w <= gridTo - gridFrom;
  };
  bool in = false;
  float from = 0;
  // Start where no kerb is, so a bend across the lap's end is one run.
  size_t first = 0;
  while (first < s.size() && std::abs(s[first].curvature) >= 1.0f / kKerbRadius) ++first;
  if (first == s.size()) return out;
  for (size_t k = 0; k <= s.size(); ++k) {
    const TrackSample& p = s[(first + k) % s.size()];
    const float d = p.distance + (first + k >= s.size() ? L : 0.0f);
    const bool tight = k < s.size() && std::abs(p.curvature) >= 1.0f / kKerbRadius;
    if (tight && !in) from = d;
    if (!tight && in) {
      float a = from - 6.0f, c = d + 4.0f;
      // Trim away the grid's stretch.
      while (c - a > 3 && onGrid(a)) a += 1.0f;
      while (c - a > 3 && onGrid(c)) c -= 1.0f;
      if (c - a > 3 && !onGrid(a) && !onGrid(c)) out.push_back({Mathf::Repeat(a, L), Mathf::Repeat(a, L) + (c - a)});
    }
    in = tight;
  }
  return out;
}

std::vector<size_t> DrawnSamples(const TrackLayout& layout) {
  const auto& s = layout.samples();
  const size_t n = s.size();
  if (n == 0) return {};
  const float step = layout.length() / float(n);
  const size_t longest = std::max<size_t>(1, size_t(kDrawnLongestPiece / step + 0.001f));
  const float half = layout.definition().width * 0.5f;
  const float inner = BarrierOffset(layout.definition());
  const float outer = inner + kBarrierThickness;
  // The road's picture follows the racing line across it: that too must
  // stay close to a straight run between the drawn points.
  const std::vector<float> line = RacingLineOffsets(layout);
  const float laterals[] = {-outer, -inner, -half, 0.0f, half, inner, outer};
  // True when every sample between i and j (j may be n, the lap's end) lies
  // close enough to the straight piece between them.
  auto fits = [&](size_t i, size_t j) {
    const TrackSample& a = s[i];
    const TrackSample& c = s[j % n];
    for (size_t k = i + 1; k < j; ++k) {
      const float t = float(k - i) / float(j - i);
      const TrackSample& m = s[k];
      if (std::abs(m.position.y - Mathf::LerpUnclamped(a.position.y, c.position.y, t)) > kDrawnHeightTolerance)
        return false;
      if (std::abs(line[k] - Mathf::LerpUnclamped(line[i], line[j % n], t)) > kDrawnSideTolerance) return false;
      for (float lateral : laterals) {
        const Vector3 from = Beside(a, lateral), to = Beside(c, lateral), at = Beside(m, lateral);
        const Vector3 straight = Vector3::LerpUnclamped(from, to, t);
        Vector3 off = at - straight;
        if (std::abs(off.y) > kDrawnHeightTolerance) return false;
        off.y = 0;
        if (off.sqrMagnitude() > kDrawnSideTolerance * kDrawnSideTolerance) return false;
        // And the drawn piece's height right over the point: in a bend the
        // point lies a little further along the piece than its share of it,
        // which on a slope is a little higher or lower.
        Vector3 run = to - from;
        run.y = 0;
        Vector3 along = at - from;
        along.y = 0;
        const float over = Vector3::Dot(along, run) / std::max(run.sqrMagnitude(), 1e-6f);
        if (std::abs(at.y - Mathf::LerpUnclamped(from.y, to.y, over)) > kDrawnHeightTolerance) return false;
      }
    }
    return true;
  };
  std::vector<size_t> out = {0};
  for (size_t i = 0;;) {
    size_t j = i + 1;
    while (j < n && j - i < longest && fits(i, j + 1)) ++j;
    if (j >= n) break;
    out.push_back(j);
    i = j;
  }
  return out;
}

float BarrierOffset(const TrackDefinition& definition) {
  return definition.width * 0.5f + definition.barrierOffset;
}

TrackGeometry BuildTrackGeometry(const TrackLayout& layout) {
  TrackGeometry g;
  if (layout.samples().empty()) return g;
  const std::vector<size_t> drawn = DrawnSamples(layout);
  g.road = BuildRoad(layout, drawn);
  g.verges = BuildVerges(layout, drawn);
  g.barriers = BuildBarriers(layout, drawn);
  g.markings = BuildMarkings(layout, drawn);
  g.kerbs = BuildKerbs(layout);
  const GroundGrid grid = MeasureGround(layout);
  BuildGround(layout, grid, g);
  BuildScenery(layout, grid, g);
  BuildGantry(layout, g);
  BuildHills(layout, g);
  return g;
}

}  // namespace content
