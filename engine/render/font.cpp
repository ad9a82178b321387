// Baking the game's font with Dear ImGui's atlas builder, line breaking and
// glyph quads.
#include "engine/render/font.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/render/gl.h"
#include "engine/render/gpu_handle.h"

namespace engine {
namespace {

constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Baked pixel sizes; text is drawn from the smallest face at least as large.
constexpr float kSizes[] = {16.0f, 32.0f, 64.0f};
constexpr int kSizeCount = 3;

// Decodes one UTF-8 character; advances `i`. Bad bytes read as '?'.
unsigned NextChar(std::string_view s, size_t& i) {
  unsigned c = 0;
  const int n = ImTextCharFromUtf8(&c, s.data() + i, s.data() + s.size());
  i += n > 0 ? size_t(n) : 1;
  return c ? c : '?';
}

}  // namespace

struct Font::Impl {
  ImFontAtlas atlas;
  ImFont* regular[kSizeCount] = {};
  ImFont* bold[kSizeCount] = {};
  detail::GpuHandle gpu;
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
};

Font& Font::Default() {
  static Font* font = new Font();  // lives for the run; the atlas is read at exit by ImGui users
  return *font;
}

Font::Font() : impl_(std::make_unique<Impl>()) {
  ImFontAtlas& a = impl_->atlas;
  ImFontConfig config;
  config.OversampleH = 2;
  config.OversampleV = 1;
  const bool haveRegular = std::filesystem::exists(kRegularPath);
  const bool haveBold = std::filesystem::exists(kBoldPath);
  if (!haveRegular) Log::Warning("The game's font is missing (" + std::string(kRegularPath) +
                                 "): using a plain built-in font");
  for (int i = 0; i < kSizeCount; ++i) {
    if (haveRegular)
      impl_->regular[i] = a.AddFontFromFileTTF(kRegularPath, kSizes[i], &config, a.GetGlyphRangesDefault());
    if (!impl_->regular[i]) {
      ImFontConfig fallback;
      fallback.SizePixels = kSizes[i];
      impl_->regular[i] = a.AddFontDefault(&fallback);
    }
    if (haveBold) impl_->bold[i] = a.AddFontFromFileTTF(kBoldPath, kSizes[i], &config, a.GetGlyphRangesDefault());
    if (!impl_->bold[i]) impl_->bold[i] = impl_->regular[i];
  }
  a.Build();
  // The glyphs are baked: the font files (about 4 MB read six times over)
  // are not needed again.
  a.ClearInputData();
  // One byte a texel: the glyphs are coverage only, and the texture reads it
  // back as white with that alpha (four times smaller than colour texels).
  a.GetTexDataAsAlpha8(&impl_->pixels, &impl_->width, &impl_->height);
}

Font::~Font() { detail::ReleaseGpu(impl_->gpu, detail::GpuKind::Texture); }

ImFontAtlas* Font::atlas() const { return &impl_->atlas; }

ImFont* Font::FaceFor(float size, bool bold) const {
  ImFont* const* faces = bold ? impl_->bold : impl_->regular;
  for (int i = 0; i < kSizeCount; ++i)
    if (kSizes[i] >= size * 0.95f) return faces[i];
  return faces[kSizeCount - 1];
}

unsigned Font::NativeHandle() {
  if (detail::CurrentGpuGeneration() == 0) return 0;
  detail::GpuHandle& h = impl_->gpu;
  if (!detail::IsLive(h)) {
    h = detail::GpuHandle();
    h.generation = detail::CurrentGpuGeneration();
    glGenTextures(1, &h.ids[0]);
    glBindTexture(GL_TEXTURE_2D, h.ids[0]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, impl_->width, impl_->height, 0, GL_RED, GL_UNSIGNED_BYTE,
                 impl_->pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    impl_->atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(h.ids[0])));
  }
  return h.ids[0];
}

float Font::MeasureWidth(std::string_view text, float size, bool bold) const {
  const ImFont* face = FaceFor(size, bold);
  const float scale = size / face->FontSize;
  float w = 0;
  for (size_t i = 0; i < text.size();) {
    const unsigned c = NextChar(text, i);
    if (c == '\n' || c == '\r') continue;
    w += face->GetCharAdvance(ImWchar(c)) * scale;
  }
  return w;
}

std::vector<Font::Line> Font::BreakLines(std::string_view text, float size, bool bold,
                                         float wrapWidth) const {
  std::vector<Line> lines;
  const ImFont* face = FaceFor(size, bold);
  const float scale = size / face->FontSize;
  size_t lineStart = 0, i = 0;
  size_t lastBreak = std::string_view::npos;  // a space where the line may end
  float width = 0, widthAtBreak = 0;
  auto push = [&](size_t begin, size_t end) {
    // Trailing spaces of a wrapped line do not count towards its width.
    size_t e = end;
    while (e > begin && text[e - 1] == ' ') --e;
    lines.push_back({begin, end, MeasureWidth(text.substr(begin, e - begin), size, bold)});
  };
  while (i < text.size()) {
    const size_t at = i;
    const unsigned c = NextChar(text, i);
    if (c == '\n') {
      push(lineStart, at);
      lineStart = i;
      lastBreak = std::string_view::npos;
      width = 0;
      continue;
    }
    if (c == '\r') continue;
    const float advance = face->GetCharAdvance(ImWchar(c)) * scale;
    if (c == ' ') {
      lastBreak = at;
      widthAtBreak = width;
    }
    if (wrapWidth > 0 && width + advance > wrapWidth && c != ' ' && at > lineStart) {
      if (lastBreak != std::string_view::npos && lastBreak > lineStart) {
        push(lineStart, lastBreak);
        lineStart = lastBreak + 1;
        width -= widthAtBreak + face->GetCharAdvance(' ') * scale;
      } else {
        push(lineStart, at);  // one long word: break inside it
        lineStart = at;
        width = 0;
      }
      lastBreak = std::string_view::npos;
    }
    width += advance;
  }
  push(lineStart, text.size());
  return lines;
}

void Font::AppendQuads(std::string_view line, float size, bool bold, float x, float y,
                       std::vector<Quad>& out) const {
  const ImFont* face = FaceFor(size, bold);
  const float scale = size / face->FontSize;
  for (size_t i = 0; i < line.size();) {
    const unsigned c = NextChar(line, i);
    if (c == '\n' || c == '\r') continue;
    const ImFontGlyph* g = face->FindGlyph(ImWchar(c));
    if (!g) continue;
    if (g->Visible)
      out.push_back({x + g->X0 * scale, y + g->Y0 * scale, x + g->X1 * scale, y + g->Y1 * scale,
                     g->U0, g->V0, g->U1, g->V1});
    x += g->AdvanceX * scale;
  }
}

}  // namespace engine
