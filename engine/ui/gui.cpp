// Immediate-mode labels: recorded every frame, drawn by the UI system.
#include "engine/ui/gui.h"

namespace engine {
namespace {

// Collects the label and box calls of one frame in a shared list, which stays readable until
// BeginFrame empties it for the next.
std::vector<GUI::Call>& Calls() {
  static std::vector<GUI::Call> calls;
  return calls;
}

}  // namespace

void GUI::Label(const Rect& position, std::string_view text, const GUIStyle& style) {
  Calls().push_back({position, std::string(text), style, false});
}

void GUI::Box(const Rect& position, std::string_view text, const GUIStyle& style) {
  GUIStyle s = style;
  // A background with no alpha, the style's default, turns half-transparent black; the change is
  // made on a copy, leaving the caller's style alone.
  if (s.background.a <= 0.0f) s.background = Color(0, 0, 0, 0.5f);
  Calls().push_back({position, std::string(text), s, true});
}

const std::vector<GUI::Call>& GUI::callsThisFrame() { return Calls(); }

void GUI::BeginFrame() { Calls().clear(); }

}  // namespace engine
