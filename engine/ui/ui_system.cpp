// The interface's frame: events first, then OnGUI and (with a window) the
// canvases and labels drawn through Dear ImGui draw lists with our own
// GL ES 3.0 draw of the lists.
#include "engine/ui/ui_system.h"

#include <imgui.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/window.h"
#include "engine/render/font.h"
#include "engine/render/gl.h"
#include "engine/render/graphics_device.h"
#include "engine/render/render_events.h"
#include "engine/render/render_system.h"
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

// Runs the interface once per frame: BeginFrame handles events, then Render collects the OnGUI
// calls and, when a window was given, paints. Graphics emit triangles into ImGuiPainter, which
// groups them by texture and turns the groups into draw lists; the OnGUI calls go into ImGui's
// foreground list. Drawing owns the GL objects and submits the painted lists first and ImGui's own
// after them, so OnGUI output lies on top.
constexpr int kMaxVerticesPerList = 60000;  // 16-bit indices

ImU32 ToIm(Color32 c) { return IM_COL32(c.r, c.g, c.b, c.a); }

// A font request wins over a texture, and a handle of zero falls back to the white texture, so
// such triangles show their plain vertex colours. DrawList undoes the cast through intptr_t to get
// the GL name back.
ImTextureID TextureId(UiTexture t) {
  GLuint id = 0;
  if (t.font) id = Font::Default().NativeHandle();
  else if (t.texture) id = t.texture->NativeHandle();
  if (!id) id = Texture2D::White()->NativeHandle();
  return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id));
}


// Writes the interface's triangles into ImGui draw lists (y flipped to
// ImGui's top-left origin). Elements are gathered by texture where the
// picture allows it: one joins the latest batch of its texture when nothing
// drawn after that batch overlaps it, so panels, texts and icons draw in a
// few draws rather than one per change of texture (each draw costs a
// software rasteriser dearly). A new list starts before 16-bit indices run
// out.
class ImGuiPainter final : public UiPainter {
 public:
  explicit ImGuiPainter(float screenHeight) : height_(screenHeight) {}
  int vertexCount = 0;

  void Triangles(const std::vector<UiVertex>& vertices, const std::vector<std::uint32_t>& indices,
                 UiTexture texture) override {
    // A mesh too big for one list is dropped whole, not split. The other code relies on this: a
    // single element always fits an empty batch.
    if (vertices.empty() || indices.empty() || vertices.size() > size_t(kMaxVerticesPerList)) return;
    const ImTextureID id = TextureId(texture);
    Box box{vertices[0].position.x, height_ - vertices[0].position.y, vertices[0].position.x,
            height_ - vertices[0].position.y};
    for (const UiVertex& v : vertices) {
      const float x = v.position.x, y = height_ - v.position.y;
      box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x), std::max(box.y1, y)};
    }
    Batch* batch = BatchFor(id, box, vertices.size());
    if (!batch) {
      batches_.push_back(Batch{id, {}, {}, {}});
      batch = &batches_.back();
    }
    // Indices arrive relative to this element, so they are moved past the vertices already in the
    // batch: with 8 there, index 2 becomes 10.
    const auto base = std::uint32_t(batch->vertices.size());
    for (const UiVertex& v : vertices) {
      ImDrawVert d;
      d.pos = ImVec2(v.position.x, height_ - v.position.y);
      d.uv = ImVec2(v.uv.x, v.uv.y);
      d.col = ToIm(v.color);
      batch->vertices.push_back(d);
    }
    for (std::uint32_t i : indices) batch->indices.push_back(base + i);
    batch->AddBox(box);
    vertexCount += int(vertices.size());
  }
  float time() const override { return Time::unscaledTime(); }

  // The batches as draw lists, in drawing order.
  std::vector<std::unique_ptr<ImDrawList>> Lists() const {
    // Needs the ImGui context to be current, since the lists use its shared data. The caller owns
    // the result and must keep it until the lists are drawn.
    std::vector<std::unique_ptr<ImDrawList>> lists;
    for (const Batch& b : batches_) {
      // Batches are never split across lists: with 40000 vertices in the list, a batch of 25000
      // starts a new one. No batch exceeds the limit, so a fresh list always has room.
      if (lists.empty() || lists.back()->VtxBuffer.Size + int(b.vertices.size()) > kMaxVerticesPerList) {
        lists.push_back(std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData()));
        ImDrawList& l = *lists.back();
        // A list made by hand starts without the clip rectangle and texture that ImGui gives its
        // own, so both are pushed before any primitive is reserved.
        l._ResetForNewFrame();
        l.PushClipRectFullScreen();
        l.PushTextureID(TextureId(UiTexture{}));
      }
      ImDrawList& l = *lists.back();
      l.PushTextureID(b.texture);
      l.PrimReserve(int(b.indices.size()), int(b.vertices.size()));
      // Read before the vertices are written, because PrimWriteVtx advances this counter. The
      // writes below must match the reserved counts exactly.
      const auto base = ImDrawIdx(l._VtxCurrentIdx);
      for (const ImDrawVert& v : b.vertices) l.PrimWriteVtx(v.pos, v.uv, v.col);
      for (std::uint32_t i : b.indices) l.PrimWriteIdx(ImDrawIdx(base + i));
      l.PopTextureID();
    }
    return lists;
  }

 private:
  struct Box {
    float x0, y0, x1, y1;
    // Strict comparisons let boxes that only share an edge count as separate: 0..10 and 10..20 do
    // not overlap, so neighbouring elements can still be batched.
    bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  };
  struct Batch {
    ImTextureID texture;
    std::vector<ImDrawVert> vertices;
    std::vector<std::uint32_t> indices;
    // Where its elements lie; past a few dozen, one box around them all.
    std::vector<Box> boxes;
    // The 49th box triggers the merge, which bounds the cost of Overlaps. The merged box also
    // covers gaps between elements, so it can report an overlap that is not there; that costs an
    // extra batch but never breaks the drawing order.
    void AddBox(const Box& b) {
      boxes.push_back(b);
      if (boxes.size() <= 48) return;
      Box all = boxes[0];
      for (const Box& o : boxes)
        all = {std::min(all.x0, o.x0), std::min(all.y0, o.y0), std::max(all.x1, o.x1), std::max(all.y1, o.y1)};
      boxes.assign(1, all);
    }
    bool Overlaps(const Box& b) const {
      return std::any_of(boxes.begin(), boxes.end(), [&](const Box& o) { return o.Overlaps(b); });
    }
  };

  // The batch an element of `texture` over `box` may join, or null.
  Batch* BatchFor(ImTextureID texture, const Box& box, size_t vertexCount) {
    constexpr size_t kLookBack = 16;
    // Walks from the newest batch back. Joining an older batch draws the element earlier than its
    // turn, which is allowed only if every newer batch leaves its area free. Take a panel, a text,
    // then a second panel: clear of the text it joins the first panel's batch, over the text it
    // gets a new batch.
    for (size_t n = 0; n < batches_.size() && n < kLookBack; ++n) {
      Batch& b = batches_[batches_.size() - 1 - n];
      // Tested before the overlap, since triangles appended to a batch are drawn after those
      // already in it and so may cover them.
      if (b.texture == texture && b.vertices.size() + vertexCount <= size_t(kMaxVerticesPerList)) return &b;
      if (b.Overlaps(box)) return nullptr;
    }
    return nullptr;
  }

  float height_;
  std::vector<Batch> batches_;
};

// Draws the caret after the end of the whole text, for the first half of each second. It repeats
// the alignment arithmetic in the text's local space and only then transforms the corners, so it
// follows the element's scale and rotation.
void PaintCaret(UiPainter& painter, const InputField& field) {
  const Text* text = field.textComponent.get();
  if (!text || !text->isActiveAndEnabled() || std::fmod(painter.time(), 1.0f) >= 0.5f) return;
  const RectTransform* rt = text->rectTransform();
  if (!rt) return;
  const Rect r = rt->rect();
  // Capped at the rectangle's width, so the caret of an overflowing text stays by the edge.
  const float width = std::min(Font::Default().MeasureWidth(text->text, float(text->fontSize),
                                                            text->fontStyle == FontStyle::Bold),
                               r.width);
  // The free space is shared out by the alignment. In a 200 wide rectangle with 80 of text and a
  // fraction of 0.5, the text starts at 60 and the caret at 60 + 80 + 2 = 142.
  const float x = r.xMin() + (r.width - width) * HorizontalFraction(text->alignment) + width + 2.0f;
  const float h = float(text->fontSize) * 1.1f;
  // Local y grows upwards, so this measures down from the top edge. With height 100, font size 40
  // and a fraction of 0.5, h is 44 and the middle lies 28 + 22 = 50 below the top.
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

// Exists only when the system was built with a window; a null drawing_ is what marks a run without
// drawing.
struct UiSystem::Drawing {
  Window* window = nullptr;
  ImGuiContext* context = nullptr;
  GLuint program = 0;
  // The lists rotate through several buffers, so that filling one never
  // waits for GL to finish drawing what it held a frame ago.
  static constexpr int kBuffers = 8;
  GLuint vao[kBuffers] = {}, vbo[kBuffers] = {}, ibo[kBuffers] = {};
  // Carries on across frames and is not reset by Draw, which is what spreads reuse over all the
  // buffers.
  int next = 0;
  GLint projLocation = -1, textureLocation = -1;

  int draws = 0;

  void DrawList(const ImDrawList& list, int fbWidth, int fbHeight) {
    const int b = next;
    next = (next + 1) % kBuffers;
    // The vertex array restores its index buffer too, but GL_ARRAY_BUFFER is not part of its
    // state, so the vertex buffer is bound separately before the upload.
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
      // Skips commands clipped away entirely; a negative width or height would be a GL error in
      // glScissor.
      if (x2 <= x1 || y2 <= y1) continue;
      // Clip rectangles count from the top, GL scissors from the bottom: on a 1080 high screen, y
      // 100 to 300 becomes a scissor starting at 780 with height 200.
      glScissor(GLint(x1), GLint(float(fbHeight) - y2), GLsizei(x2 - x1), GLsizei(y2 - y1));
      glBindTexture(GL_TEXTURE_2D, GLuint(reinterpret_cast<intptr_t>(cmd.GetTexID())));
      glDrawElements(GL_TRIANGLES, GLsizei(cmd.ElemCount), sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(intptr_t(cmd.IdxOffset * sizeof(ImDrawIdx))));
      ++draws;
    }
  }

  void Draw(const std::vector<const ImDrawList*>& lists, int fbWidth, int fbHeight) {
    draws = 0;
    // Sets all the state it needs because the scene was drawn with its own. Depth test, culling
    // and polygon offset stay off afterwards.
    glBindFramebuffer(GL_FRAMEBUFFER, RenderSystem::ScreenFramebuffer());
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
    // Maps pixels with a top-left origin to clip space, in column order: at 1920x1080, (0, 0) goes
    // to (-1, 1) and (1920, 1080) to (1, -1).
    const float proj[16] = {2.0f / (r - l), 0, 0, 0, 0, 2.0f / (t - b), 0, 0, 0, 0, -1, 0,
                            (r + l) / (l - r), (t + b) / (b - t), 0, 1};
    glUniformMatrix4fv(projLocation, 1, GL_FALSE, proj);
    glUniform1i(textureLocation, 0);
    glActiveTexture(GL_TEXTURE0);
    for (const ImDrawList* list : lists)
      if (list && list->VtxBuffer.Size > 0) DrawList(*list, fbWidth, fbHeight);
    glBindVertexArray(0);
    // The scissor also limits glClear, so leaving it on would confine a later clear to the last
    // clip rectangle.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
  }
};

UiSystem::UiSystem() = default;

// Needs a current GL context, and keeps a pointer to the window, which must outlive this object.
UiSystem::UiSystem(Window& window) : drawing_(std::make_unique<Drawing>()) {
  assert(window.hasGraphics() && "drawing the interface needs a window with graphics");
  Drawing& d = *drawing_;
  d.window = &window;
  Font& font = Font::Default();
  // The context shares the font's atlas instead of owning one, so DestroyContext leaves the atlas
  // alone.
  d.context = ImGui::CreateContext(font.atlas());
  ImGui::SetCurrentContext(d.context);
  ImGuiIO& io = ImGui::GetIO();
  // Null names stop ImGui from writing its settings and log files.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.BackendRendererName = "gridrush_gles3";
  io.FontDefault = font.FaceFor(16.0f, false);
  font.NativeHandle();

  const detail::ProgramSource& program = detail::InterfaceProgram();
  d.program = detail::LinkProgram(program.vertex, program.fragment, program.name);
  d.projLocation = glGetUniformLocation(d.program, "u_proj");
  d.textureLocation = glGetUniformLocation(d.program, "u_texture");
  for (int i = 0; i < Drawing::kBuffers; ++i) {
    glGenVertexArrays(1, &d.vao[i]);
    glGenBuffers(1, &d.vbo[i]);
    glGenBuffers(1, &d.ibo[i]);
    glBindVertexArray(d.vao[i]);
    glBindBuffer(GL_ARRAY_BUFFER, d.vbo[i]);
    // Bound while the vertex array is active, so the array remembers it. The attribute pointers
    // below likewise capture the vertex buffer bound at that moment, and their layout must match
    // ImDrawVert.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.ibo[i]);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), (void*)offsetof(ImDrawVert, pos));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), (void*)offsetof(ImDrawVert, uv));
    glEnableVertexAttribArray(2);
    // Normalised, so colour bytes 0..255 reach the shader as 0..1.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert), (void*)offsetof(ImDrawVert, col));
  }
  glBindVertexArray(0);
}

// The GL context must still be current here. Without a window there is nothing to release.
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

// The scene is ignored: unloading any scene resets the event state.
void UiSystem::SceneUnloading(Scene&) { EventSystem::Reset(); }

void UiSystem::Render() {
  // Must come before the OnGUI handlers, whose calls are read back further down from
  // callsThisFrame.
  GUI::BeginFrame();
  if (Runtime* rt = Runtime::Current()) rt->ForEachLiveBehaviour([](Behaviour& b) { RenderEvents::GUI(b); });
  // Without a window the handlers have still run, so their logic works the same in such a run.
  if (!drawing_) return;

  Drawing& d = *drawing_;
  const int w = d.window->width(), h = d.window->height();
  // The current context is global to ImGui, so it is selected again each frame.
  ImGui::SetCurrentContext(d.context);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(float(w), float(h));
  // ImGui asserts on a zero step after its first frame, so a frame without elapsed time passes a
  // tiny one.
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
    // Text wider than its rectangle gives a negative remainder, so centred text spills out evenly
    // on both sides. There is no clamp here, unlike in PaintCaret.
    const float x = r.x + (r.width - tw) * HorizontalFraction(call.style.alignment);
    // Here y grows downwards, so the offset is added to the top edge.
    const float y = r.y + (r.height - th) * VerticalFraction(call.style.alignment);
    fg->AddText(face, size, ImVec2(x, y), ToIm(Color32(call.style.textColor)), call.text.c_str());
  }
  ImGui::Render();

  // Owns the painted lists. The raw pointers gathered next refer to them, so this must live until
  // Draw returns.
  const std::vector<std::unique_ptr<ImDrawList>> painted = painter.Lists();
  std::vector<const ImDrawList*> lists;
  for (const auto& l : painted) lists.push_back(l.get());
  if (ImDrawData* data = ImGui::GetDrawData())
    for (int i = 0; i < data->CmdListsCount; ++i) lists.push_back(data->CmdLists[i]);
  d.Draw(lists, w, h);
  lastDrawCount_ = d.draws;
}

}  // namespace engine
