// Building the grid: every triangle goes into each cell its footprint
// touches, counted first so the cells share one array.
#include "engine/physics/static_ray_index.h"

#include <cmath>
#include <limits>

namespace engine::detail {

namespace {

constexpr float kCellSize = 4.0f;        // metres; a wheel's ray stays in one cell
constexpr int kMostCells = 1 << 18;      // larger worlds get larger cells
constexpr float kFootprintSlack = 1e-3f; // a crossing on a cell's edge is found from both sides

}  // namespace

// With built_ false, AnyNear answers false until Build has run again.
void StaticRayIndex::Clear() {
  triangles_.clear();
  heightfields_.clear();
  cellStart_.clear();
  cellTriangles_.clear();
  cellPlanes_.clear();
  cellLow_.clear();
  cellHigh_.clear();
  visited_.clear();
  columns_ = rows_ = 0;
  built_ = false;
}

void StaticRayIndex::Add(int source, int triangle, const Vector3& a, const Vector3& b, const Vector3& c) {
  const Vector3 n = Vector3::Cross(b - a, c - a);
  // Written as a negated test so that a NaN area is refused along with a zero one.
  if (!(n.sqrMagnitude() > 0.0f)) return;  // no area: no ray meets it
  triangles_.push_back({a, b, c, std::uint16_t(source), triangle});
  built_ = false;
}

void StaticRayIndex::AddHeightfield(int source, int res, std::vector<Vector3> points, float x0, float z0,
                                    float stepX, float stepZ) {
  // A grid needs at least one square and exactly res × res points: res 3 means 9 points and 4
  // squares. AnyNear divides by the steps, so they must be above zero; the negated tests refuse
  // NaN too.
  if (res < 2 || points.size() != size_t(res) * size_t(res) || !(stepX > 0.0f) || !(stepZ > 0.0f)) return;
  Heightfield h;
  h.source = std::uint16_t(source);
  h.res = res;
  h.points = std::move(points);
  h.x0 = x0;
  h.z0 = z0;
  h.stepX = stepX;
  h.stepZ = stepZ;
  // The range starts inside out, so the first point sets both ends.
  h.low = std::numeric_limits<float>::max();
  h.high = -h.low;
  for (const Vector3& p : h.points) h.low = std::min(h.low, p.y), h.high = std::max(h.high, p.y);
  heightfields_.push_back(std::move(h));
  built_ = false;
}

size_t StaticRayIndex::triangleCount() const {
  size_t n = triangles_.size();
  // Two triangles per square: res 3 adds 2 × 2 × 2 = 8.
  for (const Heightfield& h : heightfields_) n += 2 * size_t(h.res - 1) * size_t(h.res - 1);
  return n;
}

// Works in two passes over the triangles: the first counts entries per cell, the second writes
// them into one shared array. The grid is made afresh from triangles_ and heightfields_, so it can
// run again after further Adds.
void StaticRayIndex::Build() {
  cellStart_.clear();
  cellTriangles_.clear();
  cellPlanes_.clear();
  cellLow_.clear();
  cellHigh_.clear();
  // The list grew by doubling; it stays as it is for the rest of the scene.
  triangles_.shrink_to_fit();
  // Mesh triangles are stamped one by one, a heightfield's squares after them.
  size_t stamps = triangles_.size();
  for (Heightfield& h : heightfields_) {
    // With 10 mesh triangles, a first heightfield of res 3 takes stamps 10 to 13 and the next one
    // starts at 14.
    h.firstStamp = std::uint32_t(stamps);
    stamps += size_t(h.res - 1) * size_t(h.res - 1);
  }
  // Stamps and query_ restart together, so no old stamp is left beside a restarted count.
  visited_.assign(stamps, 0u);
  query_ = 0;
  built_ = true;
  // An index with nothing in it still counts as built. The cell arrays stay empty, which is why
  // AnyNear tests empty() before it touches them.
  if (empty()) return;

  constexpr float kHuge = std::numeric_limits<float>::max();
  float minX = kHuge, minZ = kHuge, maxX = -kHuge, maxZ = -kHuge;
  low_ = kHuge;
  high_ = -kHuge;
  for (const Triangle& t : triangles_)
    for (const Vector3* v : {&t.a, &t.b, &t.c}) {
      minX = std::min(minX, v->x), maxX = std::max(maxX, v->x);
      minZ = std::min(minZ, v->z), maxZ = std::max(maxZ, v->z);
      low_ = std::min(low_, v->y), high_ = std::max(high_, v->y);
    }
  for (const Heightfield& h : heightfields_)
    for (const Vector3& p : h.points) {
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
      minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
      low_ = std::min(low_, p.y), high_ = std::max(high_, p.y);
    }
  cellSize_ = kCellSize;
  auto fit = [&] {
    // The slack is added on both sides: a world 10 m wide gives ceil(10.002 / 4) = 3 columns. A
    // flat extent still gets one.
    columns_ = std::max(1, int(std::ceil((maxX - minX + 2 * kFootprintSlack) / cellSize_)));
    rows_ = std::max(1, int(std::ceil((maxZ - minZ + 2 * kFootprintSlack) / cellSize_)));
  };
  fit();
  // Multiplied as doubles because the int product could overflow. A world of 4000 × 4000 m needs
  // 1001 × 1001 cells at 4 m, above the limit of 262144; at 8 m it needs 501 × 501 = 251001, which
  // fits.
  while (double(columns_) * double(rows_) > double(kMostCells)) {
    cellSize_ *= 2.0f;
    fit();
  }
  inverseCell_ = 1.0f / cellSize_;
  // Moved out by the slack so that widened footprints start at about 0 and the casts to int below
  // round down.
  originX_ = minX - kFootprintSlack;
  originZ_ = minZ - kFootprintSlack;

  const size_t cells = size_t(columns_) * size_t(rows_);
  // One entry more than there are cells: cell c is counted in entry c + 1, so the running sum
  // later turns counts into start positions, with the total at the end.
  cellStart_.assign(cells + 1, 0u);
  // An untouched cell keeps this inside-out range, so AnyNear's height test skips it.
  cellLow_.assign(cells, kHuge);
  cellHigh_.assign(cells, -kHuge);
  // The cells a triangle's footprint covers, slightly widened.
  auto spanOf = [&](float minX, float maxX, float minZ, float maxZ, int& x0, int& x1, int& z0, int& z1) {
    const float lx = minX - kFootprintSlack - originX_;
    const float hx = maxX + kFootprintSlack - originX_;
    const float lz = minZ - kFootprintSlack - originZ_;
    const float hz = maxZ + kFootprintSlack - originZ_;
    // With minX 0, a triangle from x 3.9 to 4.1 gives offsets 3.9 and 4.102, so it lands in
    // columns 0 and 1. The clamp keeps rounding at the far edge inside the grid.
    x0 = std::clamp(int(lx * inverseCell_), 0, columns_ - 1);
    x1 = std::clamp(int(hx * inverseCell_), 0, columns_ - 1);
    z0 = std::clamp(int(lz * inverseCell_), 0, rows_ - 1);
    z1 = std::clamp(int(hz * inverseCell_), 0, rows_ - 1);
  };
  auto span = [&](const Triangle& t, int& x0, int& x1, int& z0, int& z1) {
    spanOf(std::min({t.a.x, t.b.x, t.c.x}), std::max({t.a.x, t.b.x, t.c.x}), std::min({t.a.z, t.b.z, t.c.z}),
           std::max({t.a.z, t.b.z, t.c.z}), x0, x1, z0, z1);
  };
  for (const Triangle& t : triangles_) {
    int x0, x1, z0, z1;
    span(t, x0, x1, z0, z1);
    const float lo = std::min({t.a.y, t.b.y, t.c.y}), hi = std::max({t.a.y, t.b.y, t.c.y});
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        const size_t c = size_t(z) * size_t(columns_) + size_t(x);
        ++cellStart_[c + 1];
        cellLow_[c] = std::min(cellLow_[c], lo);
        cellHigh_[c] = std::max(cellHigh_[c], hi);
      }
  }
  // The heightfields' squares only widen their cells' height ranges.
  for (const Heightfield& h : heightfields_)
    for (int z = 0; z + 1 < h.res; ++z)
      for (int x = 0; x + 1 < h.res; ++x) {
        // These squares are not counted or listed in the cells, because AnyNear finds them
        // directly from the heightfield's steps.
        const Vector3* p[4] = {&h.At(x, z), &h.At(x + 1, z), &h.At(x, z + 1), &h.At(x + 1, z + 1)};
        float lx = p[0]->x, hx = lx, lz = p[0]->z, hz = lz, lo = p[0]->y, hi = lo;
        for (const Vector3* q : p) {
          lx = std::min(lx, q->x), hx = std::max(hx, q->x);
          lz = std::min(lz, q->z), hz = std::max(hz, q->z);
          lo = std::min(lo, q->y), hi = std::max(hi, q->y);
        }
        int x0, x1, z0, z1;
        spanOf(lx, hx, lz, hz, x0, x1, z0, z1);
        for (int cz = z0; cz <= z1; ++cz)
          for (int cx = x0; cx <= x1; ++cx) {
            const size_t c = size_t(cz) * size_t(columns_) + size_t(cx);
            cellLow_[c] = std::min(cellLow_[c], lo);
            cellHigh_[c] = std::max(cellHigh_[c], hi);
          }
      }
  // Counts of 2, 0 and 3 become starts 0, 2, 2, 5: cell c owns the entries from cellStart_[c] up
  // to, but not including, cellStart_[c + 1].
  for (size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
  cellTriangles_.resize(cellStart_[cells]);
  cellPlanes_.resize(cellStart_[cells]);
  // A moving write position for each cell, kept apart so that cellStart_ itself stays unchanged.
  std::vector<std::uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
  for (size_t k = 0; k < triangles_.size(); ++k) {
    int x0, x1, z0, z1;
    // Must give the same cells as the counting pass; one cell more and the writes would run into
    // the next cell's entries.
    span(triangles_[k], x0, x1, z0, z1);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x)
      {
        const std::uint32_t slot = fill[size_t(z) * size_t(columns_) + size_t(x)]++;
        cellTriangles_[slot] = std::uint32_t(k);
        const Triangle& t = triangles_[k];
        const Vector3 n = Vector3::Cross(t.b - t.a, t.c - t.a);
        // Each entry carries its own plane and height range, so a search can reject it without
        // fetching the triangle. The normal is not unit length; the distance is on the same scale.
        cellPlanes_[slot] = {n, Vector3::Dot(n, t.a), std::min({t.a.y, t.b.y, t.c.y}),
                             std::max({t.a.y, t.b.y, t.c.y})};
      }
  }
}

// Compares bounds only: true means that the bounds of a triangle of this source meet the box, not
// that its surface does. Touching counts as meeting.
bool StaticRayIndex::AnyNear(int source, const Vector3& lo, const Vector3& hi) const {
  if (!built_ || empty()) return false;
  if (hi.y < low_ || lo.y > high_) return false;
  for (const Heightfield& h : heightfields_) {
    if (h.source != source) continue;
    // A heightfield settles the answer for its source, here or after its squares; the cells are
    // not searched then. A source is thus expected to hold one heightfield or loose triangles, not
    // both.
    if (hi.y < h.low || lo.y > h.high) return false;
    // The squares under the box (one more all round against rounding), each
    // of their two triangles tested by its bounds as a loose one would be.
    const int last = h.res - 2;
    // floor is needed because a cast would round -0.5 up to 0. With x0 0 and stepX 2, a box from x
    // 5 to 7 covers squares 2 to 3, widened to 1 to 4 and cut at last. A box well off the side
    // gives an empty range, so the loops do not run.
    const int x0 = std::max(int(std::floor((lo.x - h.x0) / h.stepX)) - 1, 0);
    const int x1 = std::min(int(std::floor((hi.x - h.x0) / h.stepX)) + 1, last);
    const int z0 = std::max(int(std::floor((lo.z - h.z0) / h.stepZ)) - 1, 0);
    const int z1 = std::min(int(std::floor((hi.z - h.z0) / h.stepZ)) + 1, last);
    auto meets = [&](const Vector3& a, const Vector3& b, const Vector3& c) {
      return !(std::max({a.y, b.y, c.y}) < lo.y || std::min({a.y, b.y, c.y}) > hi.y ||
               std::max({a.x, b.x, c.x}) < lo.x || std::min({a.x, b.x, c.x}) > hi.x ||
               std::max({a.z, b.z, c.z}) < lo.z || std::min({a.z, b.z, c.z}) > hi.z);
    };
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        // The square's two triangles share the diagonal from (x + 1, z) to (x, z + 1).
        if (meets(h.At(x, z), h.At(x, z + 1), h.At(x + 1, z)) ||
            meets(h.At(x + 1, z), h.At(x, z + 1), h.At(x + 1, z + 1)))
          return true;
      }
    return false;
  }
  // A box beyond the grid is clamped to the edge cells; the x and z bounds test below still turns
  // it down.
  const int x0 = std::clamp(int((lo.x - originX_) * inverseCell_), 0, columns_ - 1);
  const int x1 = std::clamp(int((hi.x - originX_) * inverseCell_), 0, columns_ - 1);
  const int z0 = std::clamp(int((lo.z - originZ_) * inverseCell_), 0, rows_ - 1);
  const int z1 = std::clamp(int((hi.z - originZ_) * inverseCell_), 0, rows_ - 1);
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) {
      const size_t c = size_t(z) * size_t(columns_) + size_t(x);
      // The cell's range also takes in heightfield squares and other sources, so passing it proves
      // little and each entry is tested again.
      if (hi.y < cellLow_[c] || lo.y > cellHigh_[c]) continue;
      for (std::uint32_t i = cellStart_[c]; i < cellStart_[c + 1]; ++i) {
        const Plane& plane = cellPlanes_[i];
        if (plane.high < lo.y || plane.low > hi.y) continue;
        const Triangle& t = triangles_[cellTriangles_[i]];
        if (t.source != source) continue;
        if (std::max({t.a.x, t.b.x, t.c.x}) < lo.x || std::min({t.a.x, t.b.x, t.c.x}) > hi.x ||
            std::max({t.a.z, t.b.z, t.c.z}) < lo.z || std::min({t.a.z, t.b.z, t.c.z}) > hi.z)
          continue;
        // A triangle listed in several cells may be tested more than once, which cannot change a
        // yes or no answer, so no visited_ stamps are needed here.
        return true;
      }
    }
  return false;
}

}  // namespace engine::detail
