// What draws a scene object: MeshFilter holds its mesh, MeshRenderer draws it
// with one material per sub-mesh. Renderers draw while enabled on an active
// object, for every camera whose culling mask has the object's layer.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/bounds.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

// The mesh of a scene object. Copies share the mesh.
class MeshFilter final : public Component {
 public:
  MeshFilter() = default;
  MeshFilter(const MeshFilter&) = default;
  std::shared_ptr<Mesh> sharedMesh;
  // The object's own copy of the mesh, made on the first call (copies of
  // the object share the original until they ask too).
  Mesh* mesh();

 private:
  bool ownsMesh_ = false;
};

enum class ShadowCastingMode { Off, On };

// Base of everything that draws: material slots, flags, bounds.
class Renderer : public Behaviour {
 public:
  ~Renderer() override;

  // One material per sub-mesh, shared with other renderers. Slots without a
  // material draw nothing.
  std::vector<std::shared_ptr<Material>> sharedMaterials;
  // Slot 0.
  std::shared_ptr<Material> sharedMaterial() const;
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // This renderer's own copy of slot 0 / of every slot, made on the first
  // call and named "<name> (Instance)"; later calls return the same copy.
  Material* material();
  std::vector<Material*> materials();

  // Scene flags; there are no shadows or light probes, so they only record.
  ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
  bool receiveShadows = true;
  bool useLightProbes = true;

  // World-space box around what this renderer draws, where it is drawn
  // (between physics steps for what rides on a body; see Transform).
  virtual Bounds bounds() const = 0;
  // True when some camera drew it in the last rendered frame.
  bool isVisible() const { return visibleFrame_ >= lastRenderedFrame(); }

  // Every renderer drawing now (enabled, on an active object), in no set order.
  static const std::vector<Renderer*>& All();

  // For the renderer.
  void MarkVisible(int frame) { visibleFrame_ = frame; }
  static int lastRenderedFrame();
  static void SetLastRenderedFrame(int frame);

 protected:
  Renderer() = default;
  Renderer(const Renderer& other);
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<bool> ownsMaterial_;
  int visibleFrame_ = -1000;
  int registryIndex_ = -1;
};

class MeshRenderer final : public Renderer {
 public:
  MeshRenderer() = default;
  MeshRenderer(const MeshRenderer&) = default;
  Bounds bounds() const override;
};

}  // namespace engine
