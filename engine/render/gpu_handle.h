// The GL objects behind an asset (mesh, texture, render texture). They belong
// to the GL device that made them: when that device goes, every handle of its
// generation reads as empty and is made again by the next device.
#pragma once

#include <cstdint>

namespace engine::detail {

enum class GpuKind { Mesh, Texture, RenderTarget };

struct GpuHandle {
  // Mesh: vertex array, vertex buffer, index buffer. Texture: texture.
  // Render target: colour texture, framebuffer, depth buffer.
  unsigned ids[3] = {0, 0, 0};
  unsigned generation = 0;       // device generation the ids belong to; 0 none
  std::uint64_t version = 0;     // content version last uploaded
  // Names these ids apart from any made before (GL reuses deleted names):
  // another context's objects made for them (a drawing thread's vertex
  // arrays) are keyed by it.
  std::uint64_t serial = 0;
};

// A serial no handle had before.
std::uint64_t NextGpuSerial();

// Generation of the live GL device, 0 when there is none.
unsigned CurrentGpuGeneration();
// True when the handle holds objects of the live device.
inline bool IsLive(const GpuHandle& h) { return h.generation != 0 && h.generation == CurrentGpuGeneration(); }
// Frees the handle's objects if they belong to the live device; empties it.
void ReleaseGpu(GpuHandle& handle, GpuKind kind);

}  // namespace engine::detail
