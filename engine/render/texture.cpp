// Pictures in memory, their upload, render targets and the pool of temporary ones.
#include "engine/render/texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/gl.h"
#include "engine/render/mip_levels.h"

namespace engine {
namespace {

// Keeps pictures in main memory and builds their GL side lazily. A Texture2D is edited through its
// pixel vector; Apply raises a version number, and NativeHandle uploads when that differs from the
// version stored with the GL texture. A RenderTexture has no memory copy: Create builds its colour
// texture, framebuffer and optional depth buffer, and NativeHandle and Framebuffer both go through
// it. ApplySampling acts on whatever texture is bound, so a bind has to come first. A process-wide
// pool lends out render targets by size and depth.
void ApplySampling(GLenum target, FilterMode filter, TextureWrapMode wrap, bool mipmaps) {
  const GLint wrapMode = wrap == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(target, GL_TEXTURE_WRAP_S, wrapMode);
  glTexParameteri(target, GL_TEXTURE_WRAP_T, wrapMode);
  if (filter == FilterMode::Point) {
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  } else {
    // Bilinear reads the nearest mip level; trilinear blends the two
    // nearest, at twice the texture reads (a software rasteriser feels it).
    const GLint minify = !mipmaps ? GL_LINEAR
                         : filter == FilterMode::Trilinear ? GL_LINEAR_MIPMAP_LINEAR
                                                           : GL_LINEAR_MIPMAP_NEAREST;
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, minify);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  }
}

struct PoolEntry {
  std::shared_ptr<RenderTexture> texture;
  bool inUse = false;
};

std::vector<PoolEntry>& Pool() {
  static std::vector<PoolEntry> pool;
  return pool;
}

}  // namespace

namespace {
std::atomic<long> liveTextures{0};
}  // namespace

Texture::Texture(int width, int height) : width_(width), height_(height) { ++liveTextures; }
Texture::~Texture() { --liveTextures; }
long Texture::liveCount() { return liveTextures.load(); }

// The vector is sized from width_ and height_, which the base constructor has already raised to at
// least 1, so a request of 0 by 5 gives 5 pixels.
Texture2D::Texture2D(int width, int height)
    : Texture(std::max(1, width), std::max(1, height)),
      pixels_(size_t(width_) * size_t(height_), Color32(0, 0, 0, 0)) {}

Texture2D::~Texture2D() { detail::ReleaseGpu(gpu_, detail::GpuKind::Texture); }

Color32 Texture2D::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color32();
  return pixels_[size_t(y) * size_t(width_) + size_t(x)];
}

void Texture2D::SetPixel(int x, int y, Color32 color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[size_t(y) * size_t(width_) + size_t(x)] = color;
}

// A list of the wrong length is logged and dropped whole, leaving the old picture. version_ is not
// raised here, so a picture already uploaded needs Apply to show the change.
void Texture2D::SetPixels32(const std::vector<Color32>& pixels) {
  if (pixels.size() != pixels_.size()) {
    Log::Error("Texture '" + name + "': SetPixels32 needs " + std::to_string(pixels_.size()) +
               " pixels, not " + std::to_string(pixels.size()));
    return;
  }
  pixels_ = pixels;
}

unsigned Texture2D::NativeHandle() {
  if (detail::CurrentGpuGeneration() == 0) return 0;
  if (!detail::IsLive(gpu_)) {
    gpu_ = detail::GpuHandle();
    glGenTextures(1, &gpu_.ids[0]);
    gpu_.generation = detail::CurrentGpuGeneration();
  }
  // version_ starts at 1 and goes up with Apply; storing it after the upload lets later calls skip
  // this block. Sampling is set in here too, so a changed filterMode or wrapMode on an uploaded
  // texture reaches GL after the next Apply.
  if (gpu_.version != version_) {
    glBindTexture(GL_TEXTURE_2D, gpu_.ids[0]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels_.data());
    const bool mipmaps = filterMode != FilterMode::Point;
    if (mipmaps) {
      // Level 0 is the picture itself, so the smaller ones start at 1. A mipmapped minify filter
      // needs these levels filled, or GL treats the texture as incomplete.
      GLint level = 0;
      for (const detail::MipLevel& m : detail::MipLevelsBelow(pixels_, width_, height_))
        glTexImage2D(GL_TEXTURE_2D, ++level, GL_RGBA8, m.width, m.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     m.pixels.data());
    }
    ApplySampling(GL_TEXTURE_2D, filterMode, wrapMode, mipmaps);
    gpu_.version = version_;
  }
  return gpu_.ids[0];
}

std::shared_ptr<Texture2D> Texture2D::White() {
  // Built once, on the first call, and shared by all callers, so a change to its pixels would show
  // wherever it is used.
  static std::shared_ptr<Texture2D> t = [] {
    auto w = std::make_shared<Texture2D>(1, 1);
    w->name = "White";
    w->SetPixel(0, 0, Color32(255, 255, 255, 255));
    return w;
  }();
  return t;
}

std::shared_ptr<Texture2D> Texture2D::Gray() {
  static std::shared_ptr<Texture2D> t = [] {
    auto g = std::make_shared<Texture2D>(1, 1);
    g->name = "Gray";
    g->SetPixel(0, 0, Color32(128, 128, 128, 255));
    return g;
  }();
  return t;
}

std::shared_ptr<Texture2D> Texture2D::SoftDot() {
  static std::shared_ptr<Texture2D> t = [] {
    const int n = 32;
    auto d = std::make_shared<Texture2D>(n, n);
    d->name = "SoftDot";
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // Measures from texel centres on a -1 to 1 scale, so r is 0 in the middle and 1 at the
        // edge. Squaring the falloff thins the rim: at r = 0.5, a is 0.5 and the stored alpha 0.25
        // * 255, rounded to 64; corners have r above 1 and clamp to 0.
        const float dx = (float(x) + 0.5f) / float(n) * 2.0f - 1.0f;
        const float dy = (float(y) + 0.5f) / float(n) * 2.0f - 1.0f;
        const float r = std::sqrt(dx * dx + dy * dy);
        const float a = std::clamp(1.0f - r, 0.0f, 1.0f);
        d->SetPixel(x, y, Color32(255, 255, 255, std::uint8_t(std::lround(a * a * 255.0f))));
      }
    return d;
  }();
  return t;
}

std::shared_ptr<Texture2D> Texture2D::Checker(int size, int cells, Color32 a, Color32 b) {
  auto t = std::make_shared<Texture2D>(size, size);
  t->name = "Checker";
  t->wrapMode = TextureWrapMode::Repeat;
  // With size 64 and cells 8 a square is 8 pixels, so pixel (8, 0) gives 1 + 0, which is odd, and
  // takes b. The max calls keep both divisors at 1 or more.
  const int cell = std::max(1, size / std::max(1, cells));
  for (int y = 0; y < t->height(); ++y)
    for (int x = 0; x < t->width(); ++x) t->SetPixel(x, y, ((x / cell + y / cell) % 2) ? b : a);
  return t;
}

// ---------------------------------------------------------------------------

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : Texture(std::max(1, width), std::max(1, height)), depthBits_(depthBits) {
  // A power of two shares no bits with the number below it: 256 & 255 is 0, while 300 & 299 is
  // not.
  isPowerOfTwo = (width_ & (width_ - 1)) == 0 && (height_ & (height_ - 1)) == 0;
}

RenderTexture::~RenderTexture() { Release(); }

bool RenderTexture::Create() {
  if (detail::IsLive(gpu_)) return true;
  if (detail::CurrentGpuGeneration() == 0) return false;
  gpu_ = detail::GpuHandle();
  gpu_.generation = detail::CurrentGpuGeneration();
  // Made on first use, which may be while another target is bound.
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  glGenTextures(1, &gpu_.ids[0]);
  glBindTexture(GL_TEXTURE_2D, gpu_.ids[0]);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  ApplySampling(GL_TEXTURE_2D, filterMode, wrapMode, false);
  glGenFramebuffers(1, &gpu_.ids[1]);
  glBindFramebuffer(GL_FRAMEBUFFER, gpu_.ids[1]);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gpu_.ids[0], 0);
  if (depthBits_ > 0) {
    glGenRenderbuffers(1, &gpu_.ids[2]);
    glBindRenderbuffer(GL_RENDERBUFFER, gpu_.ids[2]);
    glRenderbufferStorage(GL_RENDERBUFFER, depthBits_ > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16,
                          width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, gpu_.ids[2]);
  }
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // Restored before the result is looked at, so the failure path also leaves the caller's target
  // bound.
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
  if (!complete) {
    Log::Error("Render texture '" + name + "' could not be made (" + std::to_string(width_) + "x" +
               std::to_string(height_) + ")");
    // Drops the half-made objects, so the next use tries again from the start.
    Release();
    return false;
  }
  return true;
}

void RenderTexture::Release() { detail::ReleaseGpu(gpu_, detail::GpuKind::RenderTarget); }

bool RenderTexture::IsCreated() const { return detail::IsLive(gpu_); }

unsigned RenderTexture::NativeHandle() { return Create() ? gpu_.ids[0] : 0; }

unsigned RenderTexture::Framebuffer() { return Create() ? gpu_.ids[1] : 0; }

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBits) {
  // Looks for an idle entry of exactly this size and depth. Contents and sampling settings stay as
  // the last borrower left them.
  for (PoolEntry& e : Pool())
    if (!e.inUse && e.texture->width() == width && e.texture->height() == height &&
        e.texture->depth() == depthBits) {
      e.inUse = true;
      return e.texture;
    }
  auto t = std::make_shared<RenderTexture>(width, height, depthBits);
  t->name = "Temporary";
  Pool().push_back({t, true});
  return t;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
  // The texture stays in the pool, ready for the next loan; one that did not come from the pool
  // matches no entry and is ignored.
  for (PoolEntry& e : Pool())
    if (e.texture == texture) e.inUse = false;
}

}  // namespace engine
