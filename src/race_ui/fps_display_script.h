// FPSDisplayScript: counts the frames drawn each second and shows the last
// full count as a small label over everything. It lives for the whole run.
#pragma once

#include "engine/core/component.h"
#include "engine/render/rect.h"
#include "engine/ui/gui.h"

namespace game {

class FPSDisplayScript : public engine::Behaviour {
 public:
  FPSDisplayScript() = default;
  FPSDisplayScript(const FPSDisplayScript&) = default;

  // Frames counted in the current second, and the last complete count.
  int fps = 0;
  int lastFPS = 0;
  engine::GUIStyle textStyle;

  // The label's rectangle on a screen `width` x `height` pixels: x 600,
  // y 50, 60 x 60 on a 1280 x 720 screen, scaled by the screen's height and
  // kept as far from the right edge as there, so that it stays in the gap
  // between the HUD's top-left and top-right blocks whatever the screen's
  // shape (the HUD scales with the height too).
  static engine::Rect LabelRect(int width, int height);

 protected:
  void Start() override;
  void Update() override;
  void OnGUI() override;

 private:
  float timeA = 0.0f;
};

}  // namespace game
