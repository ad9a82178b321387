// The GL device: programs, uploads, pipeline state and draw calls.
#include "engine/render/graphics_device.h"

#include <cassert>
#include <cstring>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine::detail {
namespace {

GraphicsDevice* current = nullptr;
unsigned nextGeneration = 1;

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

void SetMatrix3FromModel(GLint location, const Matrix4x4& model) {
  // Normals take the inverse transpose, so non-uniform scales keep them square.
  const Matrix4x4 n = model.inverse().transpose();
  const float m3[9] = {n.m[0], n.m[1], n.m[2], n.m[4], n.m[5], n.m[6], n.m[8], n.m[9], n.m[10]};
  glUniformMatrix3fv(location, 1, GL_FALSE, m3);
}

std::uint8_t ToByte(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return std::uint8_t(v * 255.0f + 0.5f);
}

}  // namespace

unsigned CurrentGpuGeneration() { return current ? current->generation() : 0; }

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

GraphicsDevice::GraphicsDevice() : generation_(nextGeneration++) {
  assert(!current && "one graphics device at a time");
  current = this;
  RegisterBuiltinShaders();
  for (StreamBuffers& b : stream_) {
    glGenVertexArrays(1, &b.vao);
    glGenBuffers(1, &b.vbo);
    glGenBuffers(1, &b.ibo);
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    const GLsizei stride = sizeof(GpuVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(GpuVertex, px));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(GpuVertex, nx));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(GpuVertex, u));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, (void*)offsetof(GpuVertex, r));
  }
  glBindVertexArray(0);
}

GraphicsDevice::~GraphicsDevice() {
  for (auto& [shader, p] : programs_) glDeleteProgram(p->id);
  for (StreamBuffers& b : stream_) {
    glDeleteVertexArrays(1, &b.vao);
    glDeleteBuffers(1, &b.vbo);
    glDeleteBuffers(1, &b.ibo);
  }
  // Every asset's GL objects of this generation read as gone from now on;
  // the context goes with the window, taking the objects with it.
  current = nullptr;
}

GLuint GraphicsDevice::CompileProgram(const ShaderDesc& desc) {
  GLuint vs = CompileStage(GL_VERTEX_SHADER, ShaderPrelude(true) + desc.vertexSource, desc.name);
  GLuint fs = CompileStage(GL_FRAGMENT_SHADER, ShaderPrelude(false) + desc.fragmentSource, desc.name);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log - 1, nullptr, log);
    Log::Error("Shader '" + desc.name + "' does not link: " + log);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

Program* GraphicsDevice::ProgramFor(const Shader& shader) {
  auto it = programs_.find(&shader);
  if (it != programs_.end() && it->second->shaderVersion == shader.version()) return it->second.get();
  auto fail = failed_.find(&shader);
  if (fail != failed_.end() && fail->second) return nullptr;
  if (it != programs_.end()) {
    glDeleteProgram(it->second->id);
    programs_.erase(it);
  }
  const GLuint id = CompileProgram(shader.desc());
  if (!id) {
    failed_[&shader] = true;
    return nullptr;
  }
  auto p = std::make_unique<Program>();
  p->id = id;
  p->shaderVersion = shader.version();
  GLint count = 0;
  glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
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
      u.unit = unit++;
      glUniform1i(u.location, u.unit);
    }
    p->uniforms[name] = u;
  }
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
  Program* raw = p.get();
  programs_[&shader] = std::move(p);
  return raw;
}

bool GraphicsDevice::PrepareMesh(const Mesh& mesh) {
  if (mesh.vertices().empty() || mesh.triangleCount() == 0) return false;
  GpuHandle& h = mesh.gpu();
  if (!IsLive(h)) {
    h = GpuHandle();
    h.generation = generation_;
    glGenVertexArrays(1, &h.ids[0]);
    glGenBuffers(1, &h.ids[1]);
    glGenBuffers(1, &h.ids[2]);
    glBindVertexArray(h.ids[0]);
    glBindBuffer(GL_ARRAY_BUFFER, h.ids[1]);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, h.ids[2]);
    const GLsizei stride = sizeof(GpuVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(GpuVertex, px));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(GpuVertex, nx));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(GpuVertex, u));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, (void*)offsetof(GpuVertex, r));
    glBindVertexArray(0);
  }
  if (h.version == mesh.version()) return true;
  const auto& v = mesh.vertices();
  const auto& n = mesh.normals();
  const auto& uv = mesh.uv();
  const auto& c = mesh.colors32();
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
  for (int s = 0; s < mesh.subMeshCount(); ++s)
    for (int i : mesh.GetTriangles(s)) indices.push_back(std::uint32_t(i));
  const GLenum usage = mesh.isDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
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

void GraphicsDevice::BindTarget(RenderTexture* target, int screenWidth, int screenHeight) {
  if (target && target->Framebuffer()) {
    glBindFramebuffer(GL_FRAMEBUFFER, target->Framebuffer());
    glViewport(0, 0, target->width(), target->height());
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screenWidth, screenHeight);
  }
}

void GraphicsDevice::ApplyState(const ShaderDesc& d, bool invertCulling) {
  switch (d.blend) {
    case BlendMode::Opaque:
      glDisable(GL_BLEND);
      break;
    case BlendMode::AlphaBlend:
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Additive:
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      break;
  }
  if (d.depthTest) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDepthMask(d.depthWrite ? GL_TRUE : GL_FALSE);
  if (d.depthOffset) {
    glEnable(GL_POLYGON_OFFSET_FILL);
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

Program* GraphicsDevice::BeginDraw(const Material& material, const Matrix4x4& model,
                                   const FrameUniforms& f) {
  const Shader* shader = material.shader();
  if (!shader) return nullptr;
  Program* p = ProgramFor(*shader);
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
  if (p->time >= 0) glUniform4f(p->time, f.time / 20.0f, f.time, f.time * 2.0f, f.time * 3.0f);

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
    if (const Program::Uniform* st = p->Find(name + "_ST")) {
      const Vector2 scale = slot ? slot->scale : Vector2(1, 1);
      const Vector2 offset = slot ? slot->offset : Vector2(0, 0);
      glUniform4f(st->location, scale.x, scale.y, offset.x, offset.y);
    }
  }
  glActiveTexture(GL_TEXTURE0);
  ApplyState(shader->desc(), GL::invertCulling);
  return p;
}

int GraphicsDevice::DrawMesh(const Mesh& mesh, int subMesh) {
  const GpuHandle& h = mesh.gpu();
  if (!IsLive(h)) return 0;
  size_t first = 0;
  for (int s = 0; s < subMesh && s < mesh.subMeshCount(); ++s) first += mesh.GetTriangles(s).size();
  const size_t count = mesh.GetTriangles(subMesh).size();
  if (count == 0) return 0;
  glBindVertexArray(h.ids[0]);
  glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT, (void*)(first * 4));
  glBindVertexArray(0);
  ++drawCalls;
  triangles += int(count / 3);
  return int(count / 3);
}

void GraphicsDevice::DrawStream(const std::vector<GpuVertex>& vertices,
                                const std::vector<std::uint32_t>& indices) {
  if (vertices.empty() || indices.empty()) return;
  const StreamBuffers& b = stream_[nextStream_];
  nextStream_ = (nextStream_ + 1) % kStreamBuffers;
  glBindVertexArray(b.vao);
  glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(GpuVertex)), vertices.data(),
               GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(), GL_STREAM_DRAW);
  glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
  ++drawCalls;
  triangles += int(indices.size() / 3);
}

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
