// The garage's widget builders.
#include "content/scenes/garage_widgets.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/platform/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/focus_scope.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"

namespace content::garage {

using namespace engine;

namespace {

// On a notice: the keys' focus goes back where it was when the notice opened
// (the screen under it may have no default focus that can be reached).
class ReturnFocus final : public Behaviour {
 public:
  Ref<GameObject> previous;

 protected:
  // Remembers the selected object each time the notice opens, so one notice can serve several
  // screens.
  void OnEnable() override { previous = EventSystem::currentSelectedGameObject(); }
  void OnDisable() override {
    // The remembered object may be gone or hidden by the time the notice closes. The focus is then
    // left alone rather than put on something the player cannot see.
    if (previous && previous->activeInHierarchy()) EventSystem::SetSelectedGameObject(previous.get());
  }
};

// On a button: its label dims while the button cannot be pressed.
class DimLabelWhenLocked final : public Behaviour {
 public:
  Ref<Button> button;
  Ref<Text> label;

 protected:
  void Update() override {
    if (!button || !label) return;
    const Color wanted = button->interactable ? Color::white : Color(1, 1, 1, 0.35f);
    // Checked every frame, so no caller has to report a change of the flag. The colour is written
    // only when it differs, to avoid needless changes to the text.
    if (label->color != wanted) label->color = wanted;
  }
};

// On a canvas: the whole 1920x1080 layout stays on screen at any shape of
// window (a narrower screen scales by its width, a wider one by its height).
class FitWholeLayout final : public Behaviour {
 protected:
  void Update() override {
    auto* canvas = GetComponent<Canvas>();
    // A window without height would divide by zero below, so the last setting is kept until it has
    // one.
    if (!canvas || Screen::height() <= 0) return;
    const float aspect = float(Screen::width()) / float(Screen::height());
    const float reference = canvas->referenceResolution.x / canvas->referenceResolution.y;
    // Example: 1024x768 has an aspect of 1.33 against the layout's 1.78, so it scales by width,
    // 1024 / 1920 = 0.53, and the layout takes 576 of the 768 rows. Scaling by height would need
    // 1365 columns and cut off the sides.
    canvas->matchWidthOrHeight = aspect >= reference ? 1.0f : 0.0f;
  }
};

}  // namespace

Canvas* GarageCanvas(const std::string& name, int sortingOrder) {
  Canvas* canvas = UiFactory::CreateCanvas(name, sortingOrder);
  canvas->matchWidthOrHeight = 1.0f;
  canvas->leastSize = canvas->referenceResolution;  // a larger interface only where it all fits
  canvas->gameObject()->AddComponent<FitWholeLayout>();
  return canvas;
}

// The label is looked up once, here, so the button must already have it. Without one the behaviour
// does nothing.
void DimWhenLocked(Button* button) {
  auto* dim = button->gameObject()->AddComponent<DimLabelWhenLocked>();
  dim->button = button;
  dim->label = ButtonLabel(button);
}

// `at` is the offset from the anchor in the parent to the card's own pivot. `blocks` decides
// whether the card catches the pointer: the shop and notice cards do, while plain backings let it
// through.
Image* Card(Transform* parent, const std::string& name, Color colour, Vector2 anchor, Vector2 at, Vector2 size,
            Vector2 pivot, bool blocks) {
  Image* image = UiFactory::CreateImage(parent, name, size, colour);
  image->sprite = Sprite::RoundedRect();
  image->type = Image::Type::Sliced;
  image->raycastTarget = blocks;
  Place(image, anchor, at, size, pivot);
  return image;
}

Text* Label(Transform* parent, const std::string& name, const std::string& text, int size, Vector2 anchor,
            Vector2 at, Vector2 box, TextAnchor align, Color colour, bool bold) {
  Text* t = UiFactory::CreateText(parent, name, text, size, box);
  t->alignment = align;
  t->color = colour;
  t->fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
  t->horizontalOverflow = HorizontalWrapMode::Overflow;
  t->verticalOverflow = VerticalWrapMode::Overflow;
  // The pivot follows the alignment, so `at` names the point the text is aligned to: MiddleRight
  // is placed by the middle of its right edge and grows leftwards. The vertical fraction is
  // counted from the top, hence the subtraction.
  Place(t, anchor, at, box, Vector2(HorizontalFraction(align), 1.0f - VerticalFraction(align)));
  return t;
}

Button* DarkButton(Transform* parent, const std::string& name, const std::string& label, Vector2 anchor, Vector2 at,
                   Vector2 size, Vector2 pivot, int fontSize) {
  Button* b = UiFactory::CreateButton(parent, name, label, size);
  Place(b, anchor, at, size, pivot);
  b->GetComponent<Image>()->color = Color::white;
  // The image is white; the state's tint is the colour the player sees.
  b->colors.normalColor = Color(0.15f, 0.16f, 0.20f, 0.94f);
  b->colors.highlightedColor = Color(0.27f, 0.29f, 0.35f, 0.96f);
  b->colors.pressedColor = Color(0.80f, 0.42f, 0.06f, 1.0f);
  b->colors.selectedColor = kAccent;
  b->colors.disabledColor = Color(0.10f, 0.10f, 0.12f, 0.40f);
  if (Text* text = ButtonLabel(b)) {
    text->color = Color::white;
    text->fontSize = fontSize;
    text->fontStyle = FontStyle::Bold;
  }
  return b;
}

// Looks for a direct child named "Text" and returns null if there is none. Further labels on a
// button need another name, like "Text2" on the video button, to keep this lookup clear.
Text* ButtonLabel(Button* button) {
  Transform* label = button->transform()->Find("Text");
  return label ? label->gameObject()->GetComponent<Text>() : nullptr;
}

Image* Coin(Transform* parent, Vector2 anchor, Vector2 at, float size, Vector2 pivot) {
  Image* rim = UiFactory::CreateImage(parent, "Coin", Vector2(size, size), Color(0.78f, 0.55f, 0.08f, 1.0f));
  rim->sprite = Sprite::Circle();
  rim->raycastTarget = false;
  Place(rim, anchor, at, Vector2(size, size), pivot);
  // The face is a child of the rim and covers 78 percent of it, so a coin of 54 shows a darker
  // border of about 6 on each side.
  Image* face = UiFactory::CreateImage(rim->transform(), "Face", Vector2(size * 0.78f, size * 0.78f), kGold);
  face->sprite = Sprite::Circle();
  face->raycastTarget = false;
  Place(face, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(size * 0.78f, size * 0.78f), Vector2(0.5f, 0.5f));
  return rim;
}

// Returns the number's text, not the card, so the caller can keep it up to date; it reads "0"
// until then. The number is right-aligned and grows towards the coin.
Text* CoinCounter(Transform* parent, const std::string& name, Vector2 anchor, Vector2 at, Vector2 pivot) {
  Image* card = Card(parent, name, kCard, anchor, at, Vector2(300, 84), pivot);
  Coin(card->transform(), Vector2(0, 0.5f), Vector2(16, 0), 54, Vector2(0, 0.5f));
  return Label(card->transform(), "Coins", "0", 44, Vector2(1, 0.5f), Vector2(-22, 0), Vector2(210, 60),
               TextAnchor::MiddleRight, Color::white, true);
}

// The ring is created before the body so that the body hides its lower part and only the arch
// shows. In shares of `size`, the ring spans -0.13 to 0.49 and the body -0.46 to 0.14 around `at`.
void Padlock(Transform* parent, Vector2 at, float size, Color colour) {
  Image* shackle = UiFactory::CreateImage(parent, "Shackle", Vector2(size * 0.62f, size * 0.62f), colour);
  shackle->sprite = Sprite::Ring();
  shackle->raycastTarget = false;
  Place(shackle, Vector2(0.5f, 0.5f), Vector2(at.x, at.y + size * 0.18f), Vector2(size * 0.62f, size * 0.62f),
        Vector2(0.5f, 0.5f));
  Card(parent, "Lock", colour, Vector2(0.5f, 0.5f), Vector2(at.x, at.y - size * 0.16f), Vector2(size * 0.82f, size * 0.6f),
       Vector2(0.5f, 0.5f));
}

// Builds the notice hidden and returns its root with the OK button; the caller shows it by
// activating the root.
Notice MakeNotice(Transform* parent, const std::string& name, const std::string& title, const std::string& line) {
  RectTransform* shade = UiFactory::CreatePanel(parent, name, kShade);
  shade->GetComponent<Image>()->sprite = nullptr;  // the shade is square
  Image* card = Card(shade->transform(), "Card", kModal, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(860, 400),
                     Vector2(0.5f, 0.5f), true);
  Transform* c = card->transform();
  Label(c, "Title", title, 56, Vector2(0.5f, 1), Vector2(0, -40), Vector2(800, 70), TextAnchor::UpperCenter, kAccent,
        true);
  Text* body = Label(c, "Line", line, 36, Vector2(0.5f, 1), Vector2(0, -130), Vector2(760, 110), TextAnchor::UpperCenter,
                     kDim);
  // Label lets text run past its box on one line, so wrapping is switched on here to keep a longer
  // message within the card.
  body->horizontalOverflow = HorizontalWrapMode::Wrap;
  Button* ok = DarkButton(c, "OK", "OK", Vector2(0.5f, 0), Vector2(0, 40), Vector2(300, 90), Vector2(0.5f, 0), 40);
  GameObject* root = shade->gameObject();
  // The captured pointer stays valid for as long as the button can be pressed, because the button
  // is a descendant of the root.
  ok->onClick.AddListener([root] { root->SetActive(false); });
  auto* scope = root->AddComponent<FocusScope>();
  scope->defaultFocus = ok;
  // Hidden before ReturnFocus is added, so its OnEnable first runs when the notice is really shown
  // and not while the scene is being built.
  root->SetActive(false);
  root->AddComponent<ReturnFocus>();
  return {root, ok};
}

}  // namespace content::garage
