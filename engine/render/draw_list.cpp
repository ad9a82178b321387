// Ordering a camera's draws and gathering copies into runs.
#include "engine/render/draw_list.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_cells.h"
#include "engine/render/shader.h"

namespace engine::detail {
namespace {

// Copies gather when they draw the same triangles the same way; meshes
// drawn by parts (culled cell by cell) and dynamic ones draw alone.
bool Gathers(const DrawItem& item) {
  if (item.kind != DrawItem::MeshPart || !item.mesh || item.mesh->isDynamic()) return false;
  return int(item.mesh->GetTriangles(item.subMesh).size() / 3) < kCellMinTriangles;
}

bool SameRun(const DrawItem& a, const DrawItem& b) {
  return Gathers(a) && Gathers(b) && a.queue == b.queue && a.mesh == b.mesh && a.subMesh == b.subMesh &&
         a.material == b.material;
}

}  // namespace

std::vector<DrawRun> OrderForDrawing(std::vector<DrawItem>& items) {
  // Each opaque item is ranked by the nearest copy of its group, so a
  // group draws together where its nearest member would.
  using Key = std::tuple<int, const Mesh*, int, const Material*>;
  std::map<Key, float> groupDistance;
  for (const DrawItem& item : items) {
    if (item.queue >= kQueueFirstBlended || !Gathers(item)) continue;
    const Key key{item.queue, item.mesh, item.subMesh, item.material};
    auto [it, added] = groupDistance.try_emplace(key, item.distance);
    if (!added) it->second = std::min(it->second, item.distance);
  }
  struct Ranked {
    DrawItem item;
    float rank;
  };
  std::vector<Ranked> ranked;
  ranked.reserve(items.size());
  for (const DrawItem& item : items) {
    float rank = item.distance;
    if (item.queue < kQueueFirstBlended && Gathers(item))
      rank = groupDistance[Key{item.queue, item.mesh, item.subMesh, item.material}];
    ranked.push_back({item, rank});
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
    if (a.item.queue != b.item.queue) return a.item.queue < b.item.queue;
    if (a.item.queue >= kQueueFirstBlended) return a.item.distance > b.item.distance;
    if (a.rank != b.rank) return a.rank < b.rank;
    // Groups equally near stay apart, each whole.
    if (a.item.material != b.item.material) return a.item.material < b.item.material;
    if (a.item.mesh != b.item.mesh) return a.item.mesh < b.item.mesh;
    if (a.item.subMesh != b.item.subMesh) return a.item.subMesh < b.item.subMesh;
    return a.item.distance < b.item.distance;
  });
  for (size_t i = 0; i < items.size(); ++i) items[i] = ranked[i].item;

  std::vector<DrawRun> runs;
  for (size_t i = 0; i < items.size(); ++i) {
    if (!runs.empty() && SameRun(items[runs.back().first], items[i])) {
      ++runs.back().count;
      continue;
    }
    runs.push_back({i, 1});
  }
  return runs;
}

}  // namespace engine::detail
