// The look the splash screen and the main menu share: a dark backdrop with
// orange speed stripes and a chequered band, rounded dark cards, white text,
// the accent colour on the focused button. Canvas units are 1080 to the
// screen's height.
#pragma once

#include <string>

#include "content/scenes/ui_layout.h"
#include "engine/core/color.h"
#include "engine/core/vector.h"

namespace engine {
class Button;
class Component;
class FocusScope;
class GameObject;
class Image;
class Slider;
class Text;
class Toggle;
class Transform;
}  // namespace engine

namespace content::menu {

inline const engine::Color kAccent{1.0f, 0.55f, 0.10f, 1.0f};
inline const engine::Color kCard{0.07f, 0.08f, 0.10f, 0.97f};
inline const engine::Color kDim{0.80f, 0.82f, 0.86f, 1.0f};

using content::Place;

// The camera and the canvas with the backdrop and the focus frame; returns
// the canvas's transform.
engine::Transform* MakeBackdrop(const std::string& canvasName);

// The game's name, big, at `at` from the top centre of `parent`.
engine::Text* Title(engine::Transform* parent, engine::Vector2 at, int size = 120);

// A text of `size` points, centred on its box unless `align` says otherwise.
engine::Text* Label(engine::Transform* parent, const std::string& name, const std::string& text,
                    int size, engine::Vector2 at, engine::Vector2 box,
                    engine::Color colour = engine::Color::white, bool bold = false);

// A screen: a full-screen object (shade or clear) holding a rounded card of
// `size` in the middle, with a FocusScope. Starts inactive.
struct Screen {
  engine::GameObject* root;
  engine::Transform* card;
  engine::FocusScope* scope;
};
Screen MakeScreen(engine::Transform* parent, const std::string& name, engine::Vector2 size,
                  engine::Color shade = engine::Color(0, 0, 0, 0.35f), engine::Vector2 at = {0, 0});

// A button in the house look, placed on the card's centre line at `at`.
engine::Button* MenuButton(engine::Transform* parent, const std::string& name,
                           const std::string& label, engine::Vector2 at,
                           engine::Vector2 size = {420, 90}, bool primary = false);

// A labelled row: the label on the left of `width`, the widget's place on the
// right half. Returns the label.
engine::Text* RowLabel(engine::Transform* parent, const std::string& name, const std::string& text,
                       engine::Vector2 at, float width);

// A toggle in the house look (no label of its own: rows carry it).
engine::Toggle* MenuToggle(engine::Transform* parent, const std::string& name, engine::Vector2 at);
// A slider in the house look.
engine::Slider* MenuSlider(engine::Transform* parent, const std::string& name, engine::Vector2 at,
                           engine::Vector2 size = {360, 44});

// A filled loading bar (a dim track with the accent fill at 0).
engine::Image* LoadingBar(engine::Transform* parent, engine::Vector2 at, engine::Vector2 size);

}  // namespace content::menu
