// The planar mirror: before a camera draws the surface, its reflection camera
// draws the mirrored scene into the surface's texture; the surface's materials
// then sample it where each of their pixels lies on the screen.
#include "src/cameras/reflection.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/bounds.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace game {
namespace {

using engine::Camera;
using engine::Matrix4x4;
using engine::Vector3;
using engine::Vector4;

// Reflective surfaces live here; a reflection never draws it.
constexpr int kWaterLayer = 4;
constexpr int kDepthBits = 16;
constexpr char kReflectionSlot[] = "_ReflectionTex";
constexpr char kRectSlot[] = "_ReflectionRect";
// Room around the surface's part of the screen (in screen widths and
// heights), and the narrowest part worth a picture of its own.
constexpr float kRectMargin = 0.02f;
constexpr float kSmallestRect = 1e-3f;

}  // namespace

bool Reflection::s_InsideRendering = false;

Reflection::Reflection(const Reflection& other)
    : Behaviour(other),
      reflectionQuality(other.reflectionQuality),
      m_ClipPlaneOffset(other.m_ClipPlaneOffset),
      minScreenShare(other.minScreenShare),
      halfRateScreenShare(other.halfRateScreenShare),
      refreshEvery(other.refreshEvery),
      m_ReflectLayers(other.m_ReflectLayers),
      m_DisablePixelLights(other.m_DisablePixelLights),
      m_TextureSize(other.m_TextureSize) {}

Reflection::~Reflection() = default;

int Reflection::TextureSizeFor(ReflectionQuality quality) {
  switch (quality) {
    case ReflectionQuality::Low:
      return 256;
    case ReflectionQuality::Medium:
      return 512;
    case ReflectionQuality::High:
      return 1024;
  }
  return 256;
}

Matrix4x4 Reflection::CalculateReflectionMatrix(const Vector4& plane) {
  Matrix4x4 r = Matrix4x4::identity;
  const float n[3] = {plane.x, plane.y, plane.z};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) r(row, column) = (row == column ? 1.0f : 0.0f) - 2.0f * n[row] * n[column];
    r(row, 3) = -2.0f * n[row] * plane.w;
  }
  return r;
}

Vector4 Reflection::CameraSpacePlane(const Camera& camera, const Vector3& position, const Vector3& normal,
                                     float sideSign) const {
  const Vector3 offsetPos = position + normal * m_ClipPlaneOffset;
  const Matrix4x4 m = camera.worldToCameraMatrix();
  const Vector3 p = m.MultiplyPoint3x4(offsetPos);
  const Vector3 n = m.MultiplyVector(normal).normalized() * sideSign;
  return Vector4(n.x, n.y, n.z, -Vector3::Dot(p, n));
}

Vector4 Reflection::ScreenRect(const Camera& camera, const engine::Bounds& bounds) {
  const Matrix4x4 viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
  const Vector3 lo = bounds.min(), hi = bounds.max();
  float x0 = 1, y0 = 1, x1 = -1, y1 = -1;
  for (int i = 0; i < 8; ++i) {
    const Vector3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
    const Vector4 clip = viewProjection * Vector4(corner, 1.0f);
    // A corner beside or behind the eye: the surface may reach anywhere.
    if (clip.w <= 1e-3f) return Vector4(0, 0, 1, 1);
    x0 = std::min(x0, clip.x / clip.w);
    x1 = std::max(x1, clip.x / clip.w);
    y0 = std::min(y0, clip.y / clip.w);
    y1 = std::max(y1, clip.y / clip.w);
  }
  // From -1..1 to 0..1, with room for the ripples to look a little beside it.
  const auto uv = [](float ndc, float grow) { return std::clamp(ndc * 0.5f + 0.5f + grow, 0.0f, 1.0f); };
  Vector4 rect(uv(x0, -kRectMargin), uv(y0, -kRectMargin), uv(x1, kRectMargin), uv(y1, kRectMargin));
  if (rect.z - rect.x < kSmallestRect || rect.w - rect.y < kSmallestRect) return Vector4(0, 0, 1, 1);
  return rect;
}

Matrix4x4 Reflection::SubWindow(const Vector4& rect) {
  // Clip-space x and y of the rectangle's part of the view, stretched to the
  // whole of it: x' = (x - c w) / s, likewise y.
  const float sx = rect.z - rect.x, sy = rect.w - rect.y;
  const float cx = rect.x + rect.z - 1.0f, cy = rect.y + rect.w - 1.0f;
  Matrix4x4 m = Matrix4x4::identity;
  m(0, 0) = 1.0f / sx;
  m(0, 3) = -cx / sx;
  m(1, 1) = 1.0f / sy;
  m(1, 3) = -cy / sy;
  return m;
}

Camera* Reflection::reflectionCameraFor(const Camera& viewer) const {
  const auto it = m_ReflectionCameras.find(viewer.GetInstanceID());
  return it == m_ReflectionCameras.end() ? nullptr : it->second.get();
}

void Reflection::OnWillRenderObject() {
  auto* surface = GetComponent<engine::Renderer>();
  if (!isActiveAndEnabled() || !surface || !surface->isActiveAndEnabled() || !surface->sharedMaterial()) return;
  Camera* current = Camera::current();
  if (!current || s_InsideRendering) return;
  if (m_ReflectionTexture) {
    if (refreshEvery > 1 && engine::Time::frameCount() % refreshEvery != 0) return;
    if (minScreenShare > 0.0f || halfRateScreenShare > 0.0f) {
      const Vector4 seen = ScreenRect(*current, surface->bounds());
      const float share = (seen.z - seen.x) * (seen.w - seen.y);
      if (share < minScreenShare) return;
      if (share < halfRateScreenShare && engine::Time::frameCount() % 2 != 0) return;
    }
  }
  s_InsideRendering = true;

  Camera* reflectionCamera = CreateMirrorObjects(*current);

  // The surface's plane, lowered a little so the clip plane (raised by the
  // same amount) sits exactly on it.
  const Vector3 pos = transform()->position();
  const Vector3 normal = transform()->up();
  const Vector4 reflectionPlane(normal.x, normal.y, normal.z, -Vector3::Dot(normal, pos) - m_ClipPlaneOffset);

  const int oldPixelLightCount = engine::QualitySettings::pixelLightCount;
  if (m_DisablePixelLights) engine::QualitySettings::pixelLightCount = 0;

  UpdateCameraModes(*current, *reflectionCamera);

  // Seen through the mirror: the viewer's eye space of the mirrored world.
  const Matrix4x4 reflectionMatrix = CalculateReflectionMatrix(reflectionPlane);
  const Vector3 eye = current->transform()->drawnPosition();
  reflectionCamera->SetWorldToCameraMatrix(current->worldToCameraMatrix() * reflectionMatrix);

  // Nothing under the surface: the near plane becomes the surface itself.
  // Only the part of the screen the surface covers is drawn, into the whole
  // texture: what could only show elsewhere is left out, and the pixels go
  // where they are seen.
  const Vector4 clipPlane = CameraSpacePlane(*reflectionCamera, pos, normal, 1.0f);
  const Vector4 rect = ScreenRect(*current, surface->bounds());
  reflectionCamera->SetProjectionMatrix(SubWindow(rect) * current->CalculateObliqueMatrix(clipPlane));

  reflectionCamera->cullingMask = m_ReflectLayers & ~(1u << unsigned(kWaterLayer));
  reflectionCamera->targetTexture = m_ReflectionTexture;

  // The mirror turns every triangle's winding round.
  engine::GL::invertCulling = true;
  engine::Transform* rt = reflectionCamera->transform();
  rt->SetPosition(reflectionMatrix.MultiplyPoint3x4(eye));
  const Vector3 euler = current->transform()->eulerAngles();
  rt->SetEulerAngles(Vector3(0, euler.y, euler.z));
  reflectionCamera->Render();
  rt->SetPosition(eye);
  engine::GL::invertCulling = false;

  for (const auto& material : surface->sharedMaterials)
    if (material && material->HasProperty(kReflectionSlot)) {
      material->SetTexture(kReflectionSlot, m_ReflectionTexture);
      material->SetVector(kRectSlot, rect);
    }

  if (m_DisablePixelLights) engine::QualitySettings::pixelLightCount = oldPixelLightCount;
  s_InsideRendering = false;
}

Camera* Reflection::CreateMirrorObjects(Camera& current) {
  m_TextureSize = TextureSizeFor(reflectionQuality);
  if (!m_ReflectionTexture || m_OldReflectionTextureSize != m_TextureSize) {
    m_ReflectionTexture = std::make_shared<engine::RenderTexture>(m_TextureSize, m_TextureSize, kDepthBits);
    m_ReflectionTexture->name = "__MirrorReflection" + std::to_string(GetInstanceID());
    m_ReflectionTexture->isPowerOfTwo = true;
    m_OldReflectionTextureSize = m_TextureSize;
  }

  engine::Ref<Camera>& slot = m_ReflectionCameras[current.GetInstanceID()];
  if (!slot) {
    engine::GameObject* o = engine::GameObject::Create("Mirror Refl Camera id" + std::to_string(GetInstanceID()) +
                                                       " for " + std::to_string(current.GetInstanceID()));
    o->transform()->SetPositionAndRotation(transform()->position(), transform()->rotation());
    auto* camera = o->AddComponent<Camera>();
    // It draws only when asked, never in the frame's own pass.
    camera->SetEnabled(false);
    slot = camera;
  }
  return slot.get();
}

void Reflection::UpdateCameraModes(const Camera& source, Camera& destination) {
  // The sky is the scene's own (RenderSettings), so clearing to it is all a
  // reflection camera needs to show it.
  destination.clearFlags = source.clearFlags;
  destination.backgroundColor = source.backgroundColor;
  destination.farClipPlane = source.farClipPlane;
  destination.nearClipPlane = source.nearClipPlane;
  destination.orthographic = source.orthographic;
  destination.fieldOfView = source.fieldOfView;
  // The viewer's shape squeezed into the square: the surface looks the
  // picture up by where it lies on the viewer's screen.
  destination.SetAspect(source.aspect());
  destination.orthographicSize = source.orthographicSize;
}

void Reflection::OnDisable() { ReleaseAll(); }

void Reflection::OnDestroy() { ReleaseAll(); }

void Reflection::ReleaseAll() {
  m_ReflectionTexture.reset();
  m_OldReflectionTextureSize = 0;
  for (auto& [viewer, camera] : m_ReflectionCameras)
    if (camera) engine::Destroy(camera->gameObject());
  m_ReflectionCameras.clear();
}

}  // namespace game
