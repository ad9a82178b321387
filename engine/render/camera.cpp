// Camera settings, matrices, conversions and the list of cameras.
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/platform/screen.h"
#include "engine/render/render_pass.h"

namespace engine {
namespace {

// Keeps the list of enabled cameras and turns a camera's settings into a pixel viewport, matrices
// and point conversions. Enabling a camera puts it in one shared list, which disabling or
// destroying takes it out of; the lookups by tag and of all cameras read that list. Matrices are
// worked out afresh on each call from the transform and settings unless an override is set, so
// changed settings show at once. World points pass through the view matrix, then the projection,
// then the pixel viewport, and the screen conversions run that path backwards.
std::vector<Camera*>& Registry() {
  static std::vector<Camera*> cameras;
  return cameras;
}

Camera* currentCamera = nullptr;

float Sign(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

}  // namespace

bool GL::invertCulling = false;

// Copies settings, overrides and the shared target texture, but puts nothing in the list: a copy
// enters it through its own OnEnable. A new field must be added here and, if it is a setting, in
// CopyFrom.
Camera::Camera(const Camera& other)
    : Behaviour(other),
      depth(other.depth),
      rect(other.rect),
      fieldOfView(other.fieldOfView),
      nearClipPlane(other.nearClipPlane),
      farClipPlane(other.farClipPlane),
      orthographic(other.orthographic),
      orthographicSize(other.orthographicSize),
      clearFlags(other.clearFlags),
      backgroundColor(other.backgroundColor),
      targetTexture(other.targetTexture),
      cullingMask(other.cullingMask),
      aspect_(other.aspect_),
      customView_(other.customView_),
      customProjection_(other.customProjection_),
      view_(other.view_),
      projection_(other.projection_) {}

Camera::~Camera() {
  std::erase(Registry(), this);
  // Otherwise current() would go on returning a destroyed camera.
  if (currentCamera == this) currentCamera = nullptr;
}

void Camera::OnEnable() {
  // The check keeps a camera from being listed twice if it is enabled again.
  if (std::find(Registry().begin(), Registry().end(), this) == Registry().end())
    Registry().push_back(this);
}

void Camera::OnDisable() { std::erase(Registry(), this); }

Rect Camera::pixelRect() const {
  const float w = targetTexture ? float(targetTexture->width()) : float(Screen::width());
  const float h = targetTexture ? float(targetTexture->height()) : float(Screen::height());
  const float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
  // The edges are clamped, not the size, so a viewport hanging over the border loses only the part
  // outside: x -0.25 with width 1 spans 0 to 0.75, or 750 of 1000 pixels.
  const float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f);
  const float y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
  return Rect(std::round(x0 * w), std::round(y0 * h), std::round((x1 - x0) * w),
              std::round((y1 - y0) * h));
}

float Camera::aspect() const {
  // Zero means no override, which is what ResetAspect stores.
  if (aspect_ > 0) return aspect_;
  const Rect r = pixelRect();
  return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  if (customView_) return view_;
  // A camera riding on a body that is drawn between steps sees from where
  // the body is drawn.
  const Transform* t = transform();
  // The scale is fixed at one, so scaling the object does not stretch the view. The flip comes
  // after the inverse: for an unrotated camera at the origin, (0, 0, 5) becomes eye z -5.
  return Matrix4x4::Scale(Vector3(1, 1, -1)) *
         Matrix4x4::TRS(t->drawnPosition(), t->drawnRotation(), Vector3::one).inverse();
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4& m) {
  view_ = m;
  customView_ = true;
}

void Camera::ResetWorldToCameraMatrix() { customView_ = false; }

Matrix4x4 Camera::projectionMatrix() const {
  if (customProjection_) return projection_;
  const float a = aspect();
  // Size 5 with aspect 2 shows 20 by 10 world units.
  if (orthographic)
    return Matrix4x4::Ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize,
                            orthographicSize, nearClipPlane, farClipPlane);
  return Matrix4x4::Perspective(fieldOfView, a, nearClipPlane, farClipPlane);
}

void Camera::SetProjectionMatrix(const Matrix4x4& m) {
  projection_ = m;
  customProjection_ = true;
}

void Camera::ResetProjectionMatrix() { customProjection_ = false; }

Matrix4x4 Camera::CalculateObliqueMatrix(const Vector4& clipPlane) const {
  // Replace the near plane by the clip plane (Lengyel's oblique frustum).
  Matrix4x4 p = projectionMatrix();
  // The eye-space corner of the view volume opposite the clip plane; it projects to z = w = 1.
  const Vector4 q = p.inverse() * Vector4(Sign(clipPlane.x), Sign(clipPlane.y), 1.0f, 1.0f);
  const float dot = Vector4::Dot(clipPlane, q);
  if (std::fabs(dot) < 1e-12f) return p;
  // Scaled so that c gives 2 at q, where row 3 gives 1: the new z there is 2 - 1 = 1, keeping that
  // corner on the far plane. Points on the clip plane get z = -w, the near limit.
  const Vector4 c = clipPlane * (2.0f / dot);
  const Vector4 row3 = p.GetRow(3);
  p.SetRow(2, c - row3);
  return p;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  const Vector4 eye = worldToCameraMatrix() * Vector4(world, 1.0f);
  const Vector4 clip = projectionMatrix() * eye;
  const float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  // z is the distance along the view axis, not the projected depth, so ViewportToWorldPoint can
  // take it back.
  return Vector3((clip.x / w) * 0.5f + 0.5f, (clip.y / w) * 0.5f + 0.5f, -eye.z);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  const Vector3 v = WorldToViewportPoint(world);
  const Rect r = pixelRect();
  return Vector3(r.x + v.x * r.width, r.y + v.y * r.height, v.z);
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
  const float nx = viewport.x * 2.0f - 1.0f, ny = viewport.y * 2.0f - 1.0f;
  const Matrix4x4 invP = projectionMatrix().inverse();
  const Vector4 a = invP * Vector4(nx, ny, -1.0f, 1.0f);
  const Vector4 b = invP * Vector4(nx, ny, 1.0f, 1.0f);
  const Vector3 ea = a.xyz() / a.w, eb = b.xyz() / b.w;
  // The point on the line through the pixel that lies `z` in front of the eye.
  const float denom = eb.z - ea.z;
  // With planes at 0.3 and 1000 and z = 10, t is (-10 + 0.3) / (-1000 + 0.3), about 0.0097.
  const float t = std::fabs(denom) > 1e-12f ? (-viewport.z - ea.z) / denom : 0.0f;
  const Vector3 eye = ea + (eb - ea) * t;
  return worldToCameraMatrix().inverse().MultiplyPoint3x4(eye);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  const Rect r = pixelRect();
  // An empty viewport divides by one instead of zero.
  const float w = r.width > 0 ? r.width : 1.0f, h = r.height > 0 ? r.height : 1.0f;
  return ViewportToWorldPoint(Vector3((screen.x - r.x) / w, (screen.y - r.y) / h, screen.z));
}

Ray Camera::ScreenPointToRay(const Vector2& screen) const {
  const Vector3 from = ScreenToWorldPoint(Vector3(screen.x, screen.y, nearClipPlane));
  const Vector3 to = ScreenToWorldPoint(Vector3(screen.x, screen.y, farClipPlane));
  return Ray(from, to - from);
}

void Camera::Render() { detail::RenderCameraNow(*this); }

void Camera::CopyFrom(const Camera& o) {
  depth = o.depth;
  rect = o.rect;
  fieldOfView = o.fieldOfView;
  nearClipPlane = o.nearClipPlane;
  farClipPlane = o.farClipPlane;
  orthographic = o.orthographic;
  orthographicSize = o.orthographicSize;
  clearFlags = o.clearFlags;
  backgroundColor = o.backgroundColor;
  cullingMask = o.cullingMask;
  aspect_ = o.aspect_;
  customView_ = o.customView_;
  customProjection_ = o.customProjection_;
  view_ = o.view_;
  projection_ = o.projection_;
}

Camera* Camera::main() {
  // The list is in order of enabling, so a camera disabled and enabled again goes behind other
  // tagged ones.
  for (Camera* c : Registry())
    if (c->CompareTag("MainCamera")) return c;
  return nullptr;
}

Camera* Camera::current() { return currentCamera; }

// This is the live list, so enabling or disabling a camera while looping over it invalidates the
// loop's iterators.
const std::vector<Camera*>& Camera::allCameras() { return Registry(); }

void Camera::SetCurrent(Camera* camera) { currentCamera = camera; }

}  // namespace engine
