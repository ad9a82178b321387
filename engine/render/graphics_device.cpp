// The GL device: programs, uploads, pipeline state and draw calls.
#include "engine/render/graphics_device.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <string_view>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine::detail {
namespace {

// Turns meshes, materials and loose vertex streams into GL calls, keeping what it built and
// rebuilding only when a version number or the device generation changes. Preparing comes first:
// it builds programs, uploads buffers and looks up textures. A draw then runs BindTarget,
// BeginDraw (program, uniforms, textures, fixed state) and one of the draw methods, which report
// to Drew for the counts and the timed flushes. One primary device is current at a time; secondary
// devices share its generation and buffers but keep their own vertex arrays, programs and
// streaming buffers.
GraphicsDevice* current = nullptr;
// Starts at 1 because generation 0 means no device. Each primary device takes a new number, so ids
// left in a handle by an earlier device can't pass for live ones.
unsigned nextGeneration = 1;
// Longer than any frame GL may still be drawing.
constexpr GLuint64 kFenceWaitNanoseconds = 2'000'000'000ull;

// Returns 0 after logging the driver's message, with the failed shader object already deleted, so
// the caller has nothing to free. The log buffer is zeroed and one byte is held back, which keeps
// the text terminated even when it is cut short.
GLuint CompileStage(GLenum stage, const std::string& source, const std::string& shaderName) {
  GLuint s = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
    Log::Error("Shader '" + shaderName + "' (" + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
               ") does not compile: " + log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Normals take the inverse transpose, so non-uniform scales keep them
// square; written as three columns.
void NormalMatrix(const Matrix4x4& model, float* m3) {
  const Matrix4x4 n = model.inverse().transpose();
  const float columns[9] = {n.m[0], n.m[1], n.m[2], n.m[4], n.m[5], n.m[6], n.m[8], n.m[9], n.m[10]};
  std::copy_n(columns, 9, m3);
}

// GL_FALSE means no transposing: NormalMatrix already writes column after column, the order GL
// expects.
void SetMatrix3FromModel(GLint location, const Matrix4x4& model) {
  float m3[9];
  NormalMatrix(model, m3);
  glUniformMatrix3fv(location, 1, GL_FALSE, m3);
}

// Floats of one instance: the model matrix, then the normal matrix.
constexpr int kInstanceFloats = 16 + 9;

// Written as !(v > 0) so that NaN also gives 0, since every comparison with NaN is false. Adding
// 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
std::uint8_t ToByte(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return std::uint8_t(v * 255.0f + 0.5f);
}

}  // namespace

// Reads the primary device only, as a secondary one never sets current. IsLive compares handles
// against this number.
unsigned CurrentGpuGeneration() { return current ? current->generation() : 0; }

// The first serial is 1, so the 0 in an empty handle never matches a real one.
std::uint64_t NextGpuSerial() {
  static std::uint64_t next = 0;
  return ++next;
}

namespace {

// Points the bound vertex array at a mesh's buffers in the GpuVertex layout.
void BindVertexLayout(GLuint vertexBuffer, GLuint indexBuffer) {
  // glVertexAttribPointer records whichever buffer is bound to GL_ARRAY_BUFFER at the time of the
  // call, so this bind has to come before the pointers below.
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
  // The index buffer binding is part of the vertex array itself. The caller must therefore have
  // the right vertex array bound, or another one would have its indices swapped.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
  const GLsizei stride = sizeof(GpuVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(GpuVertex, px));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(GpuVertex, nx));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(GpuVertex, u));
  glEnableVertexAttribArray(3);
  // Normalised bytes: 255 reaches the shader as 1.0, so four bytes carry a whole colour.
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, (void*)offsetof(GpuVertex, r));
}

}  // namespace

// Ids of another generation are dropped without a GL call, because the same numbers may name
// unrelated objects in the present device. The handle ends up empty either way, so a second
// release does nothing. Vertex arrays that a secondary device made for a mesh are not reached from
// here; ForgetUnusedVertexArrays removes those.
void ReleaseGpu(GpuHandle& h, GpuKind kind) {
  if (IsLive(h)) {
    switch (kind) {
      case GpuKind::Mesh:
        if (h.ids[0]) glDeleteVertexArrays(1, &h.ids[0]);
        if (h.ids[1]) glDeleteBuffers(1, &h.ids[1]);
        if (h.ids[2]) glDeleteBuffers(1, &h.ids[2]);
        break;
      case GpuKind::Texture:
        if (h.ids[0]) glDeleteTextures(1, &h.ids[0]);
        break;
      case GpuKind::RenderTarget:
        if (h.ids[0]) glDeleteTextures(1, &h.ids[0]);
        if (h.ids[1]) glDeleteFramebuffers(1, &h.ids[1]);
        if (h.ids[2]) glDeleteRenderbuffers(1, &h.ids[2]);
        break;
    }
  }
  h = GpuHandle();
}

GraphicsDevice* GraphicsDevice::Current() { return current; }

// The layout and index buffer are recorded once in each vertex array, so DrawStream only has to
// bind the array and refill its buffers.
void GraphicsDevice::MakeStreamBuffers() {
  for (StreamBuffers& b : stream_) {
    glGenVertexArrays(1, &b.vao);
    glGenBuffers(1, &b.vbo);
    glGenBuffers(1, &b.ibo);
    glBindVertexArray(b.vao);
    BindVertexLayout(b.vbo, b.ibo);
  }
  // Unbinding keeps a later index buffer bind from changing the last array made above.
  glBindVertexArray(0);
  glGenBuffers(kInstanceBuffers, instanceBuffers_);
}

// Takes over the primary's generation and leaves current alone, so asset handles stay live while
// both devices exist. Vertex arrays are not shared between GL contexts, so this device makes its
// own set, and its context must be current on the calling thread.
GraphicsDevice::GraphicsDevice(Secondary, const GraphicsDevice& primary)
    : primary_(false), generation_(primary.generation_) {
  MakeStreamBuffers();
  // Its targets are render textures, which keep depth when made with it.
  screenHasDepth_ = targetHasDepth_ = true;
}

GraphicsDevice::GraphicsDevice() : generation_(nextGeneration++) {
  // Registering the device before anything else matters for code that asks for the live
  // generation: from here on it reads this device's number instead of 0.
  assert(!current && "one graphics device at a time");
  current = this;
  RegisterBuiltinShaders();
  MakeStreamBuffers();
  // The screen keeps depth unless the window was made without it.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Stays 0 if the query fails, which then counts as a screen without depth.
  GLint depthBits = 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
  // Asking about depth on a screen that has none can raise a GL error; emptying the queue keeps it
  // from being blamed on a later call.
  while (glGetError() != GL_NO_ERROR) {
  }
  screenHasDepth_ = depthBits > 0;
  targetHasDepth_ = screenHasDepth_;
}

GraphicsDevice::~GraphicsDevice() {
  for (auto& [shader, builds] : programs_)
    for (const auto& program : builds.program)
      if (program) glDeleteProgram(program->id);
  for (StreamBuffers& b : stream_) {
    glDeleteVertexArrays(1, &b.vao);
    glDeleteBuffers(1, &b.vbo);
    glDeleteBuffers(1, &b.ibo);
  }
  glDeleteBuffers(kInstanceBuffers, instanceBuffers_);
  for (auto& [serial, vao] : vertexArrays_) glDeleteVertexArrays(1, &vao.id);
  // A secondary device going away must leave current set, since the primary and all asset handles
  // are still live.
  if (!primary_) return;
  // Every asset's GL objects of this generation read as gone from now on;
  // the context goes with the window, taking the objects with it.
  current = nullptr;
}

// Both stages get the same two flags, so the vertex outputs and fragment inputs are built for the
// same variant.
GLuint GraphicsDevice::CompileProgram(const ShaderDesc& desc, bool mainTexture, bool instanced) {
  return LinkProgram(ShaderPrelude(true, mainTexture, instanced) + desc.vertexSource,
                     ShaderPrelude(false, mainTexture, instanced) + desc.fragmentSource, desc.name);
}

// Both stages are compiled before either result is checked, so one run logs the errors of both.
// Returns 0 on failure with everything made here deleted; otherwise the caller owns the program.
GLuint LinkProgram(const std::string& vertexSource, const std::string& fragmentSource, const std::string& name) {
  GLuint vs = CompileStage(GL_VERTEX_SHADER, vertexSource, name);
  GLuint fs = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, name);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // GL only marks an attached shader for deletion; it goes away together with the program, so
  // deleting here is fine before the link status is read.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log - 1, nullptr, log);
    Log::Error("Shader '" + name + "' does not link: " + log);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

void WaitAndDeleteFence(void* fence) {
  if (!fence) return;
  auto sync = static_cast<GLsync>(fence);
  // The flush bit pushes out this context's queued commands first; without it, a fence created
  // here and still sitting in the queue might never signal. The wait ends as soon as the fence
  // signals, or after two seconds at the latest.
  glClientWaitSync(sync, GL_SYNC_FLUSH_COMMANDS_BIT, kFenceWaitNanoseconds);
  glDeleteSync(sync);
}

// Builds are kept per shader object and thrown away when its version changes. That frees the
// Program objects too, so a pointer from ProgramFor must not be held across a new registration of
// the shader.
GraphicsDevice::Builds& GraphicsDevice::BuildsFor(const Shader& shader) {
  Builds& builds = programs_[&shader];
  if (builds.version != shader.version()) {
    // New, or registered again: its builds are made anew.
    for (const auto& program : builds.program)
      if (program) glDeleteProgram(program->id);
    builds = Builds();
    builds.version = shader.version();
    const ShaderDesc& d = shader.desc();
    constexpr std::string_view kMacro = "GR_MAIN_TEXTURE";
    const ShaderProperty* mainTex = shader.FindProperty("_MainTex");
    // A build without the main texture is allowed only if leaving it out can't change the picture:
    // the slot is absent or defaults to white, and the source mentions the macro that switches the
    // sampling.
    builds.textureless = (!mainTex || mainTex->texture == "white") &&
                         (d.vertexSource.find(kMacro) != std::string::npos ||
                          d.fragmentSource.find(kMacro) != std::string::npos);
    // Instances carry their matrices as vertex attributes, which fragments can't read from these
    // uniforms. The test is a plain text search, so even a comment or a longer name containing
    // u_model turns instancing off, which costs speed but not correctness.
    builds.instancing = d.fragmentSource.find("u_model") == std::string::npos &&
                        d.fragmentSource.find("u_normalMatrix") == std::string::npos;
  }
  return builds;
}

bool GraphicsDevice::SupportsInstancing(const Shader& shader) { return BuildsFor(shader).instancing; }

bool GraphicsDevice::SkipsMainTexture(const Material& material) {
  return material.shader() && BuildsFor(*material.shader()).textureless && !material.mainTexture();
}

// Finds or builds one of up to four variants; null when it does not compile or link. Callers must
// pass the same flags when preparing and when drawing, or the draw will compile a variant of its
// own.
Program* GraphicsDevice::ProgramFor(const Shader& shader, bool mainTexture, bool instanced) {
  Builds& builds = BuildsFor(shader);
  assert((!instanced || builds.instancing) && "this shader's fragments read the object's matrices");
  const bool textured = mainTexture || !builds.textureless;
  // Bit 0 is the main texture, bit 1 instancing: a textured, instanced build is 1 + 2 = 3. A
  // shader without a textureless build always has bit 0 set, so it uses slots 1 and 3 only.
  const int b = (textured ? 1 : 0) + (instanced ? 2 : 0);
  if (builds.program[b]) return builds.program[b].get();
  if (builds.failed[b]) return nullptr;
  const GLuint id = CompileProgram(shader.desc(), textured, instanced);
  if (!id) {
    // Remembered so that a broken shader is compiled and logged once, not on every draw; a new
    // shader version clears it.
    builds.failed[b] = true;
    return nullptr;
  }
  auto p = std::make_unique<Program>();
  p->id = id;
  p->shaderVersion = shader.version();
  GLint count = 0;
  glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
  // glUniform1i below writes to the program in use, so it must be selected before the samplers get
  // their units.
  glUseProgram(id);
  int unit = 0;
  for (GLint i = 0; i < count; ++i) {
    char name[256] = {};
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(id, GLuint(i), sizeof name - 1, nullptr, &size, &type, name);
    Program::Uniform u;
    u.location = glGetUniformLocation(id, name);
    u.type = type;
    if (type == GL_SAMPLER_2D) {
      // Units are handed out in the order GL lists the samplers and stay fixed for the program's
      // life, so BeginDraw only has to bind textures to them.
      u.unit = unit++;
      glUniform1i(u.location, u.unit);
      u.scaleOffset = glGetUniformLocation(id, (std::string(name) + "_ST").c_str());
    }
    p->uniforms[name] = u;
  }
  // Names the linker dropped as unused come back as -1, which BeginDraw tests before setting each
  // one.
  auto loc = [&](const char* n) { return glGetUniformLocation(id, n); };
  p->model = loc("u_model");
  p->view = loc("u_view");
  p->proj = loc("u_proj");
  p->normalMatrix = loc("u_normalMatrix");
  p->lightDir = loc("u_lightDir");
  p->lightColor = loc("u_lightColor");
  p->ambient = loc("u_ambient");
  p->cameraPos = loc("u_cameraPos");
  p->time = loc("u_time");
  p->fog = loc("u_fog");
  p->fogColor = loc("u_fogColor");
  builds.program[b] = std::move(p);
  return builds.program[b].get();
}

// Returns false for a mesh with nothing to draw, and true once the buffers hold the mesh's present
// version. DrawMesh and DrawMeshInstances never upload; they draw what this left behind.
bool GraphicsDevice::PrepareMesh(const Mesh& mesh) {
  if (mesh.vertices().empty() || mesh.triangleCount() == 0) return false;
  GpuHandle& h = mesh.gpu();
  if (!IsLive(h)) {
    h = GpuHandle();
    h.generation = generation_;
    // The serial changes only when new GL objects are made. A later upload refills the same
    // buffers, so vertex arrays that other devices keyed by this serial stay correct.
    h.serial = NextGpuSerial();
    glGenVertexArrays(1, &h.ids[0]);
    glGenBuffers(1, &h.ids[1]);
    glGenBuffers(1, &h.ids[2]);
    glBindVertexArray(h.ids[0]);
    BindVertexLayout(h.ids[1], h.ids[2]);
    glBindVertexArray(0);
  }
  if (h.version == mesh.version()) return true;
  const auto& v = mesh.vertices();
  const auto& n = mesh.normals();
  const auto& uv = mesh.uv();
  const auto& c = mesh.colors32();
  // An optional array counts only if it has one entry per vertex. Otherwise its values are
  // replaced: normals point up, texture coordinates are 0 and colours are white.
  const bool hasN = n.size() == v.size(), hasUv = uv.size() == v.size(), hasC = c.size() == v.size();
  std::vector<GpuVertex> data(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    GpuVertex& g = data[i];
    g.px = v[i].x, g.py = v[i].y, g.pz = v[i].z;
    const Vector3 nn = hasN ? n[i] : Vector3::up;
    g.nx = nn.x, g.ny = nn.y, g.nz = nn.z;
    g.u = hasUv ? uv[i].x : 0.0f;
    g.v = hasUv ? uv[i].y : 0.0f;
    const Color32 cc = hasC ? c[i] : Color32(255, 255, 255, 255);
    g.r = cc.r, g.g = cc.g, g.b = cc.b, g.a = cc.a;
  }
  std::vector<std::uint32_t> indices;
  indices.reserve(size_t(mesh.triangleCount()) * 3);
  auto& cells = mesh.gpuCells();
  cells.assign(size_t(mesh.subMeshCount()), {});
  for (int s = 0; s < mesh.subMeshCount(); ++s) {
    const auto& tris = mesh.GetTriangles(s);
    // Grouping works on a copy of the triangle list, and the result goes to GL. Submeshes are
    // appended in order, which the draw methods rely on when they add up the earlier lists to find
    // where one starts.
    std::vector<std::uint32_t> part(tris.begin(), tris.end());
    // A dynamic mesh keeps empty cells and is therefore drawn whole, which saves regrouping it on
    // each upload.
    if (!mesh.isDynamic()) cells[size_t(s)] = GroupIntoCells(v, part);
    indices.insert(indices.end(), part.begin(), part.end());
  }
  const GLenum usage = mesh.isDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  // Bound first because the index buffer bind below is stored in whichever vertex array is
  // current.
  glBindVertexArray(h.ids[0]);
  glBindBuffer(GL_ARRAY_BUFFER, h.ids[1]);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(GpuVertex)), data.data(), usage);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, h.ids[2]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(), usage);
  glBindVertexArray(0);
  h.version = mesh.version();
  mesh.NoteUploaded();
  return true;
}

// A secondary device shares the mesh's buffers but needs its own vertex array, made on first use.
// It is looked up by serial, not by GL name, as GL may hand a deleted name to another mesh.
GLuint GraphicsDevice::VertexArrayFor(const Mesh& mesh) {
  const GpuHandle& h = mesh.gpu();
  if (primary_) return h.ids[0];
  OwnVertexArray& own = vertexArrays_[h.serial];
  own.lastUse = vertexArrayClock_;
  if (!own.id) {
    glGenVertexArrays(1, &own.id);
    glBindVertexArray(own.id);
    BindVertexLayout(h.ids[1], h.ids[2]);
    glBindVertexArray(0);
  }
  return own.id;
}

// Each call advances the clock by one, so it is meant to run once a frame. With frames = 2, an
// array last used at clock 10 survives the calls that reach 11 and 12 and is deleted at 13.
void GraphicsDevice::ForgetUnusedVertexArrays(int frames) {
  ++vertexArrayClock_;
  std::erase_if(vertexArrays_, [&](auto& entry) {
    if (vertexArrayClock_ - entry.second.lastUse <= frames) return false;
    glDeleteVertexArrays(1, &entry.second.id);
    return true;
  });
}

// Makes the same program and texture choices as BeginDraw and discards the results, so that the
// work they cause happens here and not in the middle of drawing. The two must be changed together.
void GraphicsDevice::PrepareMaterial(const Material& material, bool instanced) {
  const Shader* shader = material.shader();
  if (!shader) return;
  Program* p = ProgramFor(*shader, !SkipsMainTexture(material), instanced);
  if (!p) return;
  for (const auto& [name, u] : p->uniforms) {
    if (u.type != GL_SAMPLER_2D) continue;
    auto it = material.textures().find(name);
    const ShaderProperty* prop = shader->FindProperty(name);
    TextureFor(it != material.textures().end() ? it->second.texture : nullptr, prop ? prop->texture : "white");
  }
}

// A target without a framebuffer falls back to the screen, as null does.
void GraphicsDevice::BindTarget(RenderTexture* target, int screenWidth, int screenHeight) {
  if (target && target->Framebuffer()) {
    glBindFramebuffer(GL_FRAMEBUFFER, target->Framebuffer());
    glViewport(0, 0, target->width(), target->height());
    targetHasDepth_ = target->depth() > 0;
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer_);
    glViewport(0, 0, screenWidth, screenHeight);
    targetHasDepth_ = screenHasDepth_;
  }
}

// Sets each piece of state on every call, both on and off, so nothing depends on the previous
// draw.
void GraphicsDevice::ApplyState(const ShaderDesc& d, bool invertCulling) {
  switch (d.blend) {
    case BlendMode::Opaque:
      glDisable(GL_BLEND);
      break;
    case BlendMode::AlphaBlend:
      glEnable(GL_BLEND);
      // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 =
      // 0.75. With the colour factors it would stay at 0.25 + 0.25 = 0.5.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Additive:
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      break;
  }
  if (d.depthTest) {
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal lets a surface drawn again at exactly the same depth pass.
    glDepthFunc(GL_LEQUAL);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  // GL writes depth only while the depth test is enabled, so depthWrite has no effect without
  // depthTest. The mask also governs glClear: a depth clear after a draw with it off needs it
  // turned on again.
  glDepthMask(d.depthWrite ? GL_TRUE : GL_FALSE);
  if (d.depthOffset) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative values pull the surface towards the viewer, so it wins against one lying in the
    // same plane.
    glPolygonOffset(-1.0f, -2.0f);
  } else {
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
  if (d.cull == CullMode::Off) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glCullFace(d.cull == CullMode::Back ? GL_BACK : GL_FRONT);
  }
  // Our front faces wind clockwise on screen; a mirror matrix turns them round.
  glFrontFace(invertCulling ? GL_CCW : GL_CW);
}

// A texture that yields no handle is treated like a missing one. Any fallback name other than gray
// or black gives white.
GLuint GraphicsDevice::TextureFor(const std::shared_ptr<Texture>& texture, const std::string& fallback) {
  if (texture)
    if (GLuint id = texture->NativeHandle()) return id;
  if (fallback == "gray") return Texture2D::Gray()->NativeHandle();
  if (fallback == "black") {
    static std::shared_ptr<Texture2D> black = [] {
      auto b = std::make_shared<Texture2D>(1, 1);
      b->SetPixel(0, 0, Color32(0, 0, 0, 255));
      return b;
    }();
    return black->NativeHandle();
  }
  return Texture2D::White()->NativeHandle();
}

// Returns null when there is no shader or its build failed; the caller must then skip the draw, as
// no program was selected.
Program* GraphicsDevice::BeginDraw(const Material& material, const Matrix4x4& model, const FrameUniforms& f,
                                   bool instanced) {
  const Shader* shader = material.shader();
  if (!shader) return nullptr;
  Program* p = ProgramFor(*shader, !SkipsMainTexture(material), instanced);
  if (!p) return nullptr;
  glUseProgram(p->id);
  if (p->model >= 0) glUniformMatrix4fv(p->model, 1, GL_FALSE, model.data());
  if (p->view >= 0) glUniformMatrix4fv(p->view, 1, GL_FALSE, f.view.data());
  if (p->proj >= 0) glUniformMatrix4fv(p->proj, 1, GL_FALSE, f.proj.data());
  if (p->normalMatrix >= 0) SetMatrix3FromModel(p->normalMatrix, model);
  if (p->lightDir >= 0) glUniform3f(p->lightDir, f.lightDir.x, f.lightDir.y, f.lightDir.z);
  if (p->lightColor >= 0) glUniform3f(p->lightColor, f.lightColor.r, f.lightColor.g, f.lightColor.b);
  if (p->ambient >= 0) glUniform3f(p->ambient, f.ambient.r, f.ambient.g, f.ambient.b);
  if (p->cameraPos >= 0) glUniform3f(p->cameraPos, f.cameraPos.x, f.cameraPos.y, f.cameraPos.z);
  // The same clock at four speeds: at 10 seconds the shader gets (0.5, 10, 20, 30).
  if (p->time >= 0) glUniform4f(p->time, f.time / 20.0f, f.time, f.time * 2.0f, f.time * 3.0f);
  if (p->fog >= 0) {
    // (start, 1 / span): the shaders' factor is clamp((d - x) * y); y = 0 keeps it 0.
    const bool on = f.fogEnd > f.fogStart;
    // With fog from 10 to 30 this sends (10, 0.05), so at distance 20 the factor is (20 - 10) *
    // 0.05 = 0.5. An end at or before the start turns fog off and avoids the division by zero.
    glUniform2f(p->fog, f.fogStart, on ? 1.0f / (f.fogEnd - f.fogStart) : 0.0f);
  }
  if (p->fogColor >= 0) glUniform3f(p->fogColor, f.fogColor.r, f.fogColor.g, f.fogColor.b);

  // Runs after the frame's uniforms, so a material value with the same name replaces them. Names
  // the program lacks are skipped, and the uniform's own type decides how many components are
  // sent.
  for (const auto& [name, value] : material.vectors()) {
    const Program::Uniform* u = p->Find(name);
    if (!u) continue;
    switch (u->type) {
      case GL_FLOAT: glUniform1f(u->location, value.x); break;
      case GL_FLOAT_VEC2: glUniform2f(u->location, value.x, value.y); break;
      case GL_FLOAT_VEC3: glUniform3f(u->location, value.x, value.y, value.z); break;
      case GL_FLOAT_VEC4: glUniform4f(u->location, value.x, value.y, value.z, value.w); break;
      default: break;
    }
  }
  // Every sampler gets a texture (the slot's, or its default), so a program
  // never samples whatever the previous draw left bound.
  for (const auto& [name, u] : p->uniforms) {
    if (u.type != GL_SAMPLER_2D) continue;
    const Material::TextureSlot* slot = nullptr;
    auto it = material.textures().find(name);
    if (it != material.textures().end()) slot = &it->second;
    const ShaderProperty* prop = shader->FindProperty(name);
    glActiveTexture(GL_TEXTURE0 + GLenum(u.unit));
    glBindTexture(GL_TEXTURE_2D, TextureFor(slot ? slot->texture : nullptr, prop ? prop->texture : "white"));
    if (u.scaleOffset >= 0) {
      const Vector2 scale = slot ? slot->scale : Vector2(1, 1);
      const Vector2 offset = slot ? slot->offset : Vector2(0, 0);
      glUniform4f(u.scaleOffset, scale.x, scale.y, offset.x, offset.y);
    }
  }
  glActiveTexture(GL_TEXTURE0);
  ApplyState(shader->desc(), GL::invertCulling);
  return p;
}

// Returns the triangles drawn, 0 if the mesh was not prepared. The frustum must be in world space,
// because each cell's box is taken there by the model matrix before the test.
int GraphicsDevice::DrawMesh(const Mesh& mesh, int subMesh, const Frustum* frustum, const Matrix4x4& model) {
  const GpuHandle& h = mesh.gpu();
  if (!IsLive(h)) return 0;
  size_t first = 0;
  for (int s = 0; s < subMesh && s < mesh.subMeshCount(); ++s) first += mesh.GetTriangles(s).size();
  const size_t count = mesh.GetTriangles(subMesh).size();
  if (count == 0) return 0;
  glBindVertexArray(VertexArrayFor(mesh));
  const auto draw = [&](size_t from, size_t indexCount) {
    // Offsets are in bytes and indices take four each. Cell positions count from the start of the
    // submesh, hence the added first.
    glDrawElements(GL_TRIANGLES, GLsizei(indexCount), GL_UNSIGNED_INT, (void*)((first + from) * 4));
    Drew(int(indexCount / 3));
    return int(indexCount / 3);
  };
  int drawn = 0;
  const auto& cells = mesh.gpuCells();
  if (!frustum || size_t(subMesh) >= cells.size() || cells[size_t(subMesh)].empty()) {
    drawn = draw(0, count);
  } else {
    // Neighbouring cells in view draw as one run.
    size_t runFrom = 0, runCount = 0;
    for (const MeshCell& cell : cells[size_t(subMesh)]) {
      if (!frustum->Intersects(cell.bounds.Transformed(model))) continue;
      // Cells 0-299 and 300-449 in view join into one draw of 450 indices; if 450-599 is out of
      // view, a cell starting at 600 begins a second draw.
      if (runCount > 0 && runFrom + runCount == cell.first) {
        runCount += cell.count;
        continue;
      }
      if (runCount > 0) drawn += draw(runFrom, runCount);
      runFrom = cell.first;
      runCount = cell.count;
    }
    if (runCount > 0) drawn += draw(runFrom, runCount);
  }
  glBindVertexArray(0);
  return drawn;
}

int GraphicsDevice::DrawMeshInstances(const Mesh& mesh, int subMesh, const std::vector<Matrix4x4>& models) {
  const GpuHandle& h = mesh.gpu();
  if (!IsLive(h) || models.empty()) return 0;
  size_t first = 0;
  for (int s = 0; s < subMesh && s < mesh.subMeshCount(); ++s) first += mesh.GetTriangles(s).size();
  const size_t count = mesh.GetTriangles(subMesh).size();
  if (count == 0) return 0;
  const int perInstance = int(count / 3);
  glBindVertexArray(VertexArrayFor(mesh));
  int drawn = 0;
  // Each pass uploads and draws one batch. With 1000 triangles due and 300 per copy, the batch is
  // (1000 + 299) / 300 = 4 copies, or 1200 triangles, which makes Drew flush right after it.
  for (size_t from = 0; from < models.size();) {
    // Up to the copy that makes the next flush due (one at least), so that
    // GL can start on them while the rest is handed over.
    const int due = kFlushTriangles - trianglesSinceFlush_;
    const size_t room = !flushWhileDrawing_ ? models.size()
                                            : size_t(std::max(1, (due + perInstance - 1) / std::max(1, perInstance)));
    const size_t n = std::min(room, models.size() - from);
    instanceData_.resize(n * kInstanceFloats);
    for (size_t i = 0; i < n; ++i) {
      float* out = instanceData_.data() + i * kInstanceFloats;
      std::copy_n(models[from + i].data(), 16, out);
      NormalMatrix(models[from + i], out + 16);
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffers_[nextInstanceBuffer_]);
    // Moving on to the next buffer avoids refilling one that GL may still be reading for the batch
    // just submitted.
    nextInstanceBuffer_ = (nextInstanceBuffer_ + 1) % kInstanceBuffers;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceData_.size() * sizeof(float)), instanceData_.data(),
                 GL_STREAM_DRAW);
    const GLsizei stride = kInstanceFloats * sizeof(float);
    // A matrix attribute takes one location per column. An instance is 25 floats, or 100 bytes:
    // model columns at bytes 0, 16, 32 and 48, normal columns at 64, 76 and 88. They are pointed
    // anew for each batch because the buffer differs.
    for (GLuint c = 0; c < 4; ++c) {
      glEnableVertexAttribArray(kInstanceModelLocation + c);
      glVertexAttribPointer(kInstanceModelLocation + c, 4, GL_FLOAT, GL_FALSE, stride,
                            (void*)(c * 4 * sizeof(float)));
      // Divisor 1 advances the attribute once per instance instead of once per vertex.
      glVertexAttribDivisor(kInstanceModelLocation + c, 1);
    }
    for (GLuint c = 0; c < 3; ++c) {
      glEnableVertexAttribArray(kInstanceNormalLocation + c);
      glVertexAttribPointer(kInstanceNormalLocation + c, 3, GL_FLOAT, GL_FALSE, stride,
                            (void*)((16 + c * 3) * sizeof(float)));
      glVertexAttribDivisor(kInstanceNormalLocation + c, 1);
    }
    glDrawElementsInstanced(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT, (void*)(first * 4), GLsizei(n));
    Drew(perInstance * int(n));
    drawn += perInstance * int(n);
    from += n;
  }
  glBindVertexArray(0);
  return drawn;
}

// Every draw must report here, or the counts and the flush timing drift.
void GraphicsDevice::Drew(int triangleCount) {
  ++drawCalls;
  triangles += triangleCount;
  trianglesSinceFlush_ += triangleCount;
  if (flushWhileDrawing_ && trianglesSinceFlush_ >= kFlushTriangles) Flush();
}

void GraphicsDevice::Flush() {
  // Nothing was drawn since the last flush, so an extra call costs nothing and is not counted.
  if (trianglesSinceFlush_ == 0) return;
  glFlush();
  ++flushes;
  trianglesSinceFlush_ = 0;
}

// For geometry used once; it goes through a ring of buffers so that successive calls do not refill
// the same one. The program and state must already be set by the caller.
void GraphicsDevice::DrawStream(const std::vector<GpuVertex>& vertices,
                                const std::vector<std::uint32_t>& indices) {
  if (vertices.empty() || indices.empty()) return;
  const StreamBuffers& b = stream_[nextStream_];
  nextStream_ = (nextStream_ + 1) % kStreamBuffers;
  glBindVertexArray(b.vao);
  glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(GpuVertex)), vertices.data(),
               GL_STREAM_DRAW);
  // Fills this stream's own index buffer, since binding the vertex array above also bound it.
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(), GL_STREAM_DRAW);
  glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
  Drew(int(indices.size() / 3));
}

// The corners are already in clip space, so the program in use should pass positions through
// unchanged. They run clockwise, the front side under ApplyState's usual winding, and texture
// coordinate (0, 0) is at the bottom left.
void GraphicsDevice::DrawFullscreen() {
  std::vector<GpuVertex> v(4);
  const float corners[4][4] = {{-1, -1, 0, 0}, {-1, 1, 0, 1}, {1, 1, 1, 1}, {1, -1, 1, 0}};
  for (int i = 0; i < 4; ++i) {
    v[i] = GpuVertex{corners[i][0], corners[i][1], 0, 0, 0, 1, corners[i][2], corners[i][3],
                     ToByte(1), ToByte(1), ToByte(1), ToByte(1)};
  }
  DrawStream(v, {0, 1, 2, 0, 2, 3});
}

}  // namespace engine::detail
