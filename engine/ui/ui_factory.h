// Builders for scenes: a canvas and ready-made widgets with their child
// objects (backgrounds, labels, fills, handles, check marks), in the game's
// plain look. Every builder returns the widget's main component; positions
// and sizes are canvas units, set on the returned object's RectTransform.
#pragma once

#include <string>

#include "engine/core/color.h"
#include "engine/core/vector.h"

namespace engine {

class Button;
class Canvas;
class GameObject;
class Image;
class InputField;
class RawImage;
class RectTransform;
class Slider;
class Text;
class Toggle;
class Transform;

class UiFactory {
 public:
  // A root object named `name` with a Canvas (1920x1080 reference) on the UI layer.
  static Canvas* CreateCanvas(const std::string& name = "Canvas", int sortingOrder = 0);
  // An empty element stretched over its parent.
  static RectTransform* CreatePanel(Transform* parent, const std::string& name, Color color = Color::clear);
  static Image* CreateImage(Transform* parent, const std::string& name, Vector2 size,
                            Color color = Color::white);
  static RawImage* CreateRawImage(Transform* parent, const std::string& name, Vector2 size);
  static Text* CreateText(Transform* parent, const std::string& name, const std::string& text,
                          int fontSize = 36, Vector2 size = {400, 60});
  // A rounded button with a centred label (child "Text").
  static Button* CreateButton(Transform* parent, const std::string& name, const std::string& label,
                              Vector2 size = {320, 90});
  // Background, fill (child "Fill Area/Fill") and a round handle
  // ("Handle Slide Area/Handle"), 0..1.
  static Slider* CreateSlider(Transform* parent, const std::string& name, Vector2 size = {400, 40});
  // A box with a check mark ("Background/Checkmark") and a label ("Label").
  static Toggle* CreateToggle(Transform* parent, const std::string& name, const std::string& label,
                              Vector2 size = {400, 60});
  // A box with a placeholder ("Placeholder") and the typed text ("Text").
  static InputField* CreateInputField(Transform* parent, const std::string& name,
                                      const std::string& placeholder, Vector2 size = {500, 80});
};

}  // namespace engine
