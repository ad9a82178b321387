// Heightfield terrain: the height grid, the texture layers painted over it
// with an alpha map, the Terrain component that places it in the scene and the
// TerrainCollider that makes it solid.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/collider.h"

namespace engine {

// One painted texture layer. `texture` names the texture the layer shows;
// game code identifies surfaces by it.
struct TerrainLayer {
  std::string name;
  std::string texture;
};

// Shared between the Terrain, its collider and copies of them.
class TerrainData {
 public:
  // Size of the terrain in metres: x and z extent, y the height of a sample of 1.
  Vector3 size = Vector3(100.0f, 10.0f, 100.0f);
  std::vector<TerrainLayer> terrainLayers;

  // Samples per side of the height grid (at least 2).
  int heightmapResolution() const { return resolution_; }
  // Replaces the grid: `heights` holds resolution x resolution values in 0..1,
  // row by row along z, each row along x. A wrong count logs an error and
  // keeps the old grid.
  void SetHeights(int resolution, std::vector<float> heights);
  // Sample (x, z) of the grid, 0..1; clamped to the grid.
  float GetHeight(int x, int z) const;
  // Height in metres above the terrain's origin at normalised position (0..1, 0..1),
  // blended between the four surrounding samples.
  float GetInterpolatedHeight(float nx, float nz) const;

  // Alpha map: width x height cells of `layers` weights each, stored cell by
  // cell (row by row along z, each row along x), weights of one cell together.
  // A wrong count logs an error and keeps the old map.
  void SetAlphamaps(int width, int height, int layers, std::vector<float> weights);
  int alphamapWidth() const { return alphaWidth_; }
  int alphamapHeight() const { return alphaHeight_; }
  int alphamapLayers() const { return alphaLayers_; }
  // Weight of `layer` in cell (x, z); 0 outside the map.
  float GetAlphamapWeight(int x, int z, int layer) const;

  const std::vector<float>& heights() const { return heights_; }

 private:
  int resolution_ = 2;
  std::vector<float> heights_ = std::vector<float>(4, 0.0f);
  int alphaWidth_ = 0, alphaHeight_ = 0, alphaLayers_ = 0;
  std::vector<float> alphas_;
};

// The terrain in the scene; its transform's position is the grid's corner
// and x and z grow with the grid. Terrains are not rotated or scaled (the
// size lives in TerrainData).
class Terrain final : public Behaviour {
 public:
  std::shared_ptr<TerrainData> terrainData;

  // The first terrain that became active and is still active, or null.
  static Terrain* activeTerrain();

  // Terrain height in metres (world y) under a world position; the terrain's
  // own height when outside the grid edge, clamped to it.
  float SampleHeight(const Vector3& worldPosition) const;
  // Index of the texture layer that dominates the alpha-map cell under a world
  // position (x and z scaled to the map and truncated to a cell): the largest
  // weight wins, the lowest index on ties, 0 when every weight is 0 or there
  // is no map.
  int GetDominantLayer(const Vector3& worldPosition) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// Makes a terrain solid. Uses its own `terrainData`, or the Terrain's on the
// same object when that is empty.
class TerrainCollider final : public Collider {
 public:
  std::shared_ptr<TerrainData> terrainData;

 private:
  detail::ShapeDesc Describe() const override;
};

}  // namespace engine
