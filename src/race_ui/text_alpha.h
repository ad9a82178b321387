// TextAlpha: makes the text on its object pulse, its alpha rising from 0 to
// 1 and falling back, while it shows anything.
#pragma once

#include "engine/core/component.h"

namespace engine {
class Text;
}

namespace game {

class TextAlpha : public engine::Behaviour {
 public:
  TextAlpha() = default;
  TextAlpha(const TextAlpha&) = default;

  // Pulse speed: one pulse (0 -> 1 -> 0) takes 2 / fadeSpeed seconds.
  float fadeSpeed = 2.0f;

  // The alpha at `seconds` of unscaled time: a triangle wave 0 -> 1 -> 0.
  static float PulseAlpha(float seconds, float fadeSpeed);

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Text* text = nullptr;  // on the same object, so it lives as long as this
};

}  // namespace game
