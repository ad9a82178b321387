// Drawing one camera: culling by layer and frustum, the callbacks, the
// opaque pass front to back, the sky behind it, the transparent pass back to
// front (particles and 3D text among it), and the post effects.
#include "engine/render/render_pass.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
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

bool LayerVisible(const Camera& camera, const GameObject& object) {
  return (camera.cullingMask >> unsigned(object.layer())) & 1u;
}

std::uint8_t Byte(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return std::uint8_t(v * 255.0f + 0.5f);
}

void DrawParticles(GraphicsDevice& device, ParticleSystem& ps, Material& material,
                   const FrameUniforms& frame) {
  if (ps.particleCount() == 0) return;
  const Matrix4x4 invView = frame.view.inverse();
  const Vector3 right = invView.MultiplyVector(Vector3(1, 0, 0)).normalized();
  const Vector3 up = invView.MultiplyVector(Vector3(0, 1, 0)).normalized();
  const bool local = ps.main.simulationSpace == ParticleSystemSimulationSpace::Local;
  const Matrix4x4 toWorld = ps.transform()->localToWorldMatrix();
  std::vector<GpuVertex> v;
  std::vector<std::uint32_t> idx;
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
  if (device.BeginDraw(material, Matrix4x4::identity, frame)) device.DrawStream(v, idx);
}

void DrawText(GraphicsDevice& device, TextMesh& text, Material& material, const FrameUniforms& frame) {
  if (text.text.empty()) return;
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
  std::vector<GpuVertex> v;
  std::vector<std::uint32_t> idx;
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
  material.SetMainTexture(nullptr);
  if (device.BeginDraw(material, text.transform()->localToWorldMatrix(), frame)) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, font.NativeHandle());
    device.DrawStream(v, idx);
  }
}

Material& TextMaterial() {
  static auto m = Material::Create("Text/3D");
  return *m;
}

void Clear(const Camera& camera) {
  GLbitfield mask = 0;
  switch (camera.clearFlags) {
    case CameraClearFlags::Skybox:
    case CameraClearFlags::SolidColor: {
      const Color c = camera.backgroundColor;
      glClearColor(c.r, c.g, c.b, 1.0f);
      mask = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
      break;
    }
    case CameraClearFlags::Depth:
      mask = GL_DEPTH_BUFFER_BIT;
      break;
    case CameraClearFlags::Nothing:
      break;
  }
  if (mask) {
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClear(mask);
  }
}

// The sky lies on the far plane and is depth tested: drawn after the opaque
// objects it colours only what they left uncovered.
void DrawSky(GraphicsDevice& device, const FrameUniforms& frame) {
  static auto sky = Material::Create("Hidden/Sky");
  sky->SetColor("_SkyColor", RenderSettings::skyColor);
  sky->SetColor("_HorizonColor", RenderSettings::horizonColor);
  sky->SetColor("_GroundColor", RenderSettings::groundColor);
  if (Program* p = device.BeginDraw(*sky, Matrix4x4::identity, frame)) {
    const Matrix4x4 inv = (frame.proj * frame.view).inverse();
    if (const auto* u = p->Find("u_invViewProj")) glUniformMatrix4fv(u->location, 1, GL_FALSE, inv.data());
    device.DrawFullscreen();
  }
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
  frame.cameraPos = camera.transform()->position();
  frame.time = Time::time();
  frame.ambient = RenderSettings::ambientLight;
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

  const Rect pr = camera.pixelRect();
  std::shared_ptr<RenderTexture> intermediate;
  if (!effects.empty() && pr.width > 0 && pr.height > 0) {
    intermediate = RenderTexture::GetTemporary(int(pr.width), int(pr.height), 24);
    device->BindTarget(intermediate.get(), screenW, screenH);
    glDisable(GL_SCISSOR_TEST);
  } else {
    device->BindTarget(camera.targetTexture.get(), screenW, screenH);
    glViewport(GLint(pr.x), GLint(pr.y), GLsizei(pr.width), GLsizei(pr.height));
    glScissor(GLint(pr.x), GLint(pr.y), GLsizei(pr.width), GLsizei(pr.height));
    glEnable(GL_SCISSOR_TEST);
  }
  Clear(camera);
  // Without depth to test against, the sky goes first and the scene over it.
  const bool sky = camera.clearFlags == CameraClearFlags::Skybox;
  const bool skyLast = sky && device->targetHasDepth();
  if (sky && !skyLast) DrawSky(*device, frame);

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
  const std::vector<DrawRun> runs = OrderForDrawing(items);

  // The sky goes in once GL has been handed the first part of the opaque
  // pass (the nearest and largest surfaces, the ground among them, which
  // hide most of what it would cover): early enough that a software
  // rasteriser draws it while the rest of the scene is handed over. It must
  // come before anything that leaves no depth to hide behind (the blended
  // queues, marks on the ground), which it would paint over.
  bool skyDrawn = !skyLast;
  const int flushesBefore = device->flushes;
  std::vector<Matrix4x4> models;
  for (const DrawRun& run : runs) {
    const DrawItem& item = items[run.first];
    if (!skyDrawn && (device->flushes > flushesBefore || item.queue >= kQueueFirstBlended ||
                      !item.material->shader() || !item.material->shader()->desc().depthWrite)) {
      DrawSky(*device, frame);
      skyDrawn = true;
    }
    switch (item.kind) {
      case DrawItem::MeshPart: {
        const Mesh& mesh = *item.mesh;
        if (!device->PrepareMesh(mesh)) break;
        if (run.count > 1 && item.material->shader() && device->SupportsInstancing(*item.material->shader())) {
          models.clear();
          for (size_t i = run.first; i < run.first + run.count; ++i)
            models.push_back(items[i].renderer->transform()->localToWorldMatrix());
          if (device->BeginDraw(*item.material, Matrix4x4::identity, frame, true))
            device->DrawMeshInstances(mesh, item.subMesh, models);
          break;
        }
        for (size_t i = run.first; i < run.first + run.count; ++i) {
          const Matrix4x4 model = items[i].renderer->transform()->localToWorldMatrix();
          if (device->BeginDraw(*item.material, model, frame)) device->DrawMesh(mesh, item.subMesh, &frustum, model);
        }
        break;
      }
      case DrawItem::Particles:
        DrawParticles(*device, *item.particles, *item.material, frame);
        break;
      case DrawItem::Text:
        DrawText(*device, static_cast<TextMesh&>(*item.renderer), *item.material, frame);
        break;
    }
  }

  if (!skyDrawn) DrawSky(*device, frame);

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
      }
      effects[i]->OnRenderImage(source, dest);
      if (source != intermediate) RenderTexture::ReleaseTemporary(source);
      source = dest;
    }
    RenderTexture::ReleaseTemporary(intermediate);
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
  }
  glDisable(GL_SCISSOR_TEST);
  if (device->BeginDraw(*m, Matrix4x4::identity, detail::FrameUniforms{})) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    device->DrawFullscreen();
  }
}

}  // namespace engine
