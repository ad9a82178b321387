// Reflection: a planar mirror on a flat surface (a wet road, a water plane).
// Whenever a camera is about to draw the surface, a hidden reflection camera
// (one per viewing camera) draws the scene mirrored in the surface's plane
// into a square texture, which goes into the "_ReflectionTex" slot of every
// material of the surface that has one. An oblique near plane on the surface
// keeps everything below it out of the picture.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/layer_mask.h"
#include "engine/core/matrix4x4.h"
#include "engine/core/object.h"

namespace engine {
struct Bounds;
class Camera;
class RenderTexture;
}  // namespace engine

namespace game {

class Reflection : public engine::Behaviour {
 public:
  // Side of the square reflection texture: 256, 512 or 1024 pixels.
  enum class ReflectionQuality { Low = 0, Medium = 1, High = 2 };

  Reflection() = default;
  // A copy starts without a texture or reflection cameras of its own.
  Reflection(const Reflection& other);
  ~Reflection() override;

  ReflectionQuality reflectionQuality = ReflectionQuality::Low;
  // How far above the surface the mirror's near plane lies (m), so that the
  // surface's own edge and what touches it do not flicker in the picture.
  float m_ClipPlaneOffset = 0.02f;
  // A surface that covers less of the viewer's screen than this (its
  // bounds' share of the screen's area) keeps the picture it last had: a
  // far puddle is a few pixels, and another render of the scene costs the
  // frame dearly on a software renderer. 0 always renders.
  float minScreenShare = 0.0f;
  // A surface that covers less than this share (but at least
  // minScreenShare) renders its picture on every second frame only: a mirror
  // still some way ahead is a band of the screen whose picture moves little
  // from one frame to the next. 0 renders on every frame at any size.
  float halfRateScreenShare = 0.0f;
  // Renders its picture on one frame in this many and keeps it in between
  // (a surface that mirrors only the sky, which barely changes); 1 renders
  // on every frame.
  int refreshEvery = 1;
  // Layers drawn into the reflection; the water layer (4) is always left
  // out, which is also what keeps reflective surfaces out of each other.
  std::uint32_t m_ReflectLayers = engine::LayerMask::kAllLayers;

  // The texture side for a quality (256 for values out of range).
  static int TextureSizeFor(ReflectionQuality quality);
  // The matrix that mirrors points in `plane` (a, b, c, d: n·x + d = 0 with
  // a unit normal n).
  static engine::Matrix4x4 CalculateReflectionMatrix(const engine::Vector4& plane);
  // The plane through `position` lifted by m_ClipPlaneOffset along `normal`,
  // in `camera`'s eye space: (n', -p'·n'), n' unit; `sideSign` -1 turns it.
  engine::Vector4 CameraSpacePlane(const engine::Camera& camera, const engine::Vector3& position,
                                   const engine::Vector3& normal, float sideSign) const;

  // The part of `camera`'s view that `bounds` covers, as (x0, y0, x1, y1)
  // in 0..1 of its viewport with a small margin; the whole view when the box
  // reaches beside or behind the eye. The surface's materials get it as
  // "_ReflectionRect" to look the picture up in.
  static engine::Vector4 ScreenRect(const engine::Camera& camera, const engine::Bounds& bounds);
  // The clip-space matrix that stretches `rect` of a view over the whole of it.
  static engine::Matrix4x4 SubWindow(const engine::Vector4& rect);

  // What the surface holds now, for tests and tools: the texture (null
  // before the first draw), its side, and the reflection camera made for a
  // viewing camera (null if it never drew the surface).
  const std::shared_ptr<engine::RenderTexture>& reflectionTexture() const { return m_ReflectionTexture; }
  int textureSize() const { return m_TextureSize; }
  engine::Camera* reflectionCameraFor(const engine::Camera& viewer) const;
  int reflectionCameraCount() const { return int(m_ReflectionCameras.size()); }

 protected:
  void OnWillRenderObject() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // The texture of the quality's size (made again when the size changed) and
  // the reflection camera of `current` (made on its first draw).
  engine::Camera* CreateMirrorObjects(engine::Camera& current);
  // Copies what shapes the picture from the viewing camera.
  static void UpdateCameraModes(const engine::Camera& source, engine::Camera& destination);
  void ReleaseAll();

  bool m_DisablePixelLights = true;
  int m_TextureSize = 256;
  // Viewing camera's instance id -> its reflection camera.
  std::map<int, engine::Ref<engine::Camera>> m_ReflectionCameras;
  std::shared_ptr<engine::RenderTexture> m_ReflectionTexture;
  int m_OldReflectionTextureSize = 0;
  static bool s_InsideRendering;
};

}  // namespace game
