// The interface's frame: events first, then OnGUI and (with a window) the
// canvases and labels drawn through Dear ImGui draw lists with our own
// GL ES 3.0 draw of the lists.
#include "engine/ui/ui_system.h"

#include <imgui.h>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/window.h"
#include "engine/render/font.h"
#include "engine/render/gl.h"
#include "engine/render/render_events.h"
#include "engine/render/texture.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/gui.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_painter.h"
#include "engine/ui/ui_tree.h"

namespace engine {
namespace {

constexpr int kMaxVerticesPerList = 60000;  // 16-bit indices

ImU32 ToIm(Color32 c) { return IM_COL32(c.r, c.g, c.b, c.a); }

ImTextureID TextureId(UiTexture t) {
  GLuint id = 0;
  if (t.font) id = Font::Default().NativeHandle();
  else if (t.texture) id = t.texture->NativeHandle();
  if (!id) id = Texture2D::White()->NativeHandle();
  return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id));
}

const char* kVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_proj;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_proj * vec4(a_position, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D u_texture;
in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;
void main() { fragColor = v_color * texture(u_texture, v_uv); }
)";

GLuint Compile(GLenum stage, const char* source) {
  GLuint s = glCreateShader(stage);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
    Log::Error(std::string("The interface shader does not compile: ") + log);
  }
  return s;
}

// Writes the interface's triangles into ImGui draw lists (y flipped to
// ImGui's top-left origin), starting a new list before 16-bit indices run out.
class ImGuiPainter final : public UiPainter {
 public:
  explicit ImGuiPainter(float screenHeight) : height_(screenHeight) {}
  std::vector<std::unique_ptr<ImDrawList>> lists;
  int vertexCount = 0;

  void Triangles(const std::vector<UiVertex>& vertices, const std::vector<std::uint32_t>& indices,
                 UiTexture texture) override {
    if (vertices.empty() || indices.empty() || vertices.size() > size_t(kMaxVerticesPerList)) return;
    if (lists.empty() || lists.back()->VtxBuffer.Size + int(vertices.size()) > kMaxVerticesPerList) {
      lists.push_back(std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData()));
      ImDrawList& l = *lists.back();
      l._ResetForNewFrame();
      l.PushClipRectFullScreen();
      l.PushTextureID(TextureId(UiTexture{}));
    }
    ImDrawList& l = *lists.back();
    const ImTextureID id = TextureId(texture);
    const bool switchTexture = l._CmdHeader.TextureId != id;
    if (switchTexture) l.PushTextureID(id);
    l.PrimReserve(int(indices.size()), int(vertices.size()));
    const auto base = ImDrawIdx(l._VtxCurrentIdx);
    for (const UiVertex& v : vertices)
      l.PrimWriteVtx(ImVec2(v.position.x, height_ - v.position.y), ImVec2(v.uv.x, v.uv.y), ToIm(v.color));
    for (std::uint32_t i : indices) l.PrimWriteIdx(ImDrawIdx(base + i));
    if (switchTexture) l.PopTextureID();
    vertexCount += int(vertices.size());
  }
  float time() const override { return Time::unscaledTime(); }

 private:
  float height_;
};

void PaintCaret(UiPainter& painter, const InputField& field) {
  const Text* text = field.textComponent.get();
  if (!text || !text->isActiveAndEnabled() || std::fmod(painter.time(), 1.0f) >= 0.5f) return;
  const RectTransform* rt = text->rectTransform();
  if (!rt) return;
  const Rect r = rt->rect();
  const float width = std::min(Font::Default().MeasureWidth(text->text, float(text->fontSize),
                                                            text->fontStyle == FontStyle::Bold),
                               r.width);
  const float x = r.xMin() + (r.width - width) * HorizontalFraction(text->alignment) + width + 2.0f;
  const float h = float(text->fontSize) * 1.1f;
  const float yMid = r.yMax() - (r.height - h) * VerticalFraction(text->alignment) - h * 0.5f;
  const Affine2D m = rt->LocalToScreen();
  const Color32 c(text->drawColor());
  std::vector<UiVertex> v = {{m.Apply(Vector2(x, yMid - h * 0.5f)), Vector2(0, 0), c},
                             {m.Apply(Vector2(x, yMid + h * 0.5f)), Vector2(0, 1), c},
                             {m.Apply(Vector2(x + 3.0f, yMid + h * 0.5f)), Vector2(1, 1), c},
                             {m.Apply(Vector2(x + 3.0f, yMid - h * 0.5f)), Vector2(1, 0), c}};
  painter.Triangles(v, {0, 1, 2, 0, 2, 3}, UiTexture{});
}

}  // namespace

struct UiSystem::Drawing {
  Window* window = nullptr;
  ImGuiContext* context = nullptr;
  GLuint program = 0;
  // The lists rotate through several buffers, so that filling one never
  // waits for GL to finish drawing what it held a frame ago.
  static constexpr int kBuffers = 8;
  GLuint vao[kBuffers] = {}, vbo[kBuffers] = {}, ibo[kBuffers] = {};
  int next = 0;
  GLint projLocation = -1, textureLocation = -1;

  void DrawList(const ImDrawList& list, int fbWidth, int fbHeight) {
    const int b = next;
    next = (next + 1) % kBuffers;
    glBindVertexArray(vao[b]);
    glBindBuffer(GL_ARRAY_BUFFER, vbo[b]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.VtxBuffer.Size) * GLsizeiptr(sizeof(ImDrawVert)),
                 list.VtxBuffer.Data, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list.IdxBuffer.Size) * GLsizeiptr(sizeof(ImDrawIdx)),
                 list.IdxBuffer.Data, GL_STREAM_DRAW);
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      if (cmd.UserCallback || cmd.ElemCount == 0) continue;
      const float x1 = std::max(cmd.ClipRect.x, 0.0f), y1 = std::max(cmd.ClipRect.y, 0.0f);
      const float x2 = std::min(cmd.ClipRect.z, float(fbWidth)), y2 = std::min(cmd.ClipRect.w, float(fbHeight));
      if (x2 <= x1 || y2 <= y1) continue;
      glScissor(GLint(x1), GLint(float(fbHeight) - y2), GLsizei(x2 - x1), GLsizei(y2 - y1));
      glBindTexture(GL_TEXTURE_2D, GLuint(reinterpret_cast<intptr_t>(cmd.GetTexID())));
      glDrawElements(GL_TRIANGLES, GLsizei(cmd.ElemCount), sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(intptr_t(cmd.IdxOffset * sizeof(ImDrawIdx))));
    }
  }

  void Draw(const std::vector<const ImDrawList*>& lists, int fbWidth, int fbHeight) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, fbWidth, fbHeight);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_SCISSOR_TEST);
    glUseProgram(program);
    const float l = 0, r = float(fbWidth), t = 0, b = float(fbHeight);
    const float proj[16] = {2.0f / (r - l), 0, 0, 0, 0, 2.0f / (t - b), 0, 0, 0, 0, -1, 0,
                            (r + l) / (l - r), (t + b) / (b - t), 0, 1};
    glUniformMatrix4fv(projLocation, 1, GL_FALSE, proj);
    glUniform1i(textureLocation, 0);
    glActiveTexture(GL_TEXTURE0);
    for (const ImDrawList* list : lists)
      if (list && list->VtxBuffer.Size > 0) DrawList(*list, fbWidth, fbHeight);
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
  }
};

UiSystem::UiSystem() = default;

UiSystem::UiSystem(Window& window) : drawing_(std::make_unique<Drawing>()) {
  assert(window.hasGraphics() && "drawing the interface needs a window with graphics");
  Drawing& d = *drawing_;
  d.window = &window;
  Font& font = Font::Default();
  d.context = ImGui::CreateContext(font.atlas());
  ImGui::SetCurrentContext(d.context);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.BackendRendererName = "gridrush_gles3";
  io.FontDefault = font.FaceFor(16.0f, false);
  font.NativeHandle();

  d.program = glCreateProgram();
  GLuint vs = Compile(GL_VERTEX_SHADER, kVertex), fs = Compile(GL_FRAGMENT_SHADER, kFragment);
  glAttachShader(d.program, vs);
  glAttachShader(d.program, fs);
  glLinkProgram(d.program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  d.projLocation = glGetUniformLocation(d.program, "u_proj");
  d.textureLocation = glGetUniformLocation(d.program, "u_texture");
  for (int i = 0; i < Drawing::kBuffers; ++i) {
    glGenVertexArrays(1, &d.vao[i]);
    glGenBuffers(1, &d.vbo[i]);
    glGenBuffers(1, &d.ibo[i]);
    glBindVertexArray(d.vao[i]);
    glBindBuffer(GL_ARRAY_BUFFER, d.vbo[i]);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.ibo[i]);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), (void*)offsetof(ImDrawVert, pos));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), (void*)offsetof(ImDrawVert, uv));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert), (void*)offsetof(ImDrawVert, col));
  }
  glBindVertexArray(0);
}

UiSystem::~UiSystem() {
  if (!drawing_) return;
  Drawing& d = *drawing_;
  glDeleteProgram(d.program);
  glDeleteVertexArrays(Drawing::kBuffers, d.vao);
  glDeleteBuffers(Drawing::kBuffers, d.vbo);
  glDeleteBuffers(Drawing::kBuffers, d.ibo);
  ImGui::DestroyContext(d.context);
}

void UiSystem::BeginFrame() { EventSystem::Process(); }

void UiSystem::SceneUnloading(Scene&) { EventSystem::Reset(); }

void UiSystem::Render() {
  GUI::BeginFrame();
  if (Runtime* rt = Runtime::Current()) rt->ForEachLiveBehaviour([](Behaviour& b) { RenderEvents::GUI(b); });
  if (!drawing_) return;

  Drawing& d = *drawing_;
  const int w = d.window->width(), h = d.window->height();
  ImGui::SetCurrentContext(d.context);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(float(w), float(h));
  io.DeltaTime = std::max(Time::unscaledDeltaTime(), 1e-4f);
  Font& font = Font::Default();
  font.NativeHandle();
  ImGui::NewFrame();

  ImGuiPainter painter((float(h)));
  detail::ForEachUiElement([&](GameObject* o) {
    for (const auto& c : o->components())
      if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->isActiveAndEnabled()) g->Paint(painter);
    if (InputField* f = InputField::focused(); f && f->gameObject() == o) PaintCaret(painter, *f);
  });
  lastVertexCount_ = painter.vertexCount;

  ImDrawList* fg = ImGui::GetForegroundDrawList();
  for (const GUI::Call& call : GUI::callsThisFrame()) {
    const Rect& r = call.position;
    if (call.box || call.style.background.a > 0.0f)
      fg->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.xMax(), r.yMax()), ToIm(Color32(call.style.background)), 4.0f);
    if (call.text.empty()) continue;
    const float size = float(call.style.fontSize);
    ImFont* face = font.FaceFor(size, call.style.bold);
    const float tw = font.MeasureWidth(call.text, size, call.style.bold);
    const float th = font.LineHeight(size);
    const float x = r.x + (r.width - tw) * HorizontalFraction(call.style.alignment);
    const float y = r.y + (r.height - th) * VerticalFraction(call.style.alignment);
    fg->AddText(face, size, ImVec2(x, y), ToIm(Color32(call.style.textColor)), call.text.c_str());
  }
  ImGui::Render();

  std::vector<const ImDrawList*> lists;
  for (const auto& l : painter.lists) lists.push_back(l.get());
  if (ImDrawData* data = ImGui::GetDrawData())
    for (int i = 0; i < data->CmdListsCount; ++i) lists.push_back(data->CmdLists[i]);
  d.Draw(lists, w, h);
}

}  // namespace engine
