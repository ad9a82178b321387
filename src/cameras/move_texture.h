// MoveTexture: scrolls the main texture of its object's material (flowing
// water, running signs) with the race's clock, so it stops while paused.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class MoveTexture : public engine::Behaviour {
 public:
  MoveTexture() = default;
  MoveTexture(const MoveTexture&) = default;

  // The latest MoveTexture to start; empty when none is left.
  static engine::Ref<MoveTexture> instance;

  // Speed in texture widths (heights) per second.
  float scrollX = 0.5f;
  float scrollY = 0.5f;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;
};

}  // namespace game
