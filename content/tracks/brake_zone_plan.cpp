// The lap's speed profile and the brake zones that make a driver follow it.
#include "content/tracks/brake_zone_plan.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/mathf.h"

namespace content {
namespace {

constexpr float kGravity = 9.81f;
constexpr float kMaxPieceTurn = 25.0f * engine::Mathf::Deg2Rad;
constexpr float kMaxPieceSpread = 1.2f;  // fastest over slowest target within a piece

}  // namespace

SpeedProfile PlanSpeeds(const TrackLayout& layout, const BrakeZoneSettings& settings) {
  const auto& samples = layout.samples();
  const int m = int(samples.size());
  SpeedProfile profile;
  if (m < 8) return profile;
  const float step = layout.length() / float(m);
  const float vmax = settings.topSpeed;
  // What grip allows, from the tightest curvature within 8 m.
  const int window = std::max(1, int(8.0f / step));
  std::vector<float> allowed(static_cast<size_t>(m));
  for (int k = 0; k < m; ++k) {
    float curvature = 0;
    for (int w = -window; w <= window; ++w)
      curvature = std::max(curvature, std::abs(samples[size_t((k + w + m) % m)].curvature));
    allowed[size_t(k)] =
        curvature > 1e-5f ? std::min(vmax, std::sqrt(settings.lateralGrip * kGravity / curvature)) : vmax;
  }
  // Pulling away out of the bends (twice round, so the lap's start is a flying one)...
  std::vector<float> forward(allowed), backward(allowed);
  float v = 0;
  for (int lap = 0; lap < 2; ++lap)
    for (int k = 0; k < m; ++k) {
      const float a = settings.acceleration * std::max(0.1f, 1.0f - v / vmax);
      v = std::min(allowed[size_t(k)], std::sqrt(v * v + 2 * a * step));
      forward[size_t(k)] = v;
    }
  // ... and braking into them.
  v = vmax;
  for (int lap = 0; lap < 2; ++lap)
    for (int k = m - 1; k >= 0; --k) {
      v = std::min(allowed[size_t(k)], std::sqrt(v * v + 2 * settings.braking * step));
      backward[size_t(k)] = v;
    }
  profile.speed.resize(size_t(m));
  for (int k = 0; k < m; ++k) profile.speed[size_t(k)] = std::min(forward[size_t(k)], backward[size_t(k)]);
  profile.grip = std::move(allowed);
  profile.braking = std::move(backward);
  return profile;
}

std::vector<BrakeZonePiece> PlanBrakeZones(const TrackLayout& layout, const BrakeZoneSettings& settings) {
  std::vector<BrakeZonePiece> pieces;
  const SpeedProfile profile = PlanSpeeds(layout, settings);
  const auto& samples = layout.samples();
  const int m = int(profile.speed.size());
  if (m == 0) return pieces;
  const float step = layout.length() / float(m);
  const float none = std::numeric_limits<float>::infinity();

  // The top speed a driver must keep at each sample so that, with its caution
  // on top, it keeps within braking and grip; none where its own top speed
  // will do. The caution is reckoned at the speed it will be doing there.
  std::vector<float> target(static_cast<size_t>(m), none);
  for (int k = 0; k < m; ++k) {
    const TrackSample& s = samples[size_t(k)];
    const float v = profile.speed[size_t(k)];
    const TrackSample ahead =
        layout.SampleAt(s.distance + settings.markerAhead + settings.markerAheadPerSpeed * v);
    const float angle = engine::Vector3::Angle(ahead.forward, s.forward);
    const float spin = settings.cautionAmount * v * std::abs(s.curvature);
    const float caution = engine::Mathf::Clamp01(std::max(angle, spin) / settings.cautionAngle);
    const float t =
        profile.braking[size_t(k)] * settings.speedShare / (1.0f - (1.0f - settings.cautionSpeed) * caution);
    if (profile.braking[size_t(k)] < 0.98f * settings.topSpeed && t < settings.topSpeed) target[size_t(k)] = t;
  }

  // Pieces of consecutive held samples, starting from one that is free.
  int begin = 0;
  while (begin < m && target[size_t(begin)] != none) ++begin;
  if (begin == m) {  // held all round: one piece per stretch anyway
    begin = 0;
  }
  auto at = [&](int k) { return target[size_t(((k % m) + m) % m)]; };
  int k = begin;
  while (k < begin + m) {
    if (at(k) == none) {
      ++k;
      continue;
    }
    const int first = k;
    float slowest = at(k), fastest = at(k), turned = 0;
    ++k;
    while (k < begin + m && at(k) != none) {
      const float t = at(k);
      const float spread = std::max(fastest, t) / std::min(slowest, t);
      turned += std::abs(samples[size_t(k % m)].curvature) * step;
      if (float(k - first) * step >= settings.maxPieceLength || turned > kMaxPieceTurn ||
          spread > kMaxPieceSpread)
        break;
      slowest = std::min(slowest, t);
      fastest = std::max(fastest, t);
      ++k;
    }
    pieces.push_back({float(first) * step, float(k) * step, slowest});
  }
  return pieces;
}

}  // namespace content
