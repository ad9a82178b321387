// Cameras: each enabled camera draws the layers of its culling mask into its
// viewport of the screen or into its target texture, in order of depth
// (lowest first), every frame. A disabled camera draws only when asked
// (Render), which is how reflection cameras work.
//
// Matrices follow GL: eye space looks down -Z, so worldToCameraMatrix() is
// Scale(1, 1, -1) * (the camera's object-to-world matrix).inverse() unless
// overridden; projectionMatrix() is a GL projection. Screen points are pixels
// with the origin at the bottom-left, z the distance in front of the camera.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/layer_mask.h"
#include "engine/core/matrix4x4.h"
#include "engine/render/ray.h"
#include "engine/render/rect.h"
#include "engine/render/texture.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera final : public Behaviour {
 public:
  Camera() = default;
  Camera(const Camera& other);
  ~Camera() override;

  // Draw order: lower depth first, later cameras draw over earlier ones.
  float depth = 0.0f;
  // Viewport in 0..1 of the target (x, y from the bottom-left).
  Rect rect{0, 0, 1, 1};
  // Vertical field of view, degrees.
  float fieldOfView = 60.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  // Half the view's height in world units, for orthographic cameras.
  float orthographicSize = 5.0f;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
  // Draw into this texture instead of the screen.
  std::shared_ptr<RenderTexture> targetTexture;
  // Layers drawn (bit i for layer i).
  std::uint32_t cullingMask = LayerMask::kAllLayers;

  // Width over height: the viewport's unless set.
  float aspect() const;
  void SetAspect(float aspect) { aspect_ = aspect; }
  void ResetAspect() { aspect_ = 0.0f; }

  // World to eye space (GL convention, see above); an override stays until reset.
  Matrix4x4 worldToCameraMatrix() const;
  void SetWorldToCameraMatrix(const Matrix4x4& m);
  void ResetWorldToCameraMatrix();
  Matrix4x4 cameraToWorldMatrix() const { return worldToCameraMatrix().inverse(); }
  // Eye space to clip space; an override stays until reset.
  Matrix4x4 projectionMatrix() const;
  void SetProjectionMatrix(const Matrix4x4& m);
  void ResetProjectionMatrix();
  // The projection with its near plane replaced by `clipPlane` (a plane in
  // eye space, (normal, distance), facing away from the camera), so that
  // nothing on the near side of the plane is drawn (mirrors).
  Matrix4x4 CalculateObliqueMatrix(const Vector4& clipPlane) const;

  // The viewport in pixels of the target (the screen or targetTexture).
  Rect pixelRect() const;
  int pixelWidth() const { return int(pixelRect().width); }
  int pixelHeight() const { return int(pixelRect().height); }

  // Conversions between world points and screen pixels / viewport 0..1.
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 WorldToViewportPoint(const Vector3& world) const;
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  // The ray from the camera through a screen pixel.
  Ray ScreenPointToRay(const Vector2& screen) const;

  // Draws the camera now, into its target (enabled or not). Inside another
  // camera's drawing (a reflection) it draws and then hands back. Does
  // nothing without a renderer (headless).
  void Render();
  // Copies every setting of `other` (not the object or the target texture).
  void CopyFrom(const Camera& other);

  // The first enabled camera tagged "MainCamera", or null.
  static Camera* main();
  // The camera drawing right now (in render callbacks), or null.
  static Camera* current();
  // Every enabled camera on an active object, in no set order.
  static const std::vector<Camera*>& allCameras();

  // For the renderer.
  static void SetCurrent(Camera* camera);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Matrix4x4 viewProjection() const { return projectionMatrix() * worldToCameraMatrix(); }
  float aspect_ = 0.0f;
  bool customView_ = false, customProjection_ = false;
  Matrix4x4 view_, projection_;
};

// Drawing-wide switches.
class GL {
 public:
  // While set, front and back faces swap (drawing through a mirror matrix).
  static bool invertCulling;
};

}  // namespace engine
