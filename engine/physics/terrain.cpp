// Terrain data (heights and alpha map), the Terrain component and its collider.
#include "engine/physics/terrain.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

namespace {
// Height samples and layer weights sit in flat row-by-row arrays, and a world position becomes a
// lookup by subtracting the terrain's transform position and dividing by the data's size. The
// setters check the count before replacing anything, so the stored dimensions match the array
// lengths, which the readers rely on once an index is clamped or rejected. Enabled terrains share
// one list whose front is the active terrain. The collider hands the same shared data on in its
// shape description.
std::vector<Terrain*>& ActiveTerrains() {
  static std::vector<Terrain*> terrains;
  return terrains;
}
}  // namespace

void TerrainData::SetHeights(int resolution, std::vector<float> heights) {
  // Two samples per side is the least that GetInterpolatedHeight can blend between; testing this
  // first also keeps a negative resolution out of the size_t product.
  if (resolution < 2 || heights.size() != size_t(resolution) * size_t(resolution)) {
    Log::Error("Terrain heights need resolution x resolution samples (resolution " +
               std::to_string(resolution) + ", got " + std::to_string(heights.size()) +
               "); the old grid stays");
    return;
  }
  resolution_ = resolution;
  heights_ = std::move(heights);
}

float TerrainData::GetHeight(int x, int z) const {
  x = std::clamp(x, 0, resolution_ - 1);
  z = std::clamp(z, 0, resolution_ - 1);
  return heights_[size_t(z) * size_t(resolution_) + size_t(x)];
}

float TerrainData::GetInterpolatedHeight(float nx, float nz) const {
  const float fx = std::clamp(nx, 0.0f, 1.0f) * float(resolution_ - 1);
  const float fz = std::clamp(nz, 0.0f, 1.0f) * float(resolution_ - 1);
  // Held one short of the last sample so that x0 + 1 exists: with resolution 5 and nx = 1, fx is
  // 4, x0 is 3 and tx is 1, which yields the last sample exactly.
  const int x0 = std::min(int(fx), resolution_ - 2);
  const int z0 = std::min(int(fz), resolution_ - 2);
  const float tx = fx - float(x0), tz = fz - float(z0);
  const float h00 = GetHeight(x0, z0), h10 = GetHeight(x0 + 1, z0);
  const float h01 = GetHeight(x0, z0 + 1), h11 = GetHeight(x0 + 1, z0 + 1);
  const float h0 = h00 + (h10 - h00) * tx;
  const float h1 = h01 + (h11 - h01) * tx;
  return (h0 + (h1 - h0) * tz) * size.y;
}

void TerrainData::SetAlphamaps(int width, int height, int layers, std::vector<float> weights) {
  if (width < 1 || height < 1 || layers < 1 ||
      weights.size() != size_t(width) * size_t(height) * size_t(layers)) {
    Log::Error("Terrain alpha map needs width x height x layers weights; the old map stays");
    return;
  }
  alphaWidth_ = width;
  alphaHeight_ = height;
  alphaLayers_ = layers;
  alphas_ = std::move(weights);
}

float TerrainData::GetAlphamapWeight(int x, int z, int layer) const {
  if (x < 0 || z < 0 || layer < 0 || x >= alphaWidth_ || z >= alphaHeight_ || layer >= alphaLayers_)
    return 0.0f;
  // On a map 4 cells wide with 3 layers, cell (1, 2) layer 1 is at (2 * 4 + 1) * 3 + 1 = 28.
  return alphas_[(size_t(z) * size_t(alphaWidth_) + size_t(x)) * size_t(alphaLayers_) +
                 size_t(layer)];
}

Terrain* Terrain::activeTerrain() {
  auto& list = ActiveTerrains();
  return list.empty() ? nullptr : list.front();
}

void Terrain::OnEnable() { ActiveTerrains().push_back(this); }

// Erasing keeps the order of the others, so the next longest enabled terrain becomes the active
// one.
void Terrain::OnDisable() { std::erase(ActiveTerrains(), this); }

float Terrain::SampleHeight(const Vector3& worldPosition) const {
  const Vector3 origin = transform()->position();
  if (!terrainData) return origin.y;
  const Vector3 local = worldPosition - origin;
  const Vector3& size = terrainData->size;
  const float nx = size.x > 0 ? local.x / size.x : 0.0f;
  const float nz = size.z > 0 ? local.z / size.z : 0.0f;
  return origin.y + terrainData->GetInterpolatedHeight(nx, nz);
}

int Terrain::GetDominantLayer(const Vector3& worldPosition) const {
  if (!terrainData || terrainData->alphamapLayers() == 0) return 0;
  const TerrainData& data = *terrainData;
  const Vector3 local = worldPosition - transform()->position();
  // At 30 m on a 100 m side with 512 cells this gives 153.6, so cell 153; exactly 100 m gives 512,
  // which the clamp brings back to 511.
  const float fx = data.size.x > 0 ? local.x / data.size.x * float(data.alphamapWidth()) : 0.0f;
  const float fz = data.size.z > 0 ? local.z / data.size.z * float(data.alphamapHeight()) : 0.0f;
  // Truncated to a whole cell, kept on the map.
  const int x = std::clamp(int(fx), 0, data.alphamapWidth() - 1);
  const int z = std::clamp(int(fz), 0, data.alphamapHeight() - 1);
  int best = 0;
  float bestWeight = 0.0f;
  for (int layer = 0; layer < data.alphamapLayers(); ++layer) {
    const float w = data.GetAlphamapWeight(x, z, layer);
    if (w > bestWeight) {
      bestWeight = w;
      best = layer;
    }
  }
  return best;
}

detail::ShapeDesc TerrainCollider::Describe() const {
  detail::ShapeDesc d;
  d.kind = detail::ShapeDesc::Kind::Heightfield;
  d.terrain = terrainData;
  // With no data here or on a Terrain beside it, the description keeps a null terrain.
  if (!d.terrain)
    if (const Terrain* t = GetComponent<Terrain>()) d.terrain = t->terrainData;
  return d;
}

}  // namespace engine
