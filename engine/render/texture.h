// Textures: pictures made in code (Texture2D) and render targets
// (RenderTexture) that cameras draw into. Shared between materials, images and
// renderers through std::shared_ptr; the GL side is made on first use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/render/gpu_handle.h"

namespace engine {

// Point: nearest texel, no mip levels. Bilinear: four texels of the
// nearest mip level. Trilinear: also blends between mip levels, which hides
// where one level gives way to the next on surfaces seen at a slant.
enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp };

class Texture {
 public:
  virtual ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  std::string name;
  FilterMode filterMode = FilterMode::Bilinear;
  TextureWrapMode wrapMode = TextureWrapMode::Clamp;

  int width() const { return width_; }
  int height() const { return height_; }

  // The GL texture, made or refreshed now; 0 without a GL device. For the
  // renderer and the interface only; call on the main thread.
  virtual unsigned NativeHandle() = 0;

  // Textures alive in the process right now (pictures and render targets).
  static long liveCount();

 protected:
  Texture(int width, int height);
  int width_, height_;
};

// An RGBA picture kept in memory and uploaded when changed.
class Texture2D final : public Texture {
 public:
  // A transparent black picture; sizes below 1 become 1.
  Texture2D(int width, int height);
  ~Texture2D() override;

  Color32 GetPixel(int x, int y) const;
  // Out-of-range pixels are ignored. Changes reach the GPU after Apply.
  void SetPixel(int x, int y, Color32 color);
  // Row by row from the bottom; must hold width*height entries.
  void SetPixels32(const std::vector<Color32>& pixels);
  const std::vector<Color32>& pixels() const { return pixels_; }
  // Marks the pixels for upload before the next draw.
  void Apply() { ++version_; }

  unsigned NativeHandle() override;

  // A shared 1x1 white picture (the default for texture slots).
  static std::shared_ptr<Texture2D> White();
  // A shared 1x1 mid-grey picture (the default for a surface's reflection).
  static std::shared_ptr<Texture2D> Gray();
  // A soft round dot, white with alpha falling to 0 at the edge (particles).
  static std::shared_ptr<Texture2D> SoftDot();
  // A checker of two colours, `cells` squares a side (ground and debug art).
  static std::shared_ptr<Texture2D> Checker(int size, int cells, Color32 a, Color32 b);

 private:
  std::vector<Color32> pixels_;
  std::uint64_t version_ = 1;
  detail::GpuHandle gpu_;
};

// A picture cameras draw into (reflections, minimaps, post effects), with a
// depth buffer of `depthBits` (0, 16 or 24).
class RenderTexture final : public Texture {
 public:
  RenderTexture(int width, int height, int depthBits = 16);
  ~RenderTexture() override;

  int depth() const { return depthBits_; }
  // Informational, kept for scene authors.
  bool isPowerOfTwo = false;

  // Makes the GL objects now (they are made on first use otherwise).
  bool Create();
  // Frees the GL objects; the next use makes them again.
  void Release();
  bool IsCreated() const;

  unsigned NativeHandle() override;  // the colour texture
  // The framebuffer object; 0 without a GL device.
  unsigned Framebuffer();

  // A texture from the shared pool (same size and depth reused); hand it back
  // with ReleaseTemporary when done. Pooled textures live for the run.
  static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depthBits = 0);
  static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);

 private:
  int depthBits_;
  detail::GpuHandle gpu_;
};

}  // namespace engine
