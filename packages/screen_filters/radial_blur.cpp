// The radial blur's two passes and their shaders.
#include "packages/screen_filters/radial_blur.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"

namespace screenfilters {
namespace {

constexpr char kSmearShader[] = "Hidden/RadialBlur";
constexpr char kBlendShader[] = "Hidden/RadialBlurBlend";
constexpr char kOverlayShader[] = "Hidden/RadialBlurOverlay";

const char* kFullscreenVertex = R"(
out vec2 v_uv;
void main() {
  v_uv = a_uv;
  gl_Position = vec4(a_position.xy, 0.0, 1.0);
}
)";

// Six taps along the line to the centre, the farthest `_Strength` x 18 % of
// the way in, so that what is drawn streams outwards; near the centre the
// taps bunch up and the picture stays put.
const char* kSmearFragment = R"(
in vec2 v_uv;
out vec4 fragColor;
uniform sampler2D _MainTex;
uniform vec4 _Center;
uniform float _Strength;
void main() {
  vec2 toCenter = _Center.xy - v_uv;
  vec4 sum = vec4(0.0);
  for (int i = 0; i < 6; ++i) {
    sum += texture(_MainTex, v_uv + toCenter * (_Strength * 0.18 * float(i) / 5.0));
  }
  fragColor = sum / 6.0;
}
)";

// The sharp picture in the middle, the smeared one towards the edges.
const char* kBlendFragment = R"(
in vec2 v_uv;
out vec4 fragColor;
uniform sampler2D _MainTex;
uniform sampler2D _BlurTex;
uniform vec4 _Center;
uniform vec4 _Radii;
void main() {
  vec2 off = (v_uv - _Center.xy) * vec2(_Radii.z, 1.0);
  float w = smoothstep(_Radii.x, _Radii.y, length(off));
  vec4 sharp = texture(_MainTex, v_uv);
  fragColor = vec4(mix(sharp.rgb, texture(_BlurTex, v_uv).rgb, w), sharp.a);
}
)";

// The same laid over the sharp picture already on the screen: the smeared
// picture, let through by distance from the centre. Blending does the mix,
// so the sharp picture is neither copied nor read again.
const char* kOverlayFragment = R"(
in vec2 v_uv;
out vec4 fragColor;
uniform sampler2D _MainTex;
uniform vec4 _Center;
uniform vec4 _Radii;
void main() {
  vec2 off = (v_uv - _Center.xy) * vec2(_Radii.z, 1.0);
  fragColor = vec4(texture(_MainTex, v_uv).rgb, smoothstep(_Radii.x, _Radii.y, length(off)));
}
)";

engine::ShaderDesc Fullscreen(const char* name, const char* fragment) {
  engine::ShaderDesc d;
  d.name = name;
  d.vertexSource = kFullscreenVertex;
  d.fragmentSource = fragment;
  d.properties = {{"_MainTex", engine::ShaderPropertyType::Texture},
                  {"_Center", engine::ShaderPropertyType::Vector, {0.5f, 0.5f, 0, 0}}};
  d.depthTest = false;
  d.depthWrite = false;
  d.cull = engine::CullMode::Off;
  return d;
}

void RegisterShaders() {
  static const bool registered = [] {
    engine::ShaderDesc smear = Fullscreen(kSmearShader, kSmearFragment);
    smear.properties.push_back({"_Strength", engine::ShaderPropertyType::Float, {0.6f, 0, 0, 0}});
    engine::Shader::Register(smear);
    engine::ShaderDesc blend = Fullscreen(kBlendShader, kBlendFragment);
    blend.properties.push_back({"_BlurTex", engine::ShaderPropertyType::Texture});
    blend.properties.push_back({"_Radii", engine::ShaderPropertyType::Vector, {0.12f, 0.55f, 1.0f, 0}});
    engine::Shader::Register(blend);
    engine::ShaderDesc overlay = Fullscreen(kOverlayShader, kOverlayFragment);
    overlay.properties.push_back({"_Radii", engine::ShaderPropertyType::Vector, {0.12f, 0.55f, 1.0f, 0}});
    overlay.blend = engine::BlendMode::AlphaBlend;
    engine::Shader::Register(overlay);
    return true;
  }();
  (void)registered;
}

}  // namespace

RadialBlur::RadialBlur() {
  RegisterShaders();
  smear_ = engine::Material::Create(kSmearShader);
  blend_ = engine::Material::Create(kBlendShader);
  overlay_ = engine::Material::Create(kOverlayShader);
}

// A copy gets materials of its own: the settings are written into them each
// frame, and two cameras must not share them.
RadialBlur::RadialBlur(const RadialBlur& other)
    : engine::ImageEffect(other),
      strength(other.strength),
      center(other.center),
      sharpRadius(other.sharpRadius),
      fullBlurRadius(other.fullBlurRadius),
      downsample(other.downsample) {
  RegisterShaders();
  smear_ = engine::Material::Create(kSmearShader);
  blend_ = engine::Material::Create(kBlendShader);
  overlay_ = engine::Material::Create(kOverlayShader);
}

engine::Vector4 RadialBlur::Radii(float aspect) const {
  return {sharpRadius, std::max(sharpRadius + 0.01f, fullBlurRadius), aspect, 0.0f};
}

void RadialBlur::OnRenderOverlay() {
  const engine::Rect view = engine::Camera::current() ? engine::Camera::current()->pixelRect() : engine::Rect();
  if (view.width <= 0 || view.height <= 0) return;
  const int scale = std::clamp(downsample, 1, 8);
  const int w = std::max(1, int(view.width) / scale), h = std::max(1, int(view.height) / scale);
  const auto small = engine::RenderTexture::GetTemporary(w, h, 0);
  const auto smeared = engine::RenderTexture::GetTemporary(w, h, 0);
  // The smear reads the picture where it is drawn when it fills a texture of
  // its own (the frame the present thread shows, a camera's target), else a
  // small copy of it: one pass fewer for the renderer to wait on.
  std::shared_ptr<engine::Texture> picture = engine::Graphics::PictureTexture();
  if (picture && (view.x != 0 || view.y != 0 || int(view.width) != picture->width() ||
                  int(view.height) != picture->height()))
    picture = nullptr;
  if (!picture && engine::Graphics::GrabPicture(small)) picture = small;
  if (picture) {
    smear_->SetVector("_Center", {center.x, center.y, 0.0f, 0.0f});
    smear_->SetFloat("_Strength", std::clamp(strength, 0.0f, 1.0f));
    engine::Graphics::Blit(picture, smeared, smear_.get());
    smear_->SetMainTexture(nullptr);
    overlay_->SetVector("_Center", {center.x, center.y, 0.0f, 0.0f});
    overlay_->SetVector("_Radii", Radii(view.width / view.height));
    engine::Graphics::Blit(smeared, nullptr, overlay_.get());
    overlay_->SetMainTexture(nullptr);
  }
  engine::RenderTexture::ReleaseTemporary(smeared);
  engine::RenderTexture::ReleaseTemporary(small);
}

void RadialBlur::OnRenderImage(const std::shared_ptr<engine::RenderTexture>& source,
                               const std::shared_ptr<engine::RenderTexture>& destination) {
  if (!source || source->width() <= 0 || source->height() <= 0) return;
  const int scale = std::clamp(downsample, 1, 8);
  const auto small = engine::RenderTexture::GetTemporary(std::max(1, source->width() / scale),
                                                         std::max(1, source->height() / scale), 0);
  const engine::Vector4 c(center.x, center.y, 0.0f, 0.0f);
  smear_->SetVector("_Center", c);
  smear_->SetFloat("_Strength", std::clamp(strength, 0.0f, 1.0f));
  engine::Graphics::Blit(source, small, smear_.get());

  blend_->SetVector("_Center", c);
  blend_->SetTexture("_BlurTex", small);
  const float aspect = float(source->width()) / float(source->height());
  blend_->SetVector("_Radii", Radii(aspect));
  engine::Graphics::Blit(source, destination, blend_.get());
  blend_->SetTexture("_BlurTex", nullptr);
  engine::RenderTexture::ReleaseTemporary(small);
}

}  // namespace screenfilters
