// FocusFrame: a bright outline around the widget that has the keyboard and
// pad focus, shown while keys or a pad drive the menus (and hidden while the
// pointer is used). A tint alone is hard to see on a screen whose buttons
// already come in two colours; a frame reads at a glance from the sofa.
// Put one on each menu canvas.
#pragma once

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace game {

class FocusFrame final : public engine::Behaviour {
 public:
  FocusFrame() = default;
  FocusFrame(const FocusFrame& other)
      : Behaviour(other), colour(other.colour), thickness(other.thickness), gap(other.gap) {}

  engine::Color colour = engine::Color::white;
  // Canvas units: the outline's width and its distance outside the widget.
  float thickness = 5.0f;
  float gap = 7.0f;

  // The widget the frame is around now, or null when it is hidden.
  engine::GameObject* framed() const;

 protected:
  void LateUpdate() override;

 private:
  engine::GameObject* Frame();
  engine::Ref<engine::GameObject> frame_;
};

}  // namespace game
