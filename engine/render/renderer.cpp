// Renderers' material slots, their registry and mesh bounds.
#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace engine {
namespace {

// Keeps the list of enabled renderers and gives objects their own copies of shared meshes and
// materials. OnEnable adds a renderer; OnDisable and the destructor remove it, so the raw pointers
// here do not outlive their objects. The first request for an own copy swaps the shared pointer
// for a clone and sets a flag, which makes later requests return that clone.
std::vector<Renderer*>& Registry() {
  static std::vector<Renderer*> list;
  return list;
}

int lastFrame = 0;

}  // namespace

Mesh* MeshFilter::mesh() {
  if (!ownsMesh_) {
    // A filter without a mesh gets a new empty one, so this first call does not return null.
    sharedMesh = sharedMesh ? std::make_shared<Mesh>(*sharedMesh) : std::make_shared<Mesh>();
    ownsMesh_ = true;
  }
  return sharedMesh.get();
}

// ownsMaterial_ is left out, so the copy shares the materials until it asks for its own.
Renderer::Renderer(const Renderer& other)
    : Behaviour(other),
      sharedMaterials(other.sharedMaterials),
      shadowCastingMode(other.shadowCastingMode),
      receiveShadows(other.receiveShadows),
      useLightProbes(other.useLightProbes) {}

Renderer::~Renderer() { std::erase(Registry(), this); }

void Renderer::OnEnable() {
  if (std::find(Registry().begin(), Registry().end(), this) == Registry().end())
    Registry().push_back(this);
}

void Renderer::OnDisable() { std::erase(Registry(), this); }

// This is the live list: enabling or disabling a renderer while looping over it invalidates the
// loop's iterators.
const std::vector<Renderer*>& Renderer::All() { return Registry(); }

std::shared_ptr<Material> Renderer::sharedMaterial() const {
  return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  if (sharedMaterials.empty()) sharedMaterials.resize(1);
  sharedMaterials[0] = std::move(material);
  // The new material is shared, so the next material() call must clone it again instead of
  // changing it for everyone.
  if (!ownsMaterial_.empty()) ownsMaterial_[0] = false;
}

Material* Renderer::material() {
  if (sharedMaterials.empty()) sharedMaterials.resize(1);
  if (ownsMaterial_.size() < sharedMaterials.size()) ownsMaterial_.resize(sharedMaterials.size(), false);
  if (!ownsMaterial_[0]) {
    auto copy = sharedMaterials[0] ? std::make_shared<Material>(*sharedMaterials[0])
                                   : std::make_shared<Material>("Standard");
    copy->name += " (Instance)";
    sharedMaterials[0] = std::move(copy);
    ownsMaterial_[0] = true;
  }
  return sharedMaterials[0].get();
}

std::vector<Material*> Renderer::materials() {
  if (ownsMaterial_.size() < sharedMaterials.size()) ownsMaterial_.resize(sharedMaterials.size(), false);
  std::vector<Material*> out;
  for (size_t i = 0; i < sharedMaterials.size(); ++i) {
    // Empty slots stay null in the result, whereas material() fills an empty slot 0 with a
    // Standard material.
    if (!ownsMaterial_[i] && sharedMaterials[i]) {
      auto copy = std::make_shared<Material>(*sharedMaterials[i]);
      copy->name += " (Instance)";
      sharedMaterials[i] = std::move(copy);
      ownsMaterial_[i] = true;
    }
    out.push_back(sharedMaterials[i].get());
  }
  return out;
}

int Renderer::lastRenderedFrame() { return lastFrame; }
void Renderer::SetLastRenderedFrame(int frame) { lastFrame = frame; }

Bounds MeshRenderer::bounds() const {
  const MeshFilter* filter = GetComponent<MeshFilter>();
  // Without a mesh the box has no size and sits at the object's position.
  if (!filter || !filter->sharedMesh) return Bounds(transform()->position(), Vector3::zero);
  return filter->sharedMesh->bounds().Transformed(transform()->drawnLocalToWorldMatrix());
}

}  // namespace engine
