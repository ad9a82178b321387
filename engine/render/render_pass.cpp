// Drawing one camera: culling by layer and frustum, the callbacks, the
// draws worked out into a plan (opaque front to back, the sky behind them,
// blended back to front, particles and 3D text among them), the plan handed
// to GL by one thread or, for the screen's camera, two, and the post effects.
#include "engine/render/render_pass.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/draw_plan.h"
#include "engine/render/drawing_thread.h"
#include "engine/render/font.h"
#include "engine/render/frustum.h"
#include "engine/render/graphics_device.h"
#include "engine/render/image_effect.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_events.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/text_mesh.h"

namespace engine::detail {
namespace {

// Where a post effect's drawing to "the screen" goes: the camera's real
// target and viewport, kept while the last effect of a camera runs, so that
// an effect may draw through textures of its own first.
struct EffectTarget {
  bool active = false;
  RenderTexture* target = nullptr;
  Rect viewport;
  int screenW = 0, screenH = 0;
};
EffectTarget& EffectOutput() {
  static EffectTarget output;
  return output;
}

bool LayerVisible(const Camera& camera, const GameObject& object) {
  return (camera.cullingMask >> unsigned(object.layer())) & 1u;
}

std::uint8_t Byte(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return std::uint8_t(v * 255.0f + 0.5f);
}

// The particles as camera-facing quads, in world space.
StreamedBatch ParticleQuads(ParticleSystem& ps, const FrameUniforms& frame) {
  StreamedBatch batch;
  const Matrix4x4 invView = frame.view.inverse();
  const Vector3 right = invView.MultiplyVector(Vector3(1, 0, 0)).normalized();
  const Vector3 up = invView.MultiplyVector(Vector3(0, 1, 0)).normalized();
  const bool local = ps.main.simulationSpace == ParticleSystemSimulationSpace::Local;
  const Matrix4x4 toWorld = ps.transform()->drawnLocalToWorldMatrix();
  std::vector<GpuVertex>& v = batch.vertices;
  std::vector<std::uint32_t>& idx = batch.indices;
  v.reserve(ps.particles().size() * 4);
  idx.reserve(ps.particles().size() * 6);
  for (const auto& p : ps.particles()) {
    const float life = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    Color c = p.color;
    if (ps.colorOverLifetime.enabled)
      c = c * Color::Lerp(ps.colorOverLifetime.start, ps.colorOverLifetime.end, life);
    float size = p.size;
    if (ps.sizeOverLifetime.enabled)
      size *= ps.sizeOverLifetime.start + (ps.sizeOverLifetime.end - ps.sizeOverLifetime.start) * life;
    const Vector3 centre = local ? toWorld.MultiplyPoint3x4(p.position) : p.position;
    const Vector3 rx = right * (size * 0.5f), uy = up * (size * 0.5f);
    const Vector3 corners[4] = {centre - rx - uy, centre - rx + uy, centre + rx + uy, centre + rx - uy};
    const float uv[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const auto base = std::uint32_t(v.size());
    for (int i = 0; i < 4; ++i)
      v.push_back({corners[i].x, corners[i].y, corners[i].z, 0, 0, -1, uv[i][0], uv[i][1], Byte(c.r),
                   Byte(c.g), Byte(c.b), Byte(c.a)});
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  return batch;
}

// The text's glyph quads in the object's space.
StreamedBatch TextQuads(TextMesh& text) {
  StreamedBatch batch;
  if (text.text.empty()) return batch;
  Font& font = Font::Default();
  constexpr float kLayoutSize = 64.0f;
  const float scale = text.lineHeight() / font.LineHeight(kLayoutSize);
  const auto lines = font.BreakLines(text.text, kLayoutSize, text.bold, 0.0f);
  float blockWidth = 0;
  for (const auto& l : lines) blockWidth = std::max(blockWidth, l.width);
  const float lineStep = font.LineHeight(kLayoutSize) * text.lineSpacing;
  const float blockHeight = lineStep * float(lines.size());
  // Anchor: where the object's origin sits on the text block.
  const float ax = HorizontalFraction(text.anchor) * blockWidth;
  const float ay = VerticalFraction(text.anchor) * blockHeight;
  const float alignFraction = text.alignment == TextAlignment::Left ? 0.0f
                              : text.alignment == TextAlignment::Center ? 0.5f : 1.0f;
  std::vector<Font::Quad> quads;
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto& l = lines[i];
    const float x = (blockWidth - l.width) * alignFraction - ax;
    font.AppendQuads(std::string_view(text.text).substr(l.begin, l.end - l.begin), kLayoutSize, text.bold,
                     x, float(i) * lineStep - ay, quads);
  }
  std::vector<GpuVertex>& v = batch.vertices;
  std::vector<std::uint32_t>& idx = batch.indices;
  const Color c = text.color;
  for (const auto& q : quads) {
    // Layout y runs down; the text faces -Z with +Y up.
    const float x0 = q.x0 * scale, x1 = q.x1 * scale, y0 = -q.y0 * scale, y1 = -q.y1 * scale;
    const auto base = std::uint32_t(v.size());
    v.push_back({x0, y1, 0, 0, 0, -1, q.u0, q.v1, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)});
    v.push_back({x0, y0, 0, 0, 0, -1, q.u0, q.v0, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)});
    v.push_back({x1, y0, 0, 0, 0, -1, q.u1, q.v0, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)});
    v.push_back({x1, y1, 0, 0, 0, -1, q.u1, q.v1, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)});
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  return batch;
}

Material& TextMaterial() {
  static auto m = Material::Create("Text/3D");
  return *m;
}

unsigned ClearMask(const Camera& camera) {
  switch (camera.clearFlags) {
    case CameraClearFlags::Skybox:
    case CameraClearFlags::SolidColor:
      return GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    case CameraClearFlags::Depth:
      return GL_DEPTH_BUFFER_BIT;
    case CameraClearFlags::Nothing:
      break;
  }
  return 0;
}

int depthOfNesting = 0;

}  // namespace

void RenderCameraNow(Camera& camera) {
  GraphicsDevice* device = GraphicsDevice::Current();
  RenderSystem* system = RenderSystem::Current();
  if (!device || !system || !camera.gameObject()) return;
  if (depthOfNesting > 4) return;  // a reflection inside a reflection inside ...
  ++depthOfNesting;
  Camera* outer = Camera::current();
  Camera::SetCurrent(&camera);
  const int screenW = Screen::width(), screenH = Screen::height();

  FrameUniforms frame;
  frame.view = camera.worldToCameraMatrix();
  frame.proj = camera.projectionMatrix();
  frame.cameraPos = camera.transform()->drawnPosition();
  frame.time = Time::time();
  frame.ambient = RenderSettings::ambientLight;
  if (RenderSettings::fog) {
    frame.fogStart = RenderSettings::fogStartDistance;
    frame.fogEnd = RenderSettings::fogEndDistance;
    frame.fogColor = RenderSettings::fogColor;
  }
  if (Light* sun = Light::Sun()) {
    frame.lightDir = -sun->transform()->forward();
    frame.lightColor = sun->color * sun->intensity;
  }

  // Culling first, and the objects' callbacks (which may draw other cameras).
  const Frustum frustum = Frustum::FromMatrix(frame.proj * frame.view);
  std::vector<Renderer*> visible;
  std::vector<Bounds> visibleBounds;
  for (Renderer* r : std::vector<Renderer*>(Renderer::All())) {
    if (!LayerVisible(camera, *r->gameObject())) continue;
    const Bounds b = r->bounds();
    if (!frustum.Intersects(b)) continue;
    visible.push_back(r);
    visibleBounds.push_back(b);
  }
  std::vector<ParticleSystem*> systems;
  for (ParticleSystem* ps : ParticleSystem::All())
    if (LayerVisible(camera, *ps->gameObject()) && ps->particleCount() > 0) systems.push_back(ps);
  for (Renderer* r : visible) RenderEvents::WillRenderObject(*r->gameObject());
  RenderEvents::PreRender(*camera.gameObject());
  // Callbacks may have destroyed nothing (destruction waits for the frame's
  // end) but may have switched renderers off.
  for (size_t i = visible.size(); i-- > 0;) {
    if (std::find(Renderer::All().begin(), Renderer::All().end(), visible[i]) != Renderer::All().end()) continue;
    visible.erase(visible.begin() + std::ptrdiff_t(i));
    visibleBounds.erase(visibleBounds.begin() + std::ptrdiff_t(i));
  }

  std::vector<ImageEffect*> effects;
  for (ImageEffect* e : camera.GetComponents<ImageEffect>())
    if (e->isActiveAndEnabled()) effects.push_back(e);
  // Overlays alone draw over the finished picture in the camera's target when
  // that is a texture they can read (a camera's own, or the frame the present
  // thread shows); with any other effect, or on the window's own framebuffer
  // (which could only be read by a copy), every effect gets the picture in a
  // texture, as before.
  std::vector<ImageEffect*> overlays;
  const bool pictureInTexture = camera.targetTexture || device->screenTexture();
  if (pictureInTexture && !effects.empty() && std::all_of(effects.begin(), effects.end(), [](ImageEffect* e) { return e->drawsOverPicture(); }))
    overlays.swap(effects);

  const Rect pr = camera.pixelRect();
  std::shared_ptr<RenderTexture> intermediate;
  if (!effects.empty() && pr.width > 0 && pr.height > 0) {
    intermediate = RenderTexture::GetTemporary(int(pr.width), int(pr.height), 24);
    device->BindTarget(intermediate.get(), screenW, screenH);
    glScissor(0, 0, GLsizei(pr.width), GLsizei(pr.height));
    glEnable(GL_SCISSOR_TEST);
  } else {
    device->BindTarget(camera.targetTexture.get(), screenW, screenH);
    glViewport(GLint(pr.x), GLint(pr.y), GLsizei(pr.width), GLsizei(pr.height));
    glScissor(GLint(pr.x), GLint(pr.y), GLsizei(pr.width), GLsizei(pr.height));
    glEnable(GL_SCISSOR_TEST);
  }
  DrawPlan plan;
  plan.frame = frame;
  plan.clearMask = ClearMask(camera);
  plan.clearColor = camera.backgroundColor;
  plan.sky = camera.clearFlags == CameraClearFlags::Skybox;
  plan.skyLast = plan.sky && device->targetHasDepth();
  if (plan.sky) PrepareSky(*device);

  std::vector<DrawItem> items;
  const Vector3 eye = frame.cameraPos;
  const int frameCount = Time::frameCount();
  for (size_t i = 0; i < visible.size(); ++i) {
    Renderer* r = visible[i];
    r->MarkVisible(frameCount);
    // Opaque objects go by their nearest point, so that a large surface
    // under the camera (the ground, a road) is drawn early; blended ones by
    // their centre.
    const float centre = (visibleBounds[i].center - eye).sqrMagnitude();
    const float nearest = visibleBounds[i].SqrDistance(eye);
    const auto item = [&](DrawItem::Kind kind, const Mesh* mesh, int subMesh, Material* m) {
      DrawItem d;
      d.kind = kind;
      d.renderer = r;
      d.bounds = visibleBounds[i];
      d.mesh = mesh;
      d.subMesh = subMesh;
      d.material = m;
      d.queue = m->effectiveRenderQueue();
      d.distance = d.queue >= kQueueFirstBlended ? centre : nearest;
      return d;
    };
    if (dynamic_cast<TextMesh*>(r)) {
      items.push_back(
          item(DrawItem::Text, nullptr, 0, r->sharedMaterial() ? r->sharedMaterial().get() : &TextMaterial()));
      continue;
    }
    const MeshFilter* filter = r->GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh) continue;
    const Mesh* mesh = filter->sharedMesh.get();
    const int parts = std::max(1, mesh->subMeshCount());
    for (int s = 0; s < parts && s < int(r->sharedMaterials.size()); ++s)
      if (Material* m = r->sharedMaterials[s].get()) items.push_back(item(DrawItem::MeshPart, mesh, s, m));
  }
  for (ParticleSystem* ps : systems) {
    if (!ps->material) continue;
    DrawItem d;
    d.kind = DrawItem::Particles;
    d.particles = ps;
    d.material = ps->material.get();
    d.queue = ps->material->effectiveRenderQueue();
    d.distance = (ps->transform()->position() - eye).sqrMagnitude();
    items.push_back(d);
  }
  // Everything the draws need is worked out, uploaded and compiled here, so
  // that handing them to GL reads the scene and changes nothing.
  for (const DrawRun& run : OrderForDrawing(items)) {
    const DrawItem& item = items[run.first];
    PlannedDraw d;
    d.material = item.material;
    d.needsSkyFirst = item.queue >= kQueueFirstBlended || !item.material->shader() ||
                      !item.material->shader()->desc().depthWrite;
    switch (item.kind) {
      case DrawItem::MeshPart:
        if (!device->PrepareMesh(*item.mesh)) continue;
        d.mesh = item.mesh;
        d.subMesh = item.subMesh;
        d.firstCopy = plan.models.size();
        d.copies = run.count;
        d.instanced = run.count > 1 && item.material->shader() && device->SupportsInstancing(*item.material->shader());
        for (size_t i = run.first; i < run.first + run.count; ++i) {
          plan.models.push_back(items[i].renderer->transform()->drawnLocalToWorldMatrix());
          plan.bounds.push_back(items[i].bounds);
        }
        break;
      case DrawItem::Particles:
        d.kind = PlannedDraw::Stream;
        d.stream = plan.streams.size();
        plan.streams.push_back(ParticleQuads(*item.particles, frame));
        break;
      case DrawItem::Text: {
        auto& text = static_cast<TextMesh&>(*item.renderer);
        d.kind = PlannedDraw::Stream;
        d.stream = plan.streams.size();
        plan.streams.push_back(TextQuads(text));
        d.model = text.transform()->drawnLocalToWorldMatrix();
        d.glyphTexture = Font::Default().NativeHandle();
        item.material->SetMainTexture(nullptr);
        break;
      }
    }
    if (d.kind == PlannedDraw::Stream && plan.streams.back().indices.empty()) {
      plan.streams.pop_back();
      continue;
    }
    device->PrepareMaterial(*item.material, d.instanced);
    plan.draws.push_back(d);
  }

  // The screen's camera may be drawn by two threads, a column each; with
  // post effects the columns meet in the effects' texture, which has the
  // screen's size.
  DrawingThread* helper = nullptr;
  const bool wholeScreen = !camera.targetTexture && pr.x == 0 && pr.y == 0 && int(pr.width) == screenW &&
                           int(pr.height) == screenH;
  if (wholeScreen && depthOfNesting == 1 && (camera.clearFlags == CameraClearFlags::Skybox ||
                                             camera.clearFlags == CameraClearFlags::SolidColor))
    helper = system->drawingThread();
  if (!helper) {
    DrawPlanned(*device, plan, frustum);
  } else {
    const int split = system->NextSplitColumn(screenW);
    const float cut = 2.0f * float(split) / float(screenW) - 1.0f;
    const Matrix4x4 viewProj = frame.proj * frame.view;
    helper->Begin(plan, Frustum::Columns(viewProj, cut, 1), screenW, screenH,
                  Rect(float(split), 0, float(screenW - split), float(screenH)));
    glScissor(0, 0, split, screenH);
    const auto start = std::chrono::steady_clock::now();
    DrawPlanned(*device, plan, Frustum::Columns(viewProj, -1, cut));
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::shared_ptr<RenderTexture> right = helper->Finish();
    // The right column is ready when its thread has handed it over and GL
    // has drawn it; the cut moves until that is about when the left one
    // has been handed over, so that the main thread hardly waits.
    system->BalanceSplit(ms, helper->milliseconds);
    device->drawCalls += helper->drawCalls;
    device->triangles += helper->triangles;
    device->flushes += helper->flushes;
    system->mutableStats().splitCameras++;
    if (right) {
      static auto copy = Material::Create("Hidden/Blit");
      copy->SetMainTexture(right);
      glScissor(split, 0, screenW - split, screenH);
      if (device->BeginDraw(*copy, Matrix4x4::identity, FrameUniforms{})) device->DrawFullscreen();
    }
  }

  if (intermediate) {
    // Each effect draws onward; the last one into the camera's real target.
    std::shared_ptr<RenderTexture> source = intermediate;
    for (size_t i = 0; i < effects.size(); ++i) {
      const bool last = i + 1 == effects.size();
      std::shared_ptr<RenderTexture> dest =
          last ? camera.targetTexture : RenderTexture::GetTemporary(int(pr.width), int(pr.height), 0);
      if (last) {
        device->BindTarget(camera.targetTexture.get(), screenW, screenH);
        glViewport(GLint(pr.x), GLint(pr.y), GLsizei(pr.width), GLsizei(pr.height));
        EffectOutput() = {true, camera.targetTexture.get(), pr, screenW, screenH};
      }
      effects[i]->OnRenderImage(source, dest);
      EffectOutput() = {};
      if (source != intermediate) RenderTexture::ReleaseTemporary(source);
      source = dest;
    }
    RenderTexture::ReleaseTemporary(intermediate);
  }
  if (!overlays.empty() && pr.width > 0 && pr.height > 0) {
    EffectOutput() = {true, camera.targetTexture.get(), pr, screenW, screenH};
    for (ImageEffect* e : overlays) {
      device->BindTarget(camera.targetTexture.get(), screenW, screenH);
      glViewport(GLint(pr.x), GLint(pr.y), GLsizei(pr.width), GLsizei(pr.height));
      e->OnRenderOverlay();
    }
    EffectOutput() = {};
    device->BindTarget(camera.targetTexture.get(), screenW, screenH);
  }
  glDisable(GL_SCISSOR_TEST);
  // GL starts on this camera's last part while the next one is handed over.
  device->Flush();
  RenderEvents::PostRender(*camera.gameObject());

  system->mutableStats().cameras++;
  Camera::SetCurrent(outer);
  --depthOfNesting;
}

}  // namespace engine::detail

namespace engine {

void Graphics::Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& destination,
                    Material* material) {
  detail::GraphicsDevice* device = detail::GraphicsDevice::Current();
  if (!device) return;
  static auto copy = Material::Create("Hidden/Blit");
  Material* m = material ? material : copy.get();
  m->SetMainTexture(source);
  if (destination) {
    device->BindTarget(destination.get(), Screen::width(), Screen::height());
  } else if (const detail::EffectTarget& out = detail::EffectOutput(); out.active) {
    device->BindTarget(out.target, out.screenW, out.screenH);
    glViewport(GLint(out.viewport.x), GLint(out.viewport.y), GLsizei(out.viewport.width),
               GLsizei(out.viewport.height));
  }
  glDisable(GL_SCISSOR_TEST);
  if (device->BeginDraw(*m, Matrix4x4::identity, detail::FrameUniforms{})) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    device->DrawFullscreen();
  }
}

std::shared_ptr<Texture> Graphics::PictureTexture() {
  detail::GraphicsDevice* device = detail::GraphicsDevice::Current();
  const detail::EffectTarget& out = detail::EffectOutput();
  if (!device || !out.active) return nullptr;
  RenderTexture* picture = out.target ? out.target : device->screenTexture();
  // Not owned: the camera or the present thread keeps it for the frame.
  return picture ? std::shared_ptr<Texture>(std::shared_ptr<Texture>(), picture) : nullptr;
}

bool Graphics::GrabPicture(const std::shared_ptr<RenderTexture>& into) {
  detail::GraphicsDevice* device = detail::GraphicsDevice::Current();
  const detail::EffectTarget& out = detail::EffectOutput();
  if (!device || !out.active || !into || !into->Framebuffer()) return false;
  const GLuint from = out.target ? out.target->Framebuffer() : device->screenFramebuffer();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, into->Framebuffer());
  glDisable(GL_SCISSOR_TEST);
  const Rect& v = out.viewport;
  glBlitFramebuffer(GLint(v.x), GLint(v.y), GLint(v.x + v.width), GLint(v.y + v.height), 0, 0, into->width(),
                    into->height(), GL_COLOR_BUFFER_BIT, GL_LINEAR);
  // Back to the camera's target, as the overlay found it.
  device->BindTarget(out.target, out.screenW, out.screenH);
  glViewport(GLint(v.x), GLint(v.y), GLsizei(v.width), GLsizei(v.height));
  return true;
}

}  // namespace engine
