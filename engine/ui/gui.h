// Immediate-mode labels for debug text (the FPS counter): called from a
// behaviour's OnGUI every frame, drawn over everything through Dear ImGui.
// Rectangles are pixels with the origin at the top-left of the screen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.h"
#include "engine/render/rect.h"
#include "engine/render/text_anchor.h"

namespace engine {

struct GUIStyle {
  int fontSize = 16;  // pixels
  Color textColor = Color::white;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool bold = false;
  // Drawn behind the text when its alpha is above 0.
  Color background = Color::clear;
};

class GUI {
 public:
  // A line of text in `position`.
  static void Label(const Rect& position, std::string_view text, const GUIStyle& style = {});
  // A filled box with optional text.
  static void Box(const Rect& position, std::string_view text = {}, const GUIStyle& style = {});

  struct Call {
    Rect position;
    std::string text;
    GUIStyle style;
    bool box;
  };
  // What OnGUI asked for in the current frame (also without a window).
  static const std::vector<Call>& callsThisFrame();
  // For the UI system: starts a frame's list.
  static void BeginFrame();
};

}  // namespace engine
