// Materials: property values over a shader's defaults.
#include "engine/render/material.h"

#include "engine/core/log.h"
#include "engine/render/shader.h"

namespace engine {

Material::Material(std::string_view shaderName) {
  shader_ = Shader::Find(shaderName);
  // If "Standard" is not found either, the shader stays null and the material keeps the requested
  // name; the other methods check for that.
  if (!shader_) shader_ = Shader::Find("Standard");
  name = shader_ ? shader_->name() : std::string(shaderName);
  ApplyDefaults();
}

std::shared_ptr<Material> Material::Create(std::string_view shaderName, Color color) {
  auto m = std::make_shared<Material>(shaderName);
  // The colour goes to whichever of the two properties the shader has, and is dropped when it has
  // neither.
  if (m->HasProperty("_Color")) m->SetColor(color);
  if (m->HasProperty("_TintColor")) m->SetColor("_TintColor", color);
  return m;
}

// try_emplace fills only the gaps, which is how SetShader keeps earlier values. Defaults taken
// from the previous shader count as values too: a 0.5 it supplied stays 0.5 even if the new
// shader's default is 1.
void Material::ApplyDefaults() {
  if (!shader_) return;
  for (const ShaderProperty& p : shader_->desc().properties) {
    if (p.type == ShaderPropertyType::Texture) {
      textures_.try_emplace(p.name);
    } else {
      vectors_.try_emplace(p.name, p.vector);
    }
  }
}

void Material::SetShader(std::string_view shaderName) {
  // Unlike in the constructor, an unknown name leaves the current shader in place.
  if (const Shader* s = Shader::Find(shaderName)) {
    shader_ = s;
    ApplyDefaults();
  }
}

bool Material::HasProperty(std::string_view property) const {
  return shader_ && shader_->HasProperty(property);
}

int Material::effectiveRenderQueue() const {
  // Any negative value defers to the shader, while 0 is a real queue; 2000 applies only without a
  // shader.
  return renderQueue >= 0 ? renderQueue : (shader_ ? shader_->renderQueue() : 2000);
}

void Material::SetColor(std::string_view property, Color c) {
  vectors_[std::string(property)] = Vector4(c.r, c.g, c.b, c.a);
}

Color Material::GetColor(std::string_view property) const {
  // The maps compare with std::less<>, so lookups take the string_view directly; the setters build
  // a std::string because operator[] needs a key.
  if (auto it = vectors_.find(property); it != vectors_.end())
    return Color(it->second.x, it->second.y, it->second.z, it->second.w);
  return Color::white;
}

void Material::SetFloat(std::string_view property, float v) {
  // Replaces all four components, so 0.5 set here reads back through GetColor as (0.5, 0, 0, 0).
  vectors_[std::string(property)] = Vector4(v, 0, 0, 0);
}

float Material::GetFloat(std::string_view property) const {
  auto it = vectors_.find(property);
  return it == vectors_.end() ? 0.0f : it->second.x;
}

void Material::SetVector(std::string_view property, Vector4 v) { vectors_[std::string(property)] = v; }

Vector4 Material::GetVector(std::string_view property) const {
  auto it = vectors_.find(property);
  return it == vectors_.end() ? Vector4() : it->second;
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> t) {
  // Only the slot's texture changes; an offset or scale set earlier survives, and the three can be
  // set in any order.
  textures_[std::string(property)].texture = std::move(t);
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
  auto it = textures_.find(property);
  return it == textures_.end() ? nullptr : it->second.texture;
}

void Material::SetTextureOffset(std::string_view property, Vector2 offset) {
  textures_[std::string(property)].offset = offset;
}

Vector2 Material::GetTextureOffset(std::string_view property) const {
  auto it = textures_.find(property);
  return it == textures_.end() ? Vector2() : it->second.offset;
}

void Material::SetTextureScale(std::string_view property, Vector2 scale) {
  textures_[std::string(property)].scale = scale;
}

Vector2 Material::GetTextureScale(std::string_view property) const {
  auto it = textures_.find(property);
  // Matches a new slot's scale, so an unknown property reads as untiled rather than as zero.
  return it == textures_.end() ? Vector2(1, 1) : it->second.scale;
}

}  // namespace engine
