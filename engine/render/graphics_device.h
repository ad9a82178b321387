// Inside the render and interface folders only: the GL device behind the
// renderer. It owns compiled programs and streaming buffers, uploads meshes
// and textures on first use after a change, and draws with a material:
// meshes whole, by the parts in view, or as instances, handing GL the work
// in parts as it goes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/matrix4x4.h"
#include "engine/render/frustum.h"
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
    int unit = -1;          // texture unit for samplers
    GLint scaleOffset = -1;  // a sampler's "<name>_ST", if the program reads it
  };
  std::unordered_map<std::string, Uniform> uniforms;
  GLint model = -1, view = -1, proj = -1, normalMatrix = -1, lightDir = -1, lightColor = -1,
        ambient = -1, cameraPos = -1, time = -1, fog = -1, fogColor = -1;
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
  // Linear distance fog: start and end in metres (end <= start: none) and
  // the colour it fades into.
  float fogStart = 0, fogEnd = 0;
  Color fogColor = Color::white;
};

class GraphicsDevice {
 public:
  // The device of the window's context; it becomes Current().
  GraphicsDevice();
  // A device for a drawing thread's context, which shares the objects of
  // `primary`'s (meshes' buffers, textures) and makes its own programs,
  // vertex arrays and streaming buffers. Made, used and destroyed with that
  // context current; it never becomes Current().
  struct Secondary {};
  GraphicsDevice(Secondary, const GraphicsDevice& primary);
  ~GraphicsDevice();
  GraphicsDevice(const GraphicsDevice&) = delete;
  GraphicsDevice& operator=(const GraphicsDevice&) = delete;

  static GraphicsDevice* Current();
  unsigned generation() const { return generation_; }

  // The program of `shader`, compiled on first use (null, logged once, when
  // it does not compile). `mainTexture` false picks the build for materials
  // that sample no "_MainTex" (GR_MAIN_TEXTURE 0), for shaders that have
  // one; `instanced` the build that takes each copy's matrices from
  // per-instance attributes (GR_INSTANCED 1; see SupportsInstancing).
  Program* ProgramFor(const Shader& shader, bool mainTexture = true, bool instanced = false);
  // True when copies drawn with `shader` can draw as instances: its
  // fragment stage does not read the object's matrices.
  bool SupportsInstancing(const Shader& shader);
  // True when `material` draws with its shader's build without a main
  // texture: the shader has one (its sources test GR_MAIN_TEXTURE) and the
  // material leaves "_MainTex" on its white default.
  bool SkipsMainTexture(const Material& material);
  // Uploads the mesh when its version differs from the GPU's; false when it
  // has nothing to draw. Primary device only.
  bool PrepareMesh(const Mesh& mesh);
  // Compiles the material's program and uploads every texture it samples,
  // so that drawing it later (on any device) changes nothing shared.
  void PrepareMaterial(const Material& material, bool instanced = false);
  // The vertex array of a prepared mesh in this device's context.
  GLuint VertexArrayFor(const Mesh& mesh);
  // Deletes vertex arrays of meshes this (secondary) device has not drawn
  // for `frames` calls.
  void ForgetUnusedVertexArrays(int frames);
  // Binds a target: null for the screen (of the given size).
  void BindTarget(RenderTexture* target, int screenWidth, int screenHeight);
  // The framebuffer the screen's frame is drawn into: 0, the window's own,
  // unless another thread shows the frames (see PresentThread).
  GLuint screenFramebuffer() const { return screenFramebuffer_; }
  void SetScreenFramebuffer(GLuint framebuffer) { screenFramebuffer_ = framebuffer; }
  // The texture behind that framebuffer while it is one (null for the
  // window's own), for effects that read the frame drawn so far.
  RenderTexture* screenTexture() const { return screenFramebuffer_ ? screenTexture_ : nullptr; }
  void SetScreenTexture(RenderTexture* texture) { screenTexture_ = texture; }
  // True when the bound target keeps depth (the screen does).
  bool targetHasDepth() const { return targetHasDepth_; }
  // Pipeline state for a shader (blending, depth, culling; mirrors swap faces).
  void ApplyState(const ShaderDesc& desc, bool invertCulling);
  // Binds the program and sends frame, object and material values;
  // `instanced` binds the build for DrawMeshInstances (the model matrix is
  // then not sent).
  Program* BeginDraw(const Material& material, const Matrix4x4& model, const FrameUniforms& frame,
                     bool instanced = false);
  // Draws sub-mesh `subMesh` of a prepared mesh; returns the triangles
  // drawn. With a frustum (world space) and the mesh's model matrix, a
  // sub-mesh drawn by parts draws only the parts that meet the frustum.
  int DrawMesh(const Mesh& mesh, int subMesh, const Frustum* frustum = nullptr,
               const Matrix4x4& model = Matrix4x4::identity);
  // Draws sub-mesh `subMesh` once for each model matrix, as instances (after
  // BeginDraw with `instanced`), in as few draws as the flushing allows;
  // returns the triangles drawn.
  int DrawMeshInstances(const Mesh& mesh, int subMesh, const std::vector<Matrix4x4>& models);
  // Streams and draws indexed triangles (particles, text, full-screen passes).
  void DrawStream(const std::vector<GpuVertex>& vertices, const std::vector<std::uint32_t>& indices);
  // A full-screen rectangle in clip space (uv 0..1), drawn with the bound program.
  void DrawFullscreen();
  // The texture to sample for a slot: the texture's, or white/grey/black.
  GLuint TextureFor(const std::shared_ptr<Texture>& texture, const std::string& fallback);

  // Lets GL start drawing what it was handed so far. Draws call it by
  // themselves once kFlushTriangles triangles have piled up: a software
  // rasteriser (llvmpipe) then draws the first part of a frame on its
  // threads while the rest is still being handed over, instead of all of it
  // after the last draw. Cameras call it when they are done.
  void Flush();
  static constexpr int kFlushTriangles = 12000;
  // Off, draws never flush by themselves, only cameras do. The renderer
  // turns it off while the present thread shows the frames: the next
  // frame's handing over then overlaps this one's drawing anyway, and each
  // flush wakes every one of the rasteriser's threads.
  void SetFlushWhileDrawing(bool on) { flushWhileDrawing_ = on; }

  int drawCalls = 0;
  int triangles = 0;
  // Times GL was told to start drawing (statistics and tests).
  int flushes = 0;

 private:
  GLuint CompileProgram(const ShaderDesc& desc, bool mainTexture, bool instanced);
  void Drew(int triangleCount);
  // Programs by shader, indexed by build: +1 with the main texture, +2
  // instanced. A shader without a textureless build uses its +1 builds.
  struct Builds {
    unsigned version = 0;
    bool textureless = false;  // has a build without the main texture
    bool instancing = false;   // may draw as instances
    std::unique_ptr<Program> program[4];
    bool failed[4] = {false, false, false, false};
  };
  // The shader's builds, emptied when it was registered again.
  Builds& BuildsFor(const Shader& shader);
  std::unordered_map<const Shader*, Builds> programs_;
  int trianglesSinceFlush_ = 0;
  bool primary_ = true;
  // A secondary device's vertex arrays, by the mesh handle's serial.
  struct OwnVertexArray {
    GLuint id = 0;
    int lastUse = 0;
  };
  std::unordered_map<std::uint64_t, OwnVertexArray> vertexArrays_;
  int vertexArrayClock_ = 0;
  void MakeStreamBuffers();
  GLuint screenFramebuffer_ = 0;
  RenderTexture* screenTexture_ = nullptr;
  bool flushWhileDrawing_ = true;
  bool screenHasDepth_ = true;
  bool targetHasDepth_ = true;
  // Streamed batches rotate through several buffers, so that filling one
  // never waits for GL to finish drawing what it held a frame ago.
  struct StreamBuffers {
    GLuint vao = 0, vbo = 0, ibo = 0;
  };
  static constexpr int kStreamBuffers = 32;
  StreamBuffers stream_[kStreamBuffers];
  int nextStream_ = 0;
  // Per-instance matrices rotate the same way.
  static constexpr int kInstanceBuffers = 32;
  GLuint instanceBuffers_[kInstanceBuffers] = {};
  int nextInstanceBuffer_ = 0;
  std::vector<float> instanceData_;
  unsigned generation_;
};

// The prelude added before every shader stage; `mainTexture` sets
// GR_MAIN_TEXTURE and `instanced` GR_INSTANCED to 1 or 0.
std::string ShaderPrelude(bool vertexStage, bool mainTexture = true, bool instanced = false);
// Attribute locations of an instance's model matrix (4 columns) and normal
// matrix (3 columns).
inline constexpr GLuint kInstanceModelLocation = 4;
inline constexpr GLuint kInstanceNormalLocation = 8;
// Registers the engine's own shaders (once).
void RegisterBuiltinShaders();

// A program's complete texts, as LinkProgram takes them.
struct ProgramSource {
  std::string name;
  std::string vertex;
  std::string fragment;
};
// The programs linked straight from their texts rather than through a
// Shader: the interface's, and the present thread's copy to the window.
const ProgramSource& InterfaceProgram();
const ProgramSource& PresentCopyProgram();
// Every program the game can link: each registered shader in each of its
// builds (with and without the main texture, plain and instanced) and the
// two above. All of them must compile as GLSL ES 3.00, the phone's GL.
std::vector<ProgramSource> AllProgramSources();

// Compiles and links a program from complete sources; 0 (with the reason
// logged under `name`) when either stage does not compile or they do not link.
GLuint LinkProgram(const std::string& vertexSource, const std::string& fragmentSource, const std::string& name);
// Waits until GL has done what came before the fence (a GLsync, of any
// context sharing this one's objects; null waits for nothing) and deletes it.
void WaitAndDeleteFence(void* fence);

}  // namespace engine::detail
