// Route sampling and look-ups for the waypoint circuit.
#include "packages/waypoint/waypoint_circuit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/mathf.h"
#include "engine/core/transform.h"

namespace waypoint {

using engine::Vector3;

namespace {

// Centripetal Catmull-Rom between p1 and p2 at t in 0..1: no loops or cusps
// where nodes bunch up.
Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                   float t) {
  // Knots are spaced by the square root of the distance: gaps of 4, 9 and 16 m give t1 = 2, t2 =
  // 5, t3 = 9. The small floor keeps coinciding nodes from giving equal knots and a division by
  // zero below.
  auto knot = [](const Vector3& a, const Vector3& b, float k) {
    return k + std::max(std::sqrt(Vector3::Distance(a, b)), 1e-4f);
  };
  const float t0 = 0.0f, t1 = knot(p0, p1, t0), t2 = knot(p1, p2, t1), t3 = knot(p2, p3, t2);
  // Maps t onto the middle span, so t = 0 yields p1 and t = 1 yields p2.
  const float u = t1 + (t2 - t1) * t;
  const Vector3 a1 = p0 * ((t1 - u) / (t1 - t0)) + p1 * ((u - t0) / (t1 - t0));
  const Vector3 a2 = p1 * ((t2 - u) / (t2 - t1)) + p2 * ((u - t1) / (t2 - t1));
  const Vector3 a3 = p2 * ((t3 - u) / (t3 - t2)) + p3 * ((u - t2) / (t3 - t2));
  const Vector3 b1 = a1 * ((t2 - u) / (t2 - t0)) + a2 * ((u - t0) / (t2 - t0));
  const Vector3 b2 = a2 * ((t3 - u) / (t3 - t1)) + a3 * ((u - t1) / (t3 - t1));
  return b1 * ((t2 - u) / (t2 - t1)) + b2 * ((u - t1) / (t2 - t1));
}

}  // namespace

void WaypointCircuit::CachePositionsAndDistances() {
  std::vector<Vector3> nodes;
  for (const auto& w : waypoints)
    if (w) nodes.push_back(w->position());
  // Counts empty entries too, because EnsureMeasured compares it with the size of the whole list.
  measuredNodes_ = waypoints.size();
  points_.clear();
  distances_.clear();
  nodeDistances_.clear();
  length_ = 0.0f;
  const size_t n = nodes.size();
  if (n == 0) return;
  // Two nodes or fewer give straight legs, and a samplesPerLeg below 1 counts as 1.
  const int samples = smoothRoute && n > 2 ? std::max(samplesPerLeg, 1) : 1;
  smoothed_ = samples > 1;
  for (size_t i = 0; i < n; ++i) {
    // Neighbours wrap around the loop: with 4 nodes, i = 0 uses nodes 3, 0, 1 and 2. Adding n
    // first keeps the unsigned index from dropping below zero.
    const Vector3& p0 = nodes[(i + n - 1) % n];
    const Vector3& p1 = nodes[i];
    const Vector3& p2 = nodes[(i + 1) % n];
    const Vector3& p3 = nodes[(i + 2) % n];
    // Stops short of the leg's end, which is the next leg's first sample; 4 nodes at 12 samples
    // give 48 points without duplicates.
    for (int s = 0; s < samples; ++s)
      points_.push_back(samples == 1 ? p1 : CatmullRom(p0, p1, p2, p3, float(s) / float(samples)));
  }
  float d = 0.0f;
  for (size_t i = 0; i < points_.size(); ++i) {
    if (i % size_t(samples) == 0) nodeDistances_.push_back(d);
    distances_.push_back(d);
    // The last pass adds the closing stretch back to point 0, so d ends as the full loop.
    d += Vector3::Distance(points_[i], points_[(i + 1) % points_.size()]);
  }
  length_ = n > 1 ? d : 0.0f;
}

void WaypointCircuit::EnsureMeasured() {
  // A node moved or swapped while the count stays the same goes unnoticed here. If all entries are
  // empty, each call measures again.
  if (waypoints.size() != measuredNodes_ || (points_.empty() && !waypoints.empty()))
    CachePositionsAndDistances();
}

float WaypointCircuit::length() {
  EnsureMeasured();
  return length_;
}

const std::vector<float>& WaypointCircuit::nodeDistances() {
  EnsureMeasured();
  return nodeDistances_;
}

RoutePoint WaypointCircuit::GetRoutePoint(float distance) {
  EnsureMeasured();
  RoutePoint rp;
  if (points_.empty()) return rp;
  // One node, or nodes all in one place, gives no leg to follow, so the direction stays at its
  // default.
  if (length_ <= 0.0f) {
    rp.position = points_.front();
    return rp;
  }
  // On a 100 m loop, 250 becomes 50 and -10 becomes 90.
  const float d = engine::Mathf::Repeat(distance, length_);
  // The sample leg holding d.
  const auto it = std::upper_bound(distances_.begin(), distances_.end(), d);
  // upper_bound finds the first sample past d, so the leg starts one earlier: with samples at 0,
  // 10 and 25, d = 12 gives i = 1.
  const size_t i = size_t(std::max<long>(0, long(it - distances_.begin()) - 1));
  const size_t j = (i + 1) % points_.size();
  const float legStart = distances_[i];
  // The closing leg ends at sample 0, whose stored distance is 0, so the full length stands in.
  const float legEnd = j == 0 ? length_ : distances_[j];
  const float t = legEnd > legStart ? (d - legStart) / (legEnd - legStart) : 0.0f;
  rp.position = Vector3::LerpUnclamped(points_[i], points_[j], t);
  // Direction: along the leg; on the smoothed route blended with the
  // neighbouring legs so it turns without steps.
  const Vector3 leg = (points_[j] - points_[i]).normalized();
  if (!smoothed_) {
    rp.direction = leg;
    return rp;
  }
  const Vector3 next = (points_[(j + 1) % points_.size()] - points_[j]).normalized();
  const Vector3 prev = (points_[i] - points_[(i + points_.size() - 1) % points_.size()]).normalized();
  // At t = 0 this is midway between prev and leg, at 0.5 it is leg itself, and near 1 it is midway
  // to next, so adjoining legs agree at their shared sample.
  const Vector3 blended = t < 0.5f ? Vector3::Lerp(prev, leg, t + 0.5f) : Vector3::Lerp(leg, next, t - 0.5f);
  // Opposite directions can cancel to zero, which has no heading; the leg's own direction is used
  // then.
  rp.direction = blended.normalized() == Vector3::zero ? leg : blended.normalized();
  return rp;
}

// Compares squared distances, which order the same without a root. Ties go to the earlier sample,
// and an empty route gives 0.
float WaypointCircuit::GetNearestDistance(const Vector3& position) {
  EnsureMeasured();
  float best = 0.0f, bestSq = 1e30f;
  for (size_t i = 0; i < points_.size(); ++i) {
    const float sq = (points_[i] - position).sqrMagnitude();
    if (sq < bestSq) {
      bestSq = sq;
      best = distances_[i];
    }
  }
  return best;
}

}  // namespace waypoint
