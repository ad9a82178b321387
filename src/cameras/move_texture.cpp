// The offset is worked out from the clock, not added up each frame, so it
// never drifts with uneven frames.
#include "src/cameras/move_texture.h"

#include "engine/core/time.h"
#include "engine/render/renderer.h"

namespace game {

engine::Ref<MoveTexture> MoveTexture::instance;

void MoveTexture::Start() { instance = this; }

void MoveTexture::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void MoveTexture::Update() {
  auto* renderer = GetComponent<engine::Renderer>();
  if (!renderer) return;
  engine::Material* material = renderer->material();
  if (!material) return;
  const float t = engine::Time::time();
  material->SetMainTextureOffset({t * scrollX, t * scrollY});
}

}  // namespace game
