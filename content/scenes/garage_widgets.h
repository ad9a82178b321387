// The garage's widget builders and palette: dark rounded cards, dark buttons
// that turn the accent colour while they hold the keys' focus, labels, coin
// counters and modal notices. Canvas units are 1080 to the screen's height.
#pragma once

#include <string>

#include "content/scenes/ui_layout.h"
#include "engine/core/color.h"
#include "engine/core/vector.h"
#include "engine/render/text_anchor.h"

namespace engine {
class Button;
class Canvas;
class FocusScope;
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
class Component;
}  // namespace engine

namespace content::garage {

inline const engine::Color kCard{0.06f, 0.07f, 0.09f, 0.80f};
inline const engine::Color kModal{0.06f, 0.07f, 0.09f, 0.96f};
inline const engine::Color kShade{0.0f, 0.0f, 0.0f, 0.55f};
inline const engine::Color kBackdrop{0.04f, 0.05f, 0.07f, 0.97f};
inline const engine::Color kAccent{1.0f, 0.55f, 0.10f, 1.0f};
inline const engine::Color kDim{0.72f, 0.75f, 0.80f, 1.0f};
// Secondary text on a button: reads on the dark face and on the focus colour alike.
inline const engine::Color kSoft{1.0f, 1.0f, 1.0f, 0.78f};
inline const engine::Color kGold{1.0f, 0.80f, 0.22f, 1.0f};
inline const engine::Color kBarBack{1.0f, 1.0f, 1.0f, 0.12f};

// A canvas of the garage: 1920x1080 units, scaled so that the whole of them
// is on screen whatever the window's shape.
engine::Canvas* GarageCanvas(const std::string& name, int sortingOrder);

// Placing and grouping widgets, as every screen does.
using content::Group;
using content::Place;

// A rounded card; pointers pass through it unless `blocks`.
engine::Image* Card(engine::Transform* parent, const std::string& name, engine::Color colour, engine::Vector2 anchor,
                    engine::Vector2 at, engine::Vector2 size, engine::Vector2 pivot, bool blocks = false);
engine::Text* Label(engine::Transform* parent, const std::string& name, const std::string& text, int size,
                    engine::Vector2 anchor, engine::Vector2 at, engine::Vector2 box, engine::TextAnchor align,
                    engine::Color colour = engine::Color::white, bool bold = false);
// A dark rounded button with a white label; accent-coloured while focused.
engine::Button* DarkButton(engine::Transform* parent, const std::string& name, const std::string& label,
                           engine::Vector2 anchor, engine::Vector2 at, engine::Vector2 size, engine::Vector2 pivot,
                           int fontSize = 38);
// Dims the label of a button made by DarkButton while it cannot be pressed.
void DimWhenLocked(engine::Button* button);
// The label of a button made by DarkButton.
engine::Text* ButtonLabel(engine::Button* button);
// A coin: a gold disc with a darker rim.
engine::Image* Coin(engine::Transform* parent, engine::Vector2 anchor, engine::Vector2 at, float size,
                    engine::Vector2 pivot);
// A coin counter card; returns the text the wallet is written into.
engine::Text* CoinCounter(engine::Transform* parent, const std::string& name, engine::Vector2 anchor,
                          engine::Vector2 at, engine::Vector2 pivot);
// A padlock drawn from a ring and a block.
void Padlock(engine::Transform* parent, engine::Vector2 at, float size, engine::Color colour);

// A modal notice: a shade over the screen and a card with a title, a line
// and an OK button that closes it; keys and pad stay inside it while it shows.
struct Notice {
  engine::GameObject* root;
  engine::Button* ok;
};
Notice MakeNotice(engine::Transform* parent, const std::string& name, const std::string& title,
                  const std::string& line);

}  // namespace content::garage
