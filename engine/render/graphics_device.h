// Inside the render and interface folders only: the GL device behind the
// renderer. It owns compiled programs and streaming buffers, uploads meshes
// and textures on first use after a change, and draws with a material.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/matrix4x4.h"
#include "engine/render/gl.h"
#include "engine/render/shader.h"

namespace engine {
class Material;
class Mesh;
class RenderTexture;
class Texture;
}  // namespace engine

namespace engine::detail {

// The vertex layout of every mesh and streamed batch.
struct GpuVertex {
  float px, py, pz;
  float nx, ny, nz;
  float u, v;
  std::uint8_t r, g, b, a;
};

struct Program {
  GLuint id = 0;
  unsigned shaderVersion = 0;
  struct Uniform {
    GLint location = -1;
    GLenum type = 0;
    int unit = -1;  // texture unit for samplers
  };
  std::unordered_map<std::string, Uniform> uniforms;
  GLint model = -1, view = -1, proj = -1, normalMatrix = -1, lightDir = -1, lightColor = -1,
        ambient = -1, cameraPos = -1, time = -1;
  const Uniform* Find(const std::string& name) const {
    auto it = uniforms.find(name);
    return it == uniforms.end() ? nullptr : &it->second;
  }
};

// Per-camera values every draw sends.
struct FrameUniforms {
  Matrix4x4 view = Matrix4x4::identity;
  Matrix4x4 proj = Matrix4x4::identity;
  Vector3 lightDir{0, 1, 0};
  Color lightColor = Color::black;
  Color ambient = Color::black;
  Vector3 cameraPos{};
  float time = 0;
};

class GraphicsDevice {
 public:
  GraphicsDevice();
  ~GraphicsDevice();
  GraphicsDevice(const GraphicsDevice&) = delete;
  GraphicsDevice& operator=(const GraphicsDevice&) = delete;

  static GraphicsDevice* Current();
  unsigned generation() const { return generation_; }

  // The program of `shader`, compiled on first use (null, logged once, when
  // it does not compile).
  Program* ProgramFor(const Shader& shader);
  // Uploads the mesh when its version differs from the GPU's; false when it
  // has nothing to draw.
  bool PrepareMesh(const Mesh& mesh);
  // Binds a target: null for the screen (of the given size).
  void BindTarget(RenderTexture* target, int screenWidth, int screenHeight);
  // Pipeline state for a shader (blending, depth, culling; mirrors swap faces).
  void ApplyState(const ShaderDesc& desc, bool invertCulling);
  // Binds the program and sends frame, object and material values.
  Program* BeginDraw(const Material& material, const Matrix4x4& model, const FrameUniforms& frame);
  // Draws sub-mesh `subMesh` of a prepared mesh; returns its triangle count.
  int DrawMesh(const Mesh& mesh, int subMesh);
  // Streams and draws indexed triangles (particles, text, full-screen passes).
  void DrawStream(const std::vector<GpuVertex>& vertices, const std::vector<std::uint32_t>& indices);
  // A full-screen rectangle in clip space (uv 0..1), drawn with the bound program.
  void DrawFullscreen();
  // The texture to sample for a slot: the texture's, or white/grey/black.
  GLuint TextureFor(const std::shared_ptr<Texture>& texture, const std::string& fallback);

  int drawCalls = 0;
  int triangles = 0;

 private:
  GLuint CompileProgram(const ShaderDesc& desc);
  std::unordered_map<const Shader*, std::unique_ptr<Program>> programs_;
  std::unordered_map<const Shader*, bool> failed_;
  // Streamed batches rotate through several buffers, so that filling one
  // never waits for GL to finish drawing what it held a frame ago.
  struct StreamBuffers {
    GLuint vao = 0, vbo = 0, ibo = 0;
  };
  static constexpr int kStreamBuffers = 32;
  StreamBuffers stream_[kStreamBuffers];
  int nextStream_ = 0;
  unsigned generation_;
};

// The prelude added before every shader stage.
std::string ShaderPrelude(bool vertexStage);
// Registers the engine's own shaders (once).
void RegisterBuiltinShaders();

}  // namespace engine::detail
