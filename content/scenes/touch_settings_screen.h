// The main menu's screen of the on-screen controls, opened from the
// settings: whether desktop races use them, how cars and the motorbike steer
// by touch, and how the steering-wheel cars steer.
#pragma once

#include "content/scenes/menu_style.h"

namespace engine {
class Button;
class Transform;
}  // namespace engine

namespace content {

// Builds the screen "TouchControlsPanel" (inactive) under `root`; `back` is
// its Back button, which the caller wires back to the settings.
menu::Screen TouchControlsScreen(engine::Transform* root, engine::Button*& back);

}  // namespace content
