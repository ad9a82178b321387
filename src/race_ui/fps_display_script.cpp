// The frame counter: one count a second of real frames.
#include "src/race_ui/fps_display_script.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/platform/screen.h"

namespace game {
namespace {
constexpr float kReferenceWidth = 1280.0f;
constexpr float kReferenceHeight = 720.0f;
}  // namespace

// At 1920 x 1080 the scale is 1.5 and fromRight is 1020, so the label sits at x 900, y 75 and is
// 90 x 90. A height of zero or less falls back to scale 1.
engine::Rect FPSDisplayScript::LabelRect(int width, int height) {
  const float scale = height > 0 ? float(height) / kReferenceHeight : 1.0f;
  const float fromRight = (kReferenceWidth - 600.0f) * scale;
  return engine::Rect{float(width) - fromRight, 50.0f * scale, 60.0f * scale, 60.0f * scale};
}

void FPSDisplayScript::Start() {
  timeA = engine::Time::timeSinceLevelLoad();
  engine::DontDestroyOnLoad(gameObject());
}

void FPSDisplayScript::Update() {
  ++fps;
  // A new scene starts its clock again; count on from there.
  const float now = engine::Time::timeSinceLevelLoad();
  if (now < timeA) timeA = now;
  // The strict test closes a count on the first frame past one second, and that frame is included
  // in it.
  if (now - timeA > 1.0f) {
    lastFPS = fps;
    timeA = now;
    fps = 0;
  }
}

void FPSDisplayScript::OnGUI() {
  // Scaling works on a copy; writing back to textStyle would enlarge the font again on each call.
  engine::GUIStyle style = textStyle;
  const int h = engine::Screen::height();
  // Adding 0.5 rounds before the cast truncates: size 15 at height 1080 gives 22.5, drawn as 23.
  style.fontSize = int(float(textStyle.fontSize) * (h > 0 ? float(h) / kReferenceHeight : 1.0f) + 0.5f);
  engine::GUI::Label(LabelRect(engine::Screen::width(), h), std::to_string(lastFPS), style);
}

}  // namespace game
