// Shaders by name. Each names its properties (what a material may set) and how
// it draws (blending, depth, culling, queue). The engine's own:
//   "Standard"              lit: _Color x _MainTex under the sun and the ambient light,
//                           lit per vertex (cheap enough for whole scenes)
//   "Standard/Specular"     the same with the sun's highlight (_Glossiness 0..1) and
//                           vertex colours; costlier, for cars and showpieces
//   "Unlit/Color"           _Color
//   "Unlit/Texture"         _MainTex x _Color
//   "Transparent/Diffuse"   lit and alpha blended (_Color's alpha), drawn back to front
//   "Unlit/VertexAlpha"     marks on the ground (skid marks): _MainTex x _Color x the
//                           vertex colour, alpha blended, lifted against z-fighting
//   "Reflective/Surface"    lit _Color x _MainTex mixed with _ReflectionTex (a planar
//                           reflection seen through the screen) by _ReflectionStrength
//   "Particles/AlphaBlended", "Particles/Additive"   _MainTex x _TintColor x vertex colour
//   "Text/3D"               3D text: the font's coverage x _Color x vertex colour
//   "Hidden/Blit"           copies _MainTex to the target (post effects)
// Packages add their own with Register (GLSL ES 3.00 sources, no GL calls).
//
// Program interface every shader may use:
//   inputs   layout(location = 0) in vec3 a_position; 1 a_normal; 2 a_uv; 3 a_color;
//   uniforms mat4 u_model, u_view, u_proj; mat3 u_normalMatrix; vec3 u_lightDir
//            (towards the sun, world), u_lightColor, u_ambient, u_cameraPos;
//            vec4 u_time (t/20, t, 2t, 3t); each texture property T also gets vec4 T_ST
//            (scale xy, offset zw) and each property is a uniform of its own name.
//   helpers  vec3 gr_Lighting(vec3 n) (sun and ambient on a world normal) and
//            vec3 gr_Specular(vec3 n, vec3 worldPos, float gloss), in both stages.
//   GR_MAIN_TEXTURE  1, or 0 for materials whose "_MainTex" is left on its white
//            default; a shader whose sources test it gets a second build for
//            those that skips the sampling (the others are built once).
//   GR_INSTANCED  1 in the build that draws copies of one mesh in one material
//            together; there u_model and u_normalMatrix name each copy's own
//            matrices in the vertex stage. A shader whose fragment stage reads
//            u_model or u_normalMatrix never draws that way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/vector.h"

namespace engine {

enum class ShaderPropertyType { Color, Float, Vector, Texture };
enum class BlendMode { Opaque, AlphaBlend, Additive };
enum class CullMode { Back, Front, Off };

// Render queues: lower draws first. Queues below kQueueFirstBlended draw
// nearest first, then the sky; from it on they draw back to front.
inline constexpr int kQueueBackground = 1000;
inline constexpr int kQueueGeometry = 2000;
inline constexpr int kQueueAlphaTest = 2450;
inline constexpr int kQueueFirstBlended = 2500;
inline constexpr int kQueueTransparent = 3000;
inline constexpr int kQueueOverlay = 4000;

struct ShaderProperty {
  std::string name;
  ShaderPropertyType type = ShaderPropertyType::Color;
  // Default value: colours and vectors use `vector`, floats vector.x,
  // textures "white", "gray" or "black" in `texture`.
  Vector4 vector{1, 1, 1, 1};
  std::string texture = "white";
};

struct ShaderDesc {
  std::string name;
  std::string vertexSource;    // GLSL ES 3.00 without the #version line
  std::string fragmentSource;  // likewise; writes `out vec4 fragColor`
  std::vector<ShaderProperty> properties;
  BlendMode blend = BlendMode::Opaque;
  bool depthWrite = true;
  bool depthTest = true;
  CullMode cull = CullMode::Back;
  // Pushes the depth towards the camera (marks lying on a surface).
  bool depthOffset = false;
  int renderQueue = kQueueGeometry;
};

class Shader {
 public:
  // The shader named `name`, or null (with one log line per unknown name).
  static const Shader* Find(std::string_view name);
  // Adds or replaces a shader. Materials made afterwards see it.
  static void Register(ShaderDesc desc);
  // Registers the engine's own shaders now; they are otherwise registered
  // on first use. Call it on the main thread before objects are built on
  // another one (the registry is not guarded).
  static void RegisterBuiltins();
  // Every registered shader (the builtins included), by name.
  static std::vector<const Shader*> All();

  const std::string& name() const { return desc_.name; }
  const ShaderDesc& desc() const { return desc_; }
  bool HasProperty(std::string_view property) const;
  const ShaderProperty* FindProperty(std::string_view property) const;
  int renderQueue() const { return desc_.renderQueue; }
  // Bumped when the shader is registered again (the program is rebuilt).
  unsigned version() const { return version_; }

  explicit Shader(ShaderDesc desc) : desc_(std::move(desc)) {}

 private:
  friend class ShaderRegistry;
  ShaderDesc desc_;
  unsigned version_ = 1;
};

}  // namespace engine
