// The engine's own shaders (GLSL ES 3.00) and the prelude every shader gets.
#include "engine/render/graphics_device.h"

namespace engine::detail {
namespace {

// Holds the GLSL text of the engine's shaders and registers them by name with their properties and
// drawing state. Surface, particle, text, blit and sky sources are bodies without a version line:
// ShaderPrelude supplies that, the shared uniforms, the vertex inputs and the lighting functions,
// and must come first in the final text. RegisterBuiltinShaders pairs the stages and derives
// several descriptions by copying an earlier one and changing fields, so its order matters. The
// interface and present-copy programs are complete on their own and bypass the prelude.
// AllProgramSources gathers both kinds into one list of finished programs.
ShaderProperty ColorProp(const char* name, Vector4 value = {1, 1, 1, 1}) {
  return {name, ShaderPropertyType::Color, value, ""};
}
// The default "white" is neutral in the fragment stages, which multiply the texture by a colour:
// white times _Color is just _Color.
ShaderProperty TextureProp(const char* name, const char* fallback = "white") {
  return {name, ShaderPropertyType::Texture, {1, 1, 1, 1}, fallback};
}
// The number sits in the first component of the vector; the other three are unused zeros.
ShaderProperty FloatProp(const char* name, float value) {
  return {name, ShaderPropertyType::Float, {value, 0, 0, 0}, ""};
}

// Vertex stages of the surface shaders. Each passes on only what its
// fragments read: every value handed on costs the rasteriser per triangle.
const char* kLitVertex = R"(
uniform vec4 _MainTex_ST;
out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  v_worldPos = world.xyz;
  v_normal = normalize(u_normalMatrix * a_normal);
  v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
  v_color = a_color;
  gl_Position = u_proj * (u_view * world);
}
)";

// Declarations put in front of fragment bodies that follow kLitVertex or kReflectiveVertex. Names
// and types must match the outputs of those stages, or the program does not link.
const char* kLitInputs = R"(
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;
)";

// The reflective surface also needs where it lies on the screen, and fades
// into the fog like the everyday surface (the colour to add, and how much of
// the surface's own colour is left).
const char* kReflectiveVertex = R"(
uniform vec4 _MainTex_ST;
uniform vec2 u_fog;
uniform vec3 u_fogColor;
out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_clip;
out vec4 v_fog;
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  float fog = clamp((distance(world.xyz, u_cameraPos) - u_fog.x) * u_fog.y, 0.0, 1.0);
  v_fog = vec4(u_fogColor * fog, 1.0 - fog);
  v_worldPos = world.xyz;
  v_normal = normalize(u_normalMatrix * a_normal);
  v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
  v_color = a_color;
  gl_Position = u_proj * (u_view * world);
  v_clip = gl_Position;
}
)";

// _MainTex_ST holds the texture scale in xy and the offset in zw: with (2, 2, 0.5, 0) the uv
// (0.25, 1) becomes (1, 2).
const char* kUnlitVertex = R"(
uniform vec4 _MainTex_ST;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
  v_color = a_color;
  gl_Position = u_proj * (u_view * (u_model * vec4(a_position, 1.0)));
}
)";

// The fragment counterpart of kUnlitVertex, put in front of both unlit bodies; a new output there
// needs its input here.
const char* kUnlitInputs = R"(
in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;
)";

// The glossy variant: a highlight from the sun, and vertex colours.
const char* kSpecularFragment = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _Glossiness;
void main() {
  vec4 albedo = texture(_MainTex, v_uv) * _Color * v_color;
  vec3 n = normalize(v_normal);
  vec3 c = albedo.rgb * gr_Lighting(n) + gr_Specular(n, v_worldPos, _Glossiness);
  fragColor = vec4(c, albedo.a);
}
)";

// The everyday lit surface, lit at its corners: the sun and the ambient
// light change slowly across a face, so the light is worked out per vertex
// and the fragments only blend it (and sample the texture, when the
// material has one). A software rasteriser pays for each value handed on
// and for each fragment instruction; this keeps both to the least.
const char* kStandardVertex = R"(
uniform vec4 _MainTex_ST;
uniform vec4 _Color;
// Distance fog: (start, 1 / span) and its colour. How much of the fog covers
// a point: 0 near, 1 at the far end.
uniform vec2 u_fog;
uniform vec3 u_fogColor;
float gr_Fog(vec3 worldPos) {
  return clamp((distance(worldPos, u_cameraPos) - u_fog.x) * u_fog.y, 0.0, 1.0);
}
out vec3 v_light;
#if GR_MAIN_TEXTURE
out vec2 v_uv;
out vec3 v_fog;
#endif
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  vec3 light = _Color.rgb * gr_Lighting(normalize(u_normalMatrix * a_normal));
  float fog = gr_Fog(world.xyz);
#if GR_MAIN_TEXTURE
  // Fog as a scale of the light and a colour added after the texture.
  v_light = light * (1.0 - fog);
  v_fog = u_fogColor * fog;
  v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
#else
  v_light = mix(light, u_fogColor, fog);
#endif
  gl_Position = u_proj * (u_view * world);
}
)";
// Both stages must be built with the same GR_MAIN_TEXTURE, since it decides which values pass
// between them. _Color.rgb is already part of v_light, so only its alpha is applied here;
// multiplying the colour in again would tint twice. Without a texture the fog is already mixed
// into v_light.
const char* kStandardFragment = R"(
in vec3 v_light;
#if GR_MAIN_TEXTURE
in vec2 v_uv;
in vec3 v_fog;
uniform sampler2D _MainTex;
#endif
out vec4 fragColor;
uniform vec4 _Color;
void main() {
#if GR_MAIN_TEXTURE
  vec4 albedo = texture(_MainTex, v_uv);
  fragColor = vec4(albedo.rgb * v_light + v_fog, albedo.a * _Color.a);
#else
  fragColor = vec4(v_light, _Color.a);
#endif
}
)";

const char* kUnlitColorFragment = R"(
uniform vec4 _Color;
void main() { fragColor = _Color * v_color; }
)";

// Lighting and fog play no part here: the result is the plain product of texture, material colour
// and vertex colour, alpha included.
const char* kUnlitTextureFragment = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
void main() { fragColor = texture(_MainTex, v_uv) * _Color * v_color; }
)";

// Mixes the lit surface with the reflection first and applies fog last, so the reflection fades
// with distance too. Dividing v_clip by w and mapping -1..1 to 0..1 gives the screen position,
// which _ReflectionRect then rescales: with a rectangle from x 0.25 to 0.75, screen x 0.5 samples
// the middle of the reflection texture. The division must happen per fragment, because the divided
// position does not interpolate correctly across a triangle in perspective. The rectangle must
// have a non-zero width and height.
const char* kReflectiveFragment = R"(
in vec4 v_clip;
in vec4 v_fog;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform sampler2D _ReflectionTex;
uniform float _ReflectionStrength;
uniform float _RippleStrength;
// The part of the screen the reflection was drawn for (x0, y0, x1, y1).
uniform vec4 _ReflectionRect;
void main() {
  vec4 albedo = texture(_MainTex, v_uv) * _Color * v_color;
  vec3 n = normalize(v_normal);
  vec3 lit = albedo.rgb * gr_Lighting(n) + gr_Specular(n, v_worldPos, 0.6);
  // The reflection camera saw the mirrored scene through the same screen.
  vec2 screen = v_clip.xy / v_clip.w * 0.5 + 0.5;
  // Water wobbles the picture a little: two slow waves across the surface,
  // in screen units so that the far water ripples as much as the near.
  vec2 wave = vec2(sin(v_worldPos.x * 0.9 + u_time.y * 1.7), cos(v_worldPos.z * 1.1 + u_time.y * 1.3));
  screen += wave * _RippleStrength;
  vec3 reflection = texture(_ReflectionTex, (screen - _ReflectionRect.xy) / (_ReflectionRect.zw - _ReflectionRect.xy)).rgb;
  vec3 c = mix(lit, reflection, clamp(_ReflectionStrength, 0.0, 1.0));
  fragColor = vec4(c * v_fog.a + v_fog.rgb, albedo.a);
}
)";

// Takes the uv as it is, without _MainTex_ST, so texture scale and offset have no effect on
// shaders using this stage.
const char* kParticleVertex = R"(
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_proj * (u_view * (u_model * vec4(a_position, 1.0)));
}
)";

// The tint is named _TintColor here, not _Color as in the surface shaders, so code that colours a
// material must use the matching name.
const char* kParticleFragment = R"(
in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;
uniform sampler2D _MainTex;
uniform vec4 _TintColor;
void main() { fragColor = texture(_MainTex, v_uv) * _TintColor * v_color; }
)";

// Uses only the alpha of the glyph texture, as coverage; its rgb is ignored. At a glyph edge with
// coverage 0.5 the colour stays at full strength and only the alpha halves, leaving the fade to
// the blending.
const char* kTextFragment = R"(
in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;
uniform sampler2D _MainTex;
uniform vec4 _Color;
void main() {
  float coverage = texture(_MainTex, v_uv).a;
  fragColor = vec4(v_color.rgb * _Color.rgb, v_color.a * _Color.a * coverage);
}
)";

// Positions are taken directly as clip coordinates and the matrices are ignored, so a mesh has to
// span -1 to 1 in x and y to fill the target.
const char* kBlitVertex = R"(
out vec2 v_uv;
void main() {
  v_uv = a_uv;
  gl_Position = vec4(a_position.xy, 0.0, 1.0);
}
)";

const char* kBlitFragment = R"(
in vec2 v_uv;
out vec4 fragColor;
uniform sampler2D _MainTex;
void main() { fragColor = texture(_MainTex, v_uv); }
)";

// The view direction through each corner; between corners it blends
// linearly, which is exact for a direction not yet normalised. The sky lies
// on the far plane (depth 1, what a clear leaves), so anything drawn before
// it hides it.
const char* kSkyVertex = R"(
uniform mat4 u_invViewProj;
out vec3 v_dir;
void main() {
  vec4 nearP = u_invViewProj * vec4(a_position.xy, -1.0, 1.0);
  vec4 farP = u_invViewProj * vec4(a_position.xy, 1.0, 1.0);
  v_dir = farP.xyz / farP.w - nearP.xyz / nearP.w;
  gl_Position = vec4(a_position.xy, 1.0, 1.0);
}
)";

// The direction is normalised per fragment because interpolation does not keep its length. Above
// the horizon the square root makes the change quick near it: up = 0.25 is already halfway to the
// sky colour. Below it the factor 4 reaches the full ground colour at up = -0.25.
const char* kSkyFragment = R"(
in vec3 v_dir;
out vec4 fragColor;
uniform vec4 _SkyColor;
uniform vec4 _HorizonColor;
uniform vec4 _GroundColor;
void main() {
  float up = normalize(v_dir).y;
  vec3 c = up >= 0.0 ? mix(_HorizonColor.rgb, _SkyColor.rgb, sqrt(clamp(up, 0.0, 1.0)))
                     : mix(_HorizonColor.rgb, _GroundColor.rgb, clamp(-up * 4.0, 0.0, 1.0));
  fragColor = vec4(c, 1.0);
}
)";

}  // namespace

// Builds the text that precedes a shader body. Both stages of a program need the same mainTexture
// and instanced values, while vertexStage selects the vertex inputs. The #version line has to stay
// first, as GLSL ES allows nothing but it on the first line.
std::string ShaderPrelude(bool vertexStage, bool mainTexture, bool instanced) {
  std::string p =
      "#version 300 es\n"
      "precision highp float;\n"
      "precision highp int;\n"
      "precision mediump sampler2D;\n";
  // The macro is defined in both cases, as 0 or 1, because the sources test it with #if and GLSL
  // ES rejects an undefined name there.
  p += mainTexture ? "#define GR_MAIN_TEXTURE 1\n" : "#define GR_MAIN_TEXTURE 0\n";
  p += instanced ? "#define GR_INSTANCED 1\n" : "#define GR_INSTANCED 0\n";
  if (vertexStage && instanced) {
    // Each copy brings its own matrices; shaders keep using the names.
    p += "layout(location = " + std::to_string(kInstanceModelLocation) + ") in mat4 gr_instanceModel;\n";
    // A matrix input takes one location per column, so the model matrix fills four in a row and
    // this one three. The two ranges must overlap neither each other nor locations 0 to 3 used
    // below.
    p += "layout(location = " + std::to_string(kInstanceNormalLocation) + ") in mat3 gr_instanceNormalMatrix;\n";
    // These defines replace the uniforms of the same names, so a shader body works unchanged with
    // or without instancing.
    p += "#define u_model gr_instanceModel\n"
         "#define u_normalMatrix gr_instanceNormalMatrix\n";
  } else {
    // The fragment stage also comes here when instancing is on, since the per-copy inputs exist
    // only in the vertex stage.
    p += "uniform mat4 u_model;\n"
         "uniform mat3 u_normalMatrix;\n";
  }
  // u_lightDir points from the surface towards the sun, as gr_Lighting takes its dot product with
  // the normal, and should have unit length for the brightness to be right.
  p += "uniform mat4 u_view;\n"
       "uniform mat4 u_proj;\n"
       "uniform vec3 u_lightDir;\n"
       "uniform vec3 u_lightColor;\n"
       "uniform vec3 u_ambient;\n"
       "uniform vec3 u_cameraPos;\n"
       "uniform vec4 u_time;\n";
  if (vertexStage) {
    p += "layout(location = 0) in vec3 a_position;\n"
         "layout(location = 1) in vec3 a_normal;\n"
         "layout(location = 2) in vec2 a_uv;\n"
         "layout(location = 3) in vec4 a_color;\n";
  }
  // Sun plus a sky-tinted ambient (brighter on surfaces facing up); both
  // stages have it, so a shader may light per vertex or per fragment.
  p += "vec3 gr_Lighting(vec3 n) {\n"
       "  float sun = max(dot(n, u_lightDir), 0.0);\n"
       "  float sky = 0.75 + 0.25 * n.y;\n"
       "  return u_ambient * sky + u_lightColor * sun;\n"
       "}\n"
       "vec3 gr_Specular(vec3 n, vec3 worldPos, float gloss) {\n"
       "  if (gloss <= 0.0) return vec3(0.0);\n"
       "  vec3 v = normalize(u_cameraPos - worldPos);\n"
       "  vec3 h = normalize(u_lightDir + v);\n"
       "  return u_lightColor * pow(max(dot(n, h), 0.0), 8.0 + 56.0 * gloss) * 0.25 * gloss;\n"
       "}\n";
  // In gr_Lighting the ambient share is 1 for a normal pointing up, 0.75 for a wall and 0.5 for
  // one pointing down. In gr_Specular a higher gloss gives a tighter and stronger highlight: at
  // 0.5 the exponent is 36 and the strength 0.125.
  return p;
}

// Each description is complete before it is registered or copied. A copy takes over every field it
// does not set again, so a change to standard, unlitColor, unlitTexture or particles also reaches
// the shaders derived from it.
void RegisterBuiltinShaders() {
  static bool done = false;
  if (done) return;
  done = true;
  // Held as std::string so that + can join them with the bodies; two plain character pointers
  // cannot be added.
  const std::string litFragment(kLitInputs), unlitFragment(kUnlitInputs);

  ShaderDesc standard;
  standard.name = "Standard";
  standard.vertexSource = kStandardVertex;
  standard.fragmentSource = kStandardFragment;
  standard.properties = {ColorProp("_Color"), TextureProp("_MainTex")};
  Shader::Register(standard);

  ShaderDesc specular;
  specular.name = "Standard/Specular";
  specular.vertexSource = kLitVertex;
  specular.fragmentSource = litFragment + kSpecularFragment;
  specular.properties = {ColorProp("_Color"), TextureProp("_MainTex"), FloatProp("_Glossiness", 0.5f)};
  Shader::Register(specular);

  // Shares the sources and properties of Standard; its opacity is the texture alpha times
  // _Color.a, or _Color.a alone without a texture.
  ShaderDesc transparent = standard;
  transparent.name = "Transparent/Diffuse";
  transparent.blend = BlendMode::AlphaBlend;
  // Writing no depth keeps a see-through surface from hiding what is drawn behind it later.
  transparent.depthWrite = false;
  transparent.renderQueue = kQueueTransparent;
  Shader::Register(transparent);

  ShaderDesc unlitColor;
  unlitColor.name = "Unlit/Color";
  unlitColor.vertexSource = kUnlitVertex;
  unlitColor.fragmentSource = unlitFragment + kUnlitColorFragment;
  unlitColor.properties = {ColorProp("_Color")};
  Shader::Register(unlitColor);

  ShaderDesc unlitTexture = unlitColor;
  unlitTexture.name = "Unlit/Texture";
  unlitTexture.fragmentSource = unlitFragment + kUnlitTextureFragment;
  unlitTexture.properties = {ColorProp("_Color"), TextureProp("_MainTex")};
  Shader::Register(unlitTexture);

  // The sources are those of Unlit/Texture, so the vertex alpha, multiplied with that of the
  // texture and _Color, sets how strongly a mark shows.
  ShaderDesc marks = unlitTexture;
  marks.name = "Unlit/VertexAlpha";
  marks.blend = BlendMode::AlphaBlend;
  marks.depthWrite = false;
  marks.depthOffset = true;
  marks.renderQueue = kQueueAlphaTest + 1;
  Shader::Register(marks);

  // Only the drawing state of standard survives this copy; both sources and the property list are
  // replaced below.
  ShaderDesc reflective = standard;
  reflective.name = "Reflective/Surface";
  reflective.vertexSource = kReflectiveVertex;
  reflective.fragmentSource = litFragment + kReflectiveFragment;
  // With these defaults the surface shows 65% of its own lit colour and 35% reflection, does not
  // ripple, and reads the reflection texture as covering the whole screen.
  reflective.properties = {ColorProp("_Color"), TextureProp("_MainTex"),
                           TextureProp("_ReflectionTex", "gray"), FloatProp("_ReflectionStrength", 0.35f),
                           FloatProp("_RippleStrength", 0.0f),
                           {"_ReflectionRect", ShaderPropertyType::Vector, {0, 0, 1, 1}, ""}};
  Shader::Register(reflective);

  ShaderDesc particles;
  particles.name = "Particles/AlphaBlended";
  particles.vertexSource = kParticleVertex;
  particles.fragmentSource = kParticleFragment;
  particles.properties = {ColorProp("_TintColor"), TextureProp("_MainTex")};
  particles.blend = BlendMode::AlphaBlend;
  particles.depthWrite = false;
  // Both faces are drawn, so a particle stays visible whichever way its triangles wind.
  particles.cull = CullMode::Off;
  particles.renderQueue = kQueueTransparent;
  Shader::Register(particles);

  ShaderDesc additive = particles;
  additive.name = "Particles/Additive";
  additive.blend = BlendMode::Additive;
  Shader::Register(additive);

  // Keeps the vertex stage, blending, culling and queue of the particles. The properties have to
  // be replaced along with the fragment source, which reads _Color instead of _TintColor.
  ShaderDesc text = particles;
  text.name = "Text/3D";
  text.fragmentSource = kTextFragment;
  text.properties = {ColorProp("_Color"), TextureProp("_MainTex")};
  Shader::Register(text);

  ShaderDesc blit;
  blit.name = "Hidden/Blit";
  blit.vertexSource = kBlitVertex;
  blit.fragmentSource = kBlitFragment;
  blit.properties = {TextureProp("_MainTex")};
  // A blit has to reach every pixel it covers, whatever depth is already in the target, and leaves
  // that depth unchanged.
  blit.depthTest = false;
  blit.depthWrite = false;
  blit.cull = CullMode::Off;
  Shader::Register(blit);

  ShaderDesc sky;
  sky.name = "Hidden/Sky";
  sky.vertexSource = kSkyVertex;
  sky.fragmentSource = kSkyFragment;
  sky.properties = {ColorProp("_SkyColor"), ColorProp("_HorizonColor"), ColorProp("_GroundColor")};
  sky.depthWrite = false;
  sky.cull = CullMode::Off;
  sky.renderQueue = kQueueBackground;
  Shader::Register(sky);
}

namespace {

// The interface: textured, coloured triangles in window pixels.
const char* kInterfaceVertex = R"(#version 300 es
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

// Here and in the other complete programs #version follows the opening parenthesis directly,
// because a line break before it would move it off the first line.
const char* kInterfaceFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D u_texture;
in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;
void main() { fragColor = v_color * texture(u_texture, v_uv); }
)";

// One triangle over the whole window; each pixel copies its texel.
const char* kCopyVertex = R"(#version 300 es
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  gl_Position = vec4(p, 0.0, 1.0);
}
)";
// texelFetch reads by whole pixel coordinates without filtering, so the copy is exact only when
// the frame and the window have the same size; reads beyond the frame are undefined.
const char* kCopyFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D u_frame;
out vec4 fragColor;
void main() { fragColor = texelFetch(u_frame, ivec2(gl_FragCoord.xy), 0); }
)";

}  // namespace

// The source already has its own #version and inputs, so ShaderPrelude must not be put in front.
// The static object is built on the first call and the reference stays valid afterwards.
const ProgramSource& InterfaceProgram() {
  static const ProgramSource program{"Interface", kInterfaceVertex, kInterfaceFragment};
  return program;
}

// The vertex stage reads no attributes: vertex ids 0, 1 and 2 give the corners (-1, -1), (3, -1)
// and (-1, 3), a triangle that contains the whole -1 to 1 square. It is meant for a draw of three
// vertices.
const ProgramSource& PresentCopyProgram() {
  static const ProgramSource program{"Present copy", kCopyVertex, kCopyFragment};
  return program;
}

// Lists four variants per shader, with and without texture and instancing, followed by the two
// complete programs: ten shaders would give 42 entries. The list reflects the shaders known at the
// time of the call.
std::vector<ProgramSource> AllProgramSources() {
  std::vector<ProgramSource> all;
  for (const Shader* shader : Shader::All())
    for (bool textured : {false, true})
      for (bool instanced : {false, true}) {
        const ShaderDesc& d = shader->desc();
        // The suffixes keep the variants apart by name, as in "Standard, textured, instanced".
        // Both preludes get the same two flags so that the stages fit together.
        all.push_back({d.name + (textured ? ", textured" : "") + (instanced ? ", instanced" : ""),
                       ShaderPrelude(true, textured, instanced) + d.vertexSource,
                       ShaderPrelude(false, textured, instanced) + d.fragmentSource});
      }
  all.push_back(InterfaceProgram());
  all.push_back(PresentCopyProgram());
  return all;
}

}  // namespace engine::detail
