// A material: a shader and the values of its properties ("_Color",
// "_MainTex", "_ReflectionTex", ...). Shared between renderers through
// std::shared_ptr; Renderer::material() gives a renderer a copy of its own.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/color.h"
#include "engine/core/vector.h"
#include "engine/render/texture.h"

namespace engine {

class Shader;

class Material {
 public:
  // A material of the named shader with the shader's default values. An
  // unknown shader name logs a line and uses "Standard".
  explicit Material(std::string_view shaderName = "Standard");
  // A copy with the same shader and values (textures are shared).
  Material(const Material&) = default;
  Material& operator=(const Material&) = default;

  static std::shared_ptr<Material> Create(std::string_view shaderName, Color color = Color::white);

  std::string name;

  const Shader* shader() const { return shader_; }
  // Switches shader; values of properties the new shader also has are kept.
  void SetShader(std::string_view shaderName);
  // True when the shader has the property (whether or not a value was set).
  bool HasProperty(std::string_view property) const;

  // "_Color".
  Color color() const { return GetColor("_Color"); }
  void SetColor(Color c) { SetColor("_Color", c); }
  // "_MainTex" and its offset and scale (in texture widths).
  std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
  Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
  void SetMainTextureOffset(Vector2 offset) { SetTextureOffset("_MainTex", offset); }
  Vector2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
  void SetMainTextureScale(Vector2 scale) { SetTextureScale("_MainTex", scale); }

  // Values by property name. Setting a property the shader lacks stores it
  // anyway (a later shader may use it); reading an unset one gives the
  // shader's default, else white / 0 / zero / null.
  void SetColor(std::string_view property, Color c);
  Color GetColor(std::string_view property) const;
  void SetFloat(std::string_view property, float v);
  float GetFloat(std::string_view property) const;
  void SetVector(std::string_view property, Vector4 v);
  Vector4 GetVector(std::string_view property) const;
  void SetTexture(std::string_view property, std::shared_ptr<Texture> t);
  std::shared_ptr<Texture> GetTexture(std::string_view property) const;
  void SetTextureOffset(std::string_view property, Vector2 offset);
  Vector2 GetTextureOffset(std::string_view property) const;
  void SetTextureScale(std::string_view property, Vector2 scale);
  Vector2 GetTextureScale(std::string_view property) const;

  // Draw order; -1 uses the shader's queue.
  int renderQueue = -1;
  int effectiveRenderQueue() const;

  struct TextureSlot {
    std::shared_ptr<Texture> texture;
    Vector2 offset{0, 0};
    Vector2 scale{1, 1};
  };
  // Everything set, for the renderer.
  const std::map<std::string, Vector4, std::less<>>& vectors() const { return vectors_; }
  const std::map<std::string, TextureSlot, std::less<>>& textures() const { return textures_; }

 private:
  void ApplyDefaults();
  const Shader* shader_ = nullptr;
  // Colours, floats (x) and vectors share one map: they are all vec4s to GL
  // except floats, which the renderer sends as x.
  std::map<std::string, Vector4, std::less<>> vectors_;
  std::map<std::string, TextureSlot, std::less<>> textures_;
};

}  // namespace engine
