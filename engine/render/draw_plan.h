// Inside the render folder only: a camera's draws worked out on the main
// thread (matrices and bounds of every copy, streamed vertices of particles
// and texts, meshes and textures uploaded, programs compiled), in drawing
// order, so that any GL device, on any thread, can hand them to GL for the
// whole view or one column of it without touching the scene.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/matrix4x4.h"
#include "engine/render/bounds.h"
#include "engine/render/frustum.h"
#include "engine/render/graphics_device.h"

namespace engine {
class Material;
class Mesh;
}  // namespace engine

namespace engine::detail {

struct PlannedDraw {
  enum Kind { Mesh, Stream } kind = Mesh;
  const Material* material = nullptr;
  // In a blended queue, or leaving no depth behind: the sky goes before it.
  bool needsSkyFirst = false;
  // Mesh: a sub-mesh drawn for copies [firstCopy, firstCopy + copies) of the
  // plan's models and bounds; as instances when `instanced`.
  const engine::Mesh* mesh = nullptr;
  int subMesh = 0;
  size_t firstCopy = 0;
  size_t copies = 0;
  bool instanced = false;
  // Stream: batch `stream` of the plan with its model matrix; a text also
  // binds its glyph texture.
  size_t stream = 0;
  Matrix4x4 model = Matrix4x4::identity;
  unsigned glyphTexture = 0;
};

struct StreamedBatch {
  std::vector<GpuVertex> vertices;
  std::vector<std::uint32_t> indices;
};

struct DrawPlan {
  FrameUniforms frame;
  // What the camera clears its target with (inside the scissor).
  unsigned clearMask = 0;
  Color clearColor = Color::black;
  // The sky, and whether it comes after the first opaque part (the target
  // keeps depth) rather than first.
  bool sky = false;
  bool skyLast = false;
  std::vector<PlannedDraw> draws;
  std::vector<Matrix4x4> models;
  std::vector<Bounds> bounds;
  std::vector<StreamedBatch> streams;
};

// Sets the sky's colours and compiles what it draws with (main thread,
// before a plan with the sky is drawn).
void PrepareSky(GraphicsDevice& device);

// Clears the bound target (inside the scissor) and draws `plan` with
// `device`: the copies whose bounds meet `view` (world space), the parts of
// big meshes likewise; streamed batches whole. Returns the triangles drawn.
int DrawPlanned(GraphicsDevice& device, const DrawPlan& plan, const Frustum& view);

}  // namespace engine::detail
