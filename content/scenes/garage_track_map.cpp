// Track pictures drawn by stamping soft discs along the sampled centre line
// into a distance buffer, then colouring each pixel by its distance to the road.
#include "content/scenes/garage_track_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "content/tracks/track_definition.h"
#include "content/tracks/track_layout.h"
#include "engine/core/color.h"
#include "engine/render/texture.h"

namespace content {
namespace {

// Widths in pixels of a 256-pixel picture, scaled with the picture.
constexpr float kRoadHalfWidth = 5.0f;
// Added outside the road's half width, so at 256 pixels the drawing reaches 5 + 3 = 8 pixels from
// the centre line, and at 512 it reaches 16.
constexpr float kEdgeWidth = 3.0f;
constexpr float kMarginShare = 0.1f;

const engine::Color32 kRoad{238, 240, 244, 255};
const engine::Color32 kEdge{20, 22, 28, 255};
const engine::Color32 kStart{255, 140, 26, 255};

}  // namespace

// Distances for the whole lap are collected first and coloured afterwards. Each pixel keeps its
// distance to the nearest piece of road, so where the track meets or crosses itself the bands
// merge and no dark edge is drawn across them.
std::shared_ptr<engine::Texture2D> DrawTrackMap(const TrackDefinition& track, int size) {
  size = std::max(size, 16);
  auto picture = std::make_shared<engine::Texture2D>(size, size);
  const TrackLayout layout(track, 4.0f);
  const auto& samples = layout.samples();
  if (samples.size() < 2) return picture;

  float minX = std::numeric_limits<float>::max(), maxX = -minX, minZ = minX, maxZ = -minX;
  for (const TrackSample& s : samples) {
    minX = std::min(minX, s.position.x);
    maxX = std::max(maxX, s.position.x);
    minZ = std::min(minZ, s.position.z);
    maxZ = std::max(maxZ, s.position.z);
  }
  const float scaleOf = float(size) / 256.0f;
  const float margin = float(size) * kMarginShare;
  // The least span of 1 keeps the division below from dividing by zero. Example at 256 pixels: the
  // margin is 25.6, so 204.8 remain; a lap of 400 by 200 gets a scale of 0.512 and offsets of 25.6
  // in x and 76.8 in y.
  const float span = std::max({maxX - minX, maxZ - minZ, 1.0f});
  const float scale = (float(size) - 2.0f * margin) / span;
  // Centred: the shorter side gets the rest of the square as extra margin.
  const float offsetX = (float(size) - (maxX - minX) * scale) * 0.5f;
  const float offsetY = (float(size) - (maxZ - minZ) * scale) * 0.5f;
  auto toPixel = [&](const engine::Vector3& p) {
    return std::pair<float, float>{offsetX + (p.x - minX) * scale, offsetY + (p.z - minZ) * scale};
  };

  const float road = kRoadHalfWidth * scaleOf, outer = road + kEdgeWidth * scaleOf;
  std::vector<float> distance(size_t(size) * size_t(size), std::numeric_limits<float>::max());
  auto stamp = [&](float cx, float cy) {
    // Visits only the square around the disc, one pixel wider than the outline for its soft rim,
    // and clamps it to the picture so that the buffer index stays in range.
    const int x0 = std::max(0, int(std::floor(cx - outer - 1))), x1 = std::min(size - 1, int(std::ceil(cx + outer + 1)));
    const int y0 = std::max(0, int(std::floor(cy - outer - 1))), y1 = std::min(size - 1, int(std::ceil(cy + outer + 1)));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
        float& kept = distance[size_t(y) * size_t(size) + size_t(x)];
        kept = std::min(kept, d);
      }
  };
  // The modulo joins the last sample to the first and closes the lap. Stamps are at most one pixel
  // apart, and a segment leaves out its end point because the next one starts there. At least one
  // step is taken, so coinciding samples do not divide by zero.
  for (size_t i = 0; i < samples.size(); ++i) {
    const auto [ax, ay] = toPixel(samples[i].position);
    const auto [bx, by] = toPixel(samples[(i + 1) % samples.size()].position);
    const int steps = std::max(1, int(std::ceil(std::hypot(bx - ax, by - ay))));
    for (int k = 0; k < steps; ++k) {
      const float t = float(k) / float(steps);
      stamp(ax + (bx - ax) * t, ay + (by - ay) * t);
    }
  }

  std::vector<engine::Color32> pixels(distance.size(), engine::Color32(0, 0, 0, 0));
  for (size_t i = 0; i < distance.size(); ++i) {
    const float d = distance[i];
    if (d >= outer + 1.0f) continue;
    // A pixel's worth of blend at the road's edge and at the outline's rim.
    const float roadShare = std::clamp(road + 0.5f - d, 0.0f, 1.0f);
    // At 256 pixels the road ends at 5 and the outline at 8: d = 5 gives an even mix of road and
    // edge, d = 6 pure edge colour, and d = 8 half opacity.
    const float alpha = std::clamp(outer + 0.5f - d, 0.0f, 1.0f);
    engine::Color32 c;
    c.r = uint8_t(float(kEdge.r) + (float(kRoad.r) - float(kEdge.r)) * roadShare);
    c.g = uint8_t(float(kEdge.g) + (float(kRoad.g) - float(kEdge.g)) * roadShare);
    c.b = uint8_t(float(kEdge.b) + (float(kRoad.b) - float(kEdge.b)) * roadShare);
    c.a = uint8_t(255.0f * alpha);
    pixels[i] = c;
  }

  // The start line: a short bar across the road at the first sample.
  const TrackSample& first = samples.front();
  const auto [sx, sy] = toPixel(first.position);
  const float rx = first.right.x, ry = first.right.z;
  // Half-pixel steps in both directions keep a slanted bar free of holes. It is drawn after the
  // colouring loop, which would otherwise overwrite it, and the bounds check is needed because
  // these points are not clamped.
  for (float t = -outer; t <= outer; t += 0.5f)
    for (float w = -1.5f * scaleOf; w <= 1.5f * scaleOf; w += 0.5f) {
      const int x = int(sx + rx * t + first.forward.x * w), y = int(sy + ry * t + first.forward.z * w);
      if (x >= 0 && y >= 0 && x < size && y < size) pixels[size_t(y) * size_t(size) + size_t(x)] = kStart;
    }

  picture->SetPixels32(pixels);
  picture->Apply();
  return picture;
}

// The limit is 999.5 because metres are rounded: 999.4 gives "999 m", while 999.5 would round to
// "1000 m" and is shown as "1.0 km" instead.
std::string TrackLengthText(float metres) {
  char text[32];
  if (metres < 999.5f)
    std::snprintf(text, sizeof text, "%d m", int(std::lround(metres)));
  else
    std::snprintf(text, sizeof text, "%.1f km", double(metres) / 1000.0);
  return text;
}

}  // namespace content
