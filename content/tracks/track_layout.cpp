// Centre-line sampling (a closed centripetal Catmull-Rom spline, resampled by
// distance) and the placement of path nodes, grid slots, brake zones and
// camera points along it.
#include "content/tracks/track_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/mathf.h"

namespace content {
namespace {

using engine::Quaternion;
using engine::Vector3;

constexpr float kGravity = 9.81f;

// Centripetal Catmull-Rom between p1 and p2 (no cusps or self-loops inside a segment).
Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                   float t) {
  auto knot = [](float ti, const Vector3& a, const Vector3& b) {
    float d = std::sqrt((b - a).magnitude());  // alpha 0.5
    // The floor keeps neighbouring knots apart, so the divisions in lerp stay finite when two
    // control points coincide.
    return ti + std::max(d, 1e-4f);
  };
  const float t0 = 0, t1 = knot(t0, p0, p1), t2 = knot(t1, p1, p2), t3 = knot(t2, p2, p3);
  // Maps t from 0..1 onto the knots of p1 and p2, so t = 0 gives p1 and t = 1 gives p2; p0 and p3
  // only shape the tangents.
  const float u = t1 + (t2 - t1) * t;
  auto lerp = [](const Vector3& a, const Vector3& b, float ta, float tb, float x) {
    return a * ((tb - x) / (tb - ta)) + b * ((x - ta) / (tb - ta));
  };
  // u lies between t1 and t2, so a1 runs on past p1 and a3 starts before p2; the next two rounds
  // blend these into the curve.
  Vector3 a1 = lerp(p0, p1, t0, t1, u), a2 = lerp(p1, p2, t1, t2, u), a3 = lerp(p2, p3, t2, t3, u);
  Vector3 b1 = lerp(a1, a2, t0, t2, u), b2 = lerp(a2, a3, t1, t3, u);
  return lerp(b1, b2, t1, t2, u);
}

// Zero along +z and growing towards +x, so a right-hand bend has a rising heading and a positive
// curvature.
float Heading(const Vector3& forward) { return std::atan2(forward.x, forward.z); }

// Brings a heading difference into -PI..PI: from 179 to -179 degrees is -358 raw, but 2 after
// wrapping.
float WrapAngle(float radians) {
  while (radians > engine::Mathf::PI) radians -= 2 * engine::Mathf::PI;
  while (radians < -engine::Mathf::PI) radians += 2 * engine::Mathf::PI;
  return radians;
}

// Tests in plan (x and z) only, so a bridge over the road counts as a crossing. Each segment's
// ends must lie on opposite sides of the other; collinear segments do not cross.
bool SegmentsCross(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d) {
  auto cross = [](float ax, float az, float bx, float bz) { return ax * bz - az * bx; };
  const float d1 = cross(b.x - a.x, b.z - a.z, c.x - a.x, c.z - a.z);
  const float d2 = cross(b.x - a.x, b.z - a.z, d.x - a.x, d.z - a.z);
  const float d3 = cross(d.x - c.x, d.z - c.z, a.x - c.x, a.z - c.z);
  const float d4 = cross(d.x - c.x, d.z - c.z, b.x - c.x, b.z - c.z);
  return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

}  // namespace

TrackLayout::TrackLayout(const TrackDefinition& definition, float spacing)
    : definition_(definition) {
  const auto& p = definition_.controlPoints;
  const size_t n = p.size();
  // Leaves samples_ empty, which the queries below have to allow for.
  if (n < 3) return;

  // A dense polyline first, then points at equal distances along it.
  constexpr int kSteps = 48;
  std::vector<Vector3> dense;
  std::vector<float> along;
  float total = 0;
  for (size_t i = 0; i < n; ++i) {
    const Vector3& p0 = p[(i + n - 1) % n];
    const Vector3& p1 = p[i];
    const Vector3& p2 = p[(i + 1) % n];
    const Vector3& p3 = p[(i + 2) % n];
    // Stops short of t = 1, because that point is the next segment's first; no point is stored
    // twice.
    for (int s = 0; s < kSteps; ++s) {
      Vector3 q = CatmullRom(p0, p1, p2, p3, float(s) / kSteps);
      if (!dense.empty()) total += (q - dense.back()).magnitude();
      dense.push_back(q);
      along.push_back(total);
    }
  }
  // The closing chord from the last dense point back to the first has no entry in along, but
  // belongs to the lap's length.
  total += (dense.front() - dense.back()).magnitude();
  length_ = total;

  // Rounding to a whole count makes the piece that closes the lap as long as the rest: 1003 m at a
  // spacing of 2 gives 502 samples 1.998 m apart.
  const int count = std::max(8, int(std::round(length_ / spacing)));
  const float step = length_ / count;
  samples_.reserve(size_t(count));
  // j only moves forward because d grows with k, so the whole resampling is one pass over the
  // dense points.
  size_t j = 0;
  for (int k = 0; k < count; ++k) {
    const float d = k * step;
    while (j + 1 < dense.size() && along[j + 1] <= d) ++j;
    const Vector3& a = dense[j];
    const Vector3& b = j + 1 < dense.size() ? dense[j + 1] : dense.front();
    const float segStart = along[j];
    const float segEnd = j + 1 < dense.size() ? along[j + 1] : length_;
    const float t = segEnd > segStart ? (d - segStart) / (segEnd - segStart) : 0;
    TrackSample s;
    s.distance = d;
    s.position = Vector3::LerpUnclamped(a, b, t);
    samples_.push_back(s);
  }
  const int m = int(samples_.size());
  for (int k = 0; k < m; ++k) {
    const Vector3& prev = samples_[size_t((k + m - 1) % m)].position;
    const Vector3& next = samples_[size_t((k + 1) % m)].position;
    TrackSample& s = samples_[size_t(k)];
    // The direction between both neighbours keeps the slope, while right is built from its level
    // part, so the road never banks sideways.
    s.forward = (next - prev).normalized();
    Vector3 level(s.forward.x, 0, s.forward.z);
    s.right = Vector3::Cross(Vector3::up, level).normalized();
  }
  // Needs its own pass, since it reads the neighbours' finished forward vectors. A heading change
  // of 0.04 rad across two steps of 2 m gives 0.01, a radius of 100 m.
  for (int k = 0; k < m; ++k) {
    const TrackSample& prev = samples_[size_t((k + m - 1) % m)];
    const TrackSample& next = samples_[size_t((k + 1) % m)];
    samples_[size_t(k)].curvature =
        WrapAngle(Heading(next.forward) - Heading(prev.forward)) / (2 * step);
  }
}

TrackSample TrackLayout::SampleAt(float distance) const {
  if (samples_.empty()) return {};
  const float d = engine::Mathf::Repeat(distance, length_);
  const float step = length_ / float(samples_.size());
  // The clamp covers rounding, where d just under the lap's length could divide to one past the
  // last sample.
  const size_t i = std::min(samples_.size() - 1, size_t(d / step));
  const TrackSample& a = samples_[i];
  const TrackSample& b = samples_[(i + 1) % samples_.size()];
  // Measured from a alone, so it also holds on the closing piece, where b is sample 0 with
  // distance 0.
  const float t = (d - a.distance) / step;
  TrackSample s;
  s.distance = d;
  s.position = Vector3::LerpUnclamped(a.position, b.position, t);
  s.forward = Vector3::LerpUnclamped(a.forward, b.forward, t).normalized();
  s.right = Vector3::LerpUnclamped(a.right, b.right, t).normalized();
  s.curvature = engine::Mathf::LerpUnclamped(a.curvature, b.curvature, t);
  return s;
}

// A positive lateralOffset is to the right. The offset is level and height is straight up, while
// the rotation pitches with the road.
TrackPose TrackLayout::PoseAt(float distance, float lateralOffset, float height) const {
  TrackSample s = SampleAt(distance);
  return {s.position + s.right * lateralOffset + Vector3::up * height,
          Quaternion::LookRotation(s.forward, Vector3::up)};
}

std::vector<TrackPose> TrackLayout::PathNodes(float spacing) const {
  std::vector<TrackPose> nodes;
  if (samples_.empty()) return nodes;
  const int count = std::max(4, int(std::round(length_ / spacing)));
  for (int i = 0; i < count; ++i) nodes.push_back(PoseAt(length_ * float(i) / count, 0, 0.5f));
  return nodes;
}

std::vector<TrackPose> TrackLayout::GridSlots() const {
  // Pole on the left, 7 m between rows of one column, the columns staggered.
  std::vector<TrackPose> slots;
  const float lateral = definition_.width * 0.22f;
  for (int k = 0; k < definition_.gridSlots; ++k) {
    // Negative distances lie before the start line and are wrapped by SampleAt. Slot 0 is 8 m back
    // on the left, slot 1 13 m back on the right, slot 2 18 m back on the left.
    const float d = -(8.0f + 5.0f * float(k));
    slots.push_back(PoseAt(d, k % 2 == 0 ? -lateral : lateral, 0.6f));
  }
  return slots;
}

TrackPose TrackLayout::TimeTrialStart() const {
  // 60 m behind where one more grid slot would be: with 20 slots, 168 m before the line.
  return PoseAt(-(8.0f + 5.0f * float(definition_.gridSlots) + 60.0f), 0, 0.6f);
}

float TrackLayout::FinishDistance() const {
  // 7 m behind the last slot, so the whole grid starts ahead of it: with 20 slots the last stands
  // at -103 and this gives -110. The result is negative, not wrapped into the lap.
  return -(8.0f + 5.0f * float(definition_.gridSlots) + 2.0f);
}

// Finds runs of samples too tight for top speed and puts a braking stretch before each. Speeds are
// in metres per second, lateralGrip in multiples of gravity.
std::vector<BrakeZone> TrackLayout::BrakeZones(float topSpeed, float lateralGrip) const {
  std::vector<BrakeZone> zones;
  const int m = int(samples_.size());
  if (m == 0) return zones;
  const float step = length_ / float(m);
  const float braking = 0.8f * kGravity;
  // The speed each point allows, from the tightest curvature nearby.
  const int window = std::max(1, int(8.0f / step));
  std::vector<float> allowed(static_cast<size_t>(m));
  for (int k = 0; k < m; ++k) {
    float curvature = 0;
    for (int w = -window; w <= window; ++w)
      curvature = std::max(curvature, std::abs(samples_[size_t((k + w + m) % m)].curvature));
    // From v * v * curvature = grip * g: a 100 m radius at grip 1 allows about 31 m/s. Near-zero
    // curvature skips the division.
    allowed[size_t(k)] =
        curvature > 1e-5f ? std::min(topSpeed, std::sqrt(lateralGrip * kGravity / curvature))
                          : topSpeed;
  }
  // Corners: runs of points that need clearly less than top speed.
  const float threshold = 0.85f * topSpeed;
  int start = 0;
  while (start < m && allowed[size_t(start)] < threshold) ++start;  // begin outside a corner
  // The whole lap is below the threshold, so there is no point to brake from and no zones result.
  if (start == m) return zones;
  // i counts from start, a point outside any corner, and i = m is that point again; a corner
  // across the lap's end is therefore found whole.
  for (int i = 1; i <= m; ++i) {
    int k = (start + i) % m;
    if (allowed[size_t(k)] >= threshold) continue;
    // A corner begins at k; find its end and its slowest point.
    int end = i;
    float slowest = topSpeed;
    while (end <= m && allowed[size_t((start + end) % m)] < threshold) {
      slowest = std::min(slowest, allowed[size_t((start + end) % m)]);
      ++end;
    }
    const float cornerStart = float(start + i) * step;
    const float cornerEnd = float(start + end) * step;
    // From 60 down to 30 m/s at 0.8 g this is about 172 m.
    const float brakingDistance = (topSpeed * topSpeed - slowest * slowest) / (2 * braking);
    BrakeZone z;
    z.from = engine::Mathf::Repeat(cornerStart - brakingDistance, length_);
    // Ends at the middle of the corner. Only from is wrapped, so to may exceed the lap's length
    // but is never less than from.
    z.to = z.from + brakingDistance + (cornerEnd - cornerStart) * 0.5f;
    z.cornerSpeed = slowest;
    // Turns the speed back into the radius that allowed it, the tightest within the window.
    z.cornerRadius = slowest < topSpeed ? slowest * slowest / (lateralGrip * kGravity) : 0;
    zones.push_back(z);
    i = end;
  }
  return zones;
}

std::vector<TrackPose> TrackLayout::CameraPoints(int count) const {
  std::vector<TrackPose> points;
  const float side = definition_.width * 0.5f + definition_.barrierOffset + 6.0f;
  for (int i = 0; i < count; ++i) {
    // The middle of each of count equal parts: four cameras on 1000 m stand at 125, 375, 625 and
    // 875 m.
    const float d = length_ * (float(i) + 0.5f) / float(count);
    TrackSample s = SampleAt(d);
    // The outside of the bend, or alternately left and right on straights.
    float sign = s.curvature > 1e-3f ? -1.0f : (s.curvature < -1e-3f ? 1.0f : (i % 2 ? 1.0f : -1.0f));
    // Positive curvature bends right, so sign -1 puts the camera on the left, outside the bend.
    Vector3 at = s.position + s.right * (sign * side) + Vector3::up * 4.0f;
    Vector3 look = s.position - at;
    points.push_back({at, Quaternion::LookRotation(look, Vector3::up)});
  }
  return points;
}

float TrackLayout::MinimumRadius() const {
  float curvature = 0;
  const int m = int(samples_.size());
  const float step = m ? length_ / float(m) : 1;
  const int window = std::max(1, int(3.0f / step));  // over about 6 m
  for (int k = 0; k < m; ++k) {
    float sum = 0;
    // Signed values are summed, so small wiggles left and right cancel instead of passing for a
    // tight bend.
    for (int w = -window; w <= window; ++w) sum += samples_[size_t((k + w + m) % m)].curvature;
    curvature = std::max(curvature, std::abs(sum / float(2 * window + 1)));
  }
  // A lap without samples or curvature gives infinity.
  return curvature > 0 ? 1.0f / curvature : engine::Mathf::Infinity;
}

float TrackLayout::MaximumGrade() const {
  float grade = 0;
  const int m = int(samples_.size());
  if (m == 0) return 0;
  const float step = length_ / float(m);
  const int window = std::max(1, int(10.0f / step));
  for (int k = 0; k < m; ++k) {
    const Vector3& a = samples_[size_t(k)].position;
    const Vector3& b = samples_[size_t((k + window) % m)].position;
    // Climb or fall per metre along the road, over about 10 m so that single-sample bumps even
    // out; 0.1 means 1 m in 10.
    grade = std::max(grade, std::abs(b.y - a.y) / (step * float(window)));
  }
  return grade;
}

bool TrackLayout::CrossesItself() const {
  const int m = int(samples_.size());
  for (int i = 0; i < m; ++i)
    for (int j = i + 2; j < m; ++j) {
      // The first and last segments share sample 0, as neighbours do; j starts at i + 2 for the
      // same reason.
      if (i == 0 && j == m - 1) continue;  // the closing neighbours
      if (SegmentsCross(samples_[size_t(i)].position, samples_[size_t((i + 1) % m)].position,
                        samples_[size_t(j)].position, samples_[size_t((j + 1) % m)].position))
        return true;
    }
  return false;
}

float TrackLayout::ClosestApproach(float ignoreWithin) const {
  float closest = engine::Mathf::Infinity;
  const int m = int(samples_.size());
  for (int i = 0; i < m; ++i)
    for (int j = i + 1; j < m; ++j) {
      float apart = std::abs(samples_[size_t(j)].distance - samples_[size_t(i)].distance);
      // Takes the shorter way round: on a 1000 m lap, 10 and 990 are 20 m apart.
      apart = std::min(apart, length_ - apart);
      if (apart < ignoreWithin) continue;
      Vector3 d = samples_[size_t(j)].position - samples_[size_t(i)].position;
      // Plan distance, ignoring height. If every pair is within ignoreWithin along the lap, the
      // result stays infinity.
      closest = std::min(closest, std::sqrt(d.x * d.x + d.z * d.z));
    }
  return closest;
}

}  // namespace content
