// The pulse runs on unscaled time, so a pulsing line keeps pulsing on the
// pause panel.
#include "src/race_ui/text_alpha.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/ui/text.h"

namespace game {

float TextAlpha::PulseAlpha(float seconds, float fadeSpeed) {
  const float phase = seconds * fadeSpeed;
  // Distance from phase to the nearest even number, 0..1: 0 at each even
  // whole number, 1 at each odd one.
  return 1.0f - std::fabs(phase - 2.0f * std::floor(phase / 2.0f) - 1.0f);
}

void TextAlpha::Start() { text = GetComponent<engine::Text>(); }

void TextAlpha::Update() {
  if (!text || !text->enabled() || text->text.empty()) return;
  text->color.a = PulseAlpha(engine::Time::unscaledTime(), fadeSpeed);
}

}  // namespace game
