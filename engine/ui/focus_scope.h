// A screen of the interface for keys and pad: put on a panel, it names the
// widget that takes the focus when the panel comes to the front, keeps the
// arrows / d-pad inside the panel while it is the front-most shown screen
// (a pause panel never hands the focus to the HUD under it), and tells
// gameplay that the interface owns the keys and pad while it is shown.
//
// The front-most screen is the active scope drawn last (later canvases and
// later siblings are drawn over earlier ones). With no scope shown, every
// navigable widget is reachable, as on a plain menu.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class Selectable;

class FocusScope final : public Behaviour {
 public:
  FocusScope() = default;
  FocusScope(const FocusScope&) = default;
  ~FocusScope() override;

  // Focused when the screen comes to the front; empty: the top-left widget
  // once a key or the pad is used.
  Ref<Selectable> defaultFocus;
  // While this screen is in front and holds a navigable widget, gameplay
  // should leave the keys and pad to the interface (EventSystem::ownsInput).
  bool capturesInput = true;

  // The front-most enabled scope on an active object under a canvas, or null.
  static FocusScope* FrontMost();
  // True when `object` lies below this scope's object (or is it).
  bool Contains(const class GameObject* object) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
