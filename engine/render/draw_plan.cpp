// Handing a planned camera to GL: clear, opaque pass with the sky behind it,
// blended pass. Reads the plan, its materials, meshes and textures, and
// writes only GL state of the device in use.
#include "engine/render/draw_plan.h"

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/light.h"

namespace engine::detail {
namespace {

Material& SkyMaterial() {
  static auto sky = Material::Create("Hidden/Sky");
  return *sky;
}

// The sky lies on the far plane and is depth tested: drawn after the opaque
// objects it colours only what they left uncovered.
void DrawSky(GraphicsDevice& device, const FrameUniforms& frame) {
  if (Program* p = device.BeginDraw(SkyMaterial(), Matrix4x4::identity, frame)) {
    const Matrix4x4 inv = (frame.proj * frame.view).inverse();
    if (const auto* u = p->Find("u_invViewProj")) glUniformMatrix4fv(u->location, 1, GL_FALSE, inv.data());
    device.DrawFullscreen();
  }
}

}  // namespace

void PrepareSky(GraphicsDevice& device) {
  Material& sky = SkyMaterial();
  sky.SetColor("_SkyColor", RenderSettings::skyColor);
  sky.SetColor("_HorizonColor", RenderSettings::horizonColor);
  sky.SetColor("_GroundColor", RenderSettings::groundColor);
  device.PrepareMaterial(sky);
}

int DrawPlanned(GraphicsDevice& device, const DrawPlan& plan, const Frustum& view) {
  const int trianglesBefore = device.triangles;
  if (plan.clearMask) {
    const Color c = plan.clearColor;
    glClearColor(c.r, c.g, c.b, 1.0f);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClear(plan.clearMask);
  }
  // Without depth to test against, the sky goes first and the scene over it.
  if (plan.sky && !plan.skyLast) DrawSky(device, plan.frame);

  // The sky goes in once GL has been handed the first part of the opaque
  // pass (the nearest and largest surfaces, the ground among them, which
  // hide most of what it would cover): early enough that a software
  // rasteriser draws it while the rest of the scene is handed over. It must
  // come before anything that leaves no depth to hide behind (the blended
  // queues, marks on the ground), which it would paint over.
  bool skyDrawn = !plan.sky || !plan.skyLast;
  const int flushesBefore = device.flushes;
  std::vector<Matrix4x4> models;
  for (const PlannedDraw& d : plan.draws) {
    if (!skyDrawn && (device.flushes > flushesBefore || d.needsSkyFirst)) {
      DrawSky(device, plan.frame);
      skyDrawn = true;
    }
    if (d.kind == PlannedDraw::Stream) {
      if (device.BeginDraw(*d.material, d.model, plan.frame)) {
        if (d.glyphTexture) {
          glActiveTexture(GL_TEXTURE0);
          glBindTexture(GL_TEXTURE_2D, d.glyphTexture);
        }
        const StreamedBatch& b = plan.streams[d.stream];
        device.DrawStream(b.vertices, b.indices);
      }
      continue;
    }
    if (d.instanced) {
      models.clear();
      for (size_t i = d.firstCopy; i < d.firstCopy + d.copies; ++i)
        if (view.Intersects(plan.bounds[i])) models.push_back(plan.models[i]);
      if (models.empty()) continue;
      if (device.BeginDraw(*d.material, Matrix4x4::identity, plan.frame, true))
        device.DrawMeshInstances(*d.mesh, d.subMesh, models);
      continue;
    }
    for (size_t i = d.firstCopy; i < d.firstCopy + d.copies; ++i) {
      if (!view.Intersects(plan.bounds[i])) continue;
      if (device.BeginDraw(*d.material, plan.models[i], plan.frame))
        device.DrawMesh(*d.mesh, d.subMesh, &view, plan.models[i]);
    }
  }
  if (!skyDrawn) DrawSky(device, plan.frame);
  return device.triangles - trianglesBefore;
}

}  // namespace engine::detail
