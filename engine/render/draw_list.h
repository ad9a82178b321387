// Inside the render folder only: what a camera draws, in the order it draws
// it. Opaque queues go nearest first, so that the depth test turns hidden
// fragments away before they are shaded, with copies of one mesh in one
// material gathered into runs that draw together as instances; blended
// queues go farthest first.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/render/bounds.h"

namespace engine {
class Material;
class Mesh;
class ParticleSystem;
class Renderer;
}  // namespace engine

namespace engine::detail {

struct DrawItem {
  enum Kind { MeshPart, Particles, Text } kind = MeshPart;
  Renderer* renderer = nullptr;
  // The renderer's bounds (world space).
  Bounds bounds;
  ParticleSystem* particles = nullptr;
  // MeshPart: the mesh and which of its sub-meshes.
  const Mesh* mesh = nullptr;
  int subMesh = 0;
  Material* material = nullptr;
  int queue = 0;
  // Squared distance from the camera: to the nearest point of the bounds
  // for opaque queues (a ground under the camera counts as near), to the
  // centre for blended ones.
  float distance = 0;
};

// Items [first, first + count) of the ordered list: one item, or several
// copies of one mesh part in one material that may draw as instances.
struct DrawRun {
  size_t first = 0;
  size_t count = 1;
};

// Sorts `items` into drawing order: by queue; in opaque queues (below
// kQueueFirstBlended) the copies of a mesh part in a material are gathered
// behind the nearest of them, groups nearest first, each nearest first;
// in blended queues farthest first, keeping equal ones in their order.
// Returns the runs covering the list in order. Only small, static meshes
// (drawn whole) gather into runs of more than one.
std::vector<DrawRun> OrderForDrawing(std::vector<DrawItem>& items);

}  // namespace engine::detail
