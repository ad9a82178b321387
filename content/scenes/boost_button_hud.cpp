// The boost button's layout.
#include "content/scenes/boost_button_hud.h"

#include "content/scenes/ui_layout.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "packages/second_car/drive_controls.h"
#include "src/control/boost_button.h"

namespace content {

using namespace engine;

// Splits the touch button over two objects: the root carries the DriveTouchButton and BoostButton
// components, while everything drawn hangs under its child, Face. BoostButton is given both the
// touch component and the face, so the picture can be hidden and shown while the root and its
// components stay active.
GameObject* BuildBoostButton(Transform* racingPanel) {
  constexpr float kSize = 170.0f;
  GameObject* button = Group(racingPanel, kBoostButtonName);
  // Above the speedometer, clear of the dial and its gear and nitro boxes.
  Place(button->GetComponent<RectTransform>(), Vector2(1, 0), Vector2(-133, 430), Vector2(kSize, kSize),
        Vector2(0.5f, 0));
  auto* touch = button->AddComponent<secondcar::DriveTouchButton>();
  touch->action = secondcar::DriveTouchButton::Action::Nitro;
  auto* boost = button->AddComponent<game::BoostButton>();
  boost->touchButton = touch;

  GameObject* face = Group(button->transform(), "Face");
  Image* disc = face->AddComponent<Image>();
  disc->sprite = Sprite::Circle();
  // BoostButton has to be added before this line, because the resting colour is read from it.
  disc->color = boost->releasedColor;
  // The disc is the one part of the face that takes the pointer; the ring and label on it give
  // theirs up so they don't come in between.
  disc->raycastTarget = true;
  Image* ring = UiFactory::CreateImage(face->transform(), "Ring", Vector2(kSize - 14, kSize - 14),
                                       Color(0.65f, 0.90f, 1.0f, 0.9f));
  ring->sprite = Sprite::Ring();
  ring->raycastTarget = false;
  Text* label = UiFactory::CreateText(face->transform(), "Label", "BOOST", 34, Vector2(kSize, 50));
  label->alignment = TextAnchor::MiddleCenter;
  label->fontStyle = FontStyle::Bold;
  label->color = Color::white;
  label->raycastTarget = false;
  face->SetActive(false);  // until the player's car turns out to be a second-package car
  boost->face = face;
  return button;
}

}  // namespace content
