// The menus' shared look.
#include "content/scenes/menu_style.h"

#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/ui/canvas.h"
#include "engine/ui/focus_scope.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_factory.h"
#include "src/menus/focus_frame.h"

namespace content::menu {

using namespace engine;

namespace {

// Makes the pieces that menu screens are put together from: a camera and canvas with a drawn
// backdrop, screens holding a card, and the widgets that go on a card. MakeBackdrop returns the
// canvas's transform, which can be the parent for MakeScreen, whose card can in turn be the parent
// for labels, buttons and rows. UiFactory makes the objects, and Place then sets anchor, offset,
// size and, where given, pivot. No state is kept here between calls, so a caller works on through
// the pointers it gets back.
const Color kBackdrop{0.05f, 0.06f, 0.09f, 1.0f};
const Color kFocusLight{1.0f, 0.80f, 0.55f, 1.0f};

// A pale accent on the focused widget (the focus frame goes round it) and
// under the pointer: never the full accent, which marks a screen's main button.
void HouseColours(Selectable* s) {
  // normalColor stays as the factory set it. A primary MenuButton overwrites both of these, so it
  // has to do that after this call.
  s->colors.selectedColor = kFocusLight;
  s->colors.highlightedColor = kFocusLight;
}

Image* Stripe(Transform* parent, const std::string& name, Vector2 at, Vector2 size, float angle,
              Color colour) {
  Image* stripe = UiFactory::CreateImage(parent, name, size, colour);
  // The stripes are decoration and must not take clicks or touches meant for the widgets.
  stripe->raycastTarget = false;
  Place(stripe, Vector2(0.5f, 0.5f), at, size);
  stripe->transform()->SetLocalEulerAngles(Vector3(0, 0, angle));
  return stripe;
}

}  // namespace

// Call this before making screens under the returned transform: siblings are drawn in the order
// they were added, so the art has to be the first child to stay behind the cards.
Transform* MakeBackdrop(const std::string& canvasName) {
  // A race leaves its sky and fog set; the menus start from the defaults.
  RenderSettings::Reset();
  GameObject* cameraObject = GameObject::Create("Main Camera");
  cameraObject->tag = "MainCamera";
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = kBackdrop;
  // GetMask gives the bit of the UI layer, and the inversion turns that into every layer except
  // it.
  camera->cullingMask = ~LayerMask::GetMask({"UI"});

  Canvas* canvas = UiFactory::CreateCanvas(canvasName);
  canvas->matchWidthOrHeight = 1.0f;
  // The cards, the title over them and the wallet fill the reference's
  // height: a larger interface only where the screen has room for them.
  canvas->leastSize = Vector2(1700, 1080);
  Transform* root = canvas->transform();
  root->gameObject()->AddComponent<game::FocusFrame>();
  // Speed stripes across the screen and a chequered band along the bottom:
  // the look of a start line, drawn behind every card.
  RectTransform* art = UiFactory::CreatePanel(root, "Backdrop");
  art->Stretch();
  Transform* a = art->transform();
  Stripe(a, "StripeWide", Vector2(-520, 60), Vector2(2600, 150), 18.0f,
         Color(1.0f, 0.55f, 0.10f, 0.16f));
  Stripe(a, "StripeThin", Vector2(-420, -140), Vector2(2600, 36), 18.0f,
         Color(1.0f, 0.55f, 0.10f, 0.30f));
  Stripe(a, "StripeFar", Vector2(640, 420), Vector2(2600, 70), 18.0f,
         Color(1.0f, 1.0f, 1.0f, 0.05f));
  Image* band = UiFactory::CreateImage(a, "Chequers", Vector2(0, 64), Color(1, 1, 1, 0.22f));
  band->raycastTarget = false;
  band->sprite = Sprite::Create(
      Texture2D::Checker(512, 16, Color32(255, 255, 255, 255), Color32(20, 20, 24, 255)));
  auto* bandRect = band->GetComponent<RectTransform>();
  // The anchors run from the left edge to the right one, so the sizeDelta width of 0 below means
  // exactly the parent's width; the height stays a fixed 64.
  bandRect->SetAnchors(Vector2(0, 0), Vector2(1, 0));
  // The pivot on the lower edge lets the band stand on the bottom of the screen; with a centred
  // pivot 32 of its 64 units would hang below it.
  bandRect->pivot = Vector2(0.5f, 0);
  bandRect->sizeDelta = Vector2(0, 64);
  bandRect->anchoredPosition = Vector2(0, 0);
  return root;
}

Text* Title(Transform* parent, Vector2 at, int size) {
  Text* title = Label(parent, "Title", "GRID RUSH", size, at, Vector2(1400, float(size) * 1.3f),
                      kAccent, true);
  // Label has placed the text about the parent's centre, so it is placed again: anchor and pivot
  // move to the top centre, and `at` then gives the text's upper edge. Size 120 makes a box 156
  // high (120 * 1.3).
  Place(title, Vector2(0.5f, 1.0f), at, Vector2(1400, float(size) * 1.3f), Vector2(0.5f, 1.0f));
  return title;
}

Text* Label(Transform* parent, const std::string& name, const std::string& text, int size,
            Vector2 at, Vector2 box, Color colour, bool bold) {
  Text* t = UiFactory::CreateText(parent, name, text, size, box);
  t->alignment = TextAnchor::MiddleCenter;
  t->color = colour;
  t->fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
  // Letters taller than the box are still drawn instead of being cut off.
  t->verticalOverflow = VerticalWrapMode::Overflow;
  Place(t, Vector2(0.5f, 0.5f), at, box);
  return t;
}

Screen MakeScreen(Transform* parent, const std::string& name, Vector2 size, Color shade,
                  Vector2 at) {
  RectTransform* full = UiFactory::CreatePanel(parent, name, shade);
  if (Image* image = full->GetComponent<Image>()) image->sprite = nullptr;  // the shade is square
  Image* card = UiFactory::CreateImage(full->transform(), "Card", size, kCard);
  card->sprite = Sprite::RoundedRect();
  card->type = Image::Type::Sliced;
  // `at` moves the card alone; the shade stays where the panel put it.
  Place(card, Vector2(0.5f, 0.5f), at, size);
  // A thin accent line along the card's top edge.
  Image* edge = UiFactory::CreateImage(card->transform(), "Edge", Vector2(size.x - 48, 6), kAccent);
  edge->raycastTarget = false;
  // The line is 48 narrower than the card, 24 at each end, to keep off the rounded corners. With
  // its pivot on top and an offset of -3 it lies from 3 to 9 units below the card's edge.
  Place(edge, Vector2(0.5f, 1.0f), Vector2(0, -3), Vector2(size.x - 48, 6), Vector2(0.5f, 1.0f));
  auto* scope = full->gameObject()->AddComponent<FocusScope>();
  // The caller shows the screen by activating the returned root. No default focus is set here, so
  // the caller should give the scope one after adding its widgets.
  full->gameObject()->SetActive(false);
  return {full->gameObject(), card->transform(), scope};
}

Button* MenuButton(Transform* parent, const std::string& name, const std::string& label, Vector2 at,
                   Vector2 size, bool primary) {
  Button* b = UiFactory::CreateButton(parent, name, label, size);
  Place(b, Vector2(0.5f, 0.5f), at, size);
  HouseColours(b);
  if (Text* text = b->GetComponentInChildren<Text>(true)) {
    text->fontStyle = FontStyle::Bold;
    // The cast drops the fraction: a button 90 high gets 34 points (34.2).
    text->fontSize = int(size.y * 0.38f);
  }
  if (primary) {
    // The screen's main way on stands out in the accent colour; focused it
    // turns white so the focus still shows.
    if (Image* image = b->GetComponent<Image>()) image->color = Color::white;
    // These replace what HouseColours set above, so the order matters. The image was turned white
    // so that its own colour does not tint the accent.
    b->colors.normalColor = kAccent;
    b->colors.selectedColor = Color::white;
    b->colors.highlightedColor = kFocusLight;
  }
  return b;
}

Text* RowLabel(Transform* parent, const std::string& name, const std::string& text, Vector2 at,
               float width) {
  Text* t = UiFactory::CreateText(parent, name, text, 36, Vector2(width, 60));
  t->alignment = TextAnchor::MiddleLeft;
  t->color = kDim;
  t->horizontalOverflow = HorizontalWrapMode::Overflow;
  // The pivot is the middle of the left edge, so `at` is where the text begins, whatever the
  // width. Longer text runs on past the box instead of wrapping.
  Place(t, Vector2(0.5f, 0.5f), at, Vector2(width, 60), Vector2(0.0f, 0.5f));
  return t;
}

Toggle* MenuToggle(Transform* parent, const std::string& name, Vector2 at) {
  Toggle* t = UiFactory::CreateToggle(parent, name, "", Vector2(64, 64));
  // Like RowLabel, this is placed by its left edge, so a label and its widget line up when they
  // share the same y.
  Place(t, Vector2(0.5f, 0.5f), at, Vector2(64, 64), Vector2(0.0f, 0.5f));
  HouseColours(t);
  return t;
}

Slider* MenuSlider(Transform* parent, const std::string& name, Vector2 at, Vector2 size) {
  Slider* s = UiFactory::CreateSlider(parent, name, size);
  Place(s, Vector2(0.5f, 0.5f), at, size, Vector2(0.0f, 0.5f));
  HouseColours(s);
  return s;
}

Image* LoadingBar(Transform* parent, Vector2 at, Vector2 size) {
  Image* track = UiFactory::CreateImage(parent, "LoadingTrack", size, Color(1, 1, 1, 0.12f));
  track->sprite = Sprite::RoundedRect();
  track->type = Image::Type::Sliced;
  track->raycastTarget = false;
  Place(track, Vector2(0.5f, 0.5f), at, size);
  Image* bar = UiFactory::CreateImage(track->transform(), "LoadingBar", size, kAccent);
  bar->type = Image::Type::Filled;
  bar->fillMethod = Image::FillMethod::Horizontal;
  bar->fillOrigin = Image::Left;
  // The bar starts empty and the caller raises this towards 1. The returned image is the fill; to
  // hide the whole thing, hide its parent, the track.
  bar->fillAmount = 0.0f;
  bar->raycastTarget = false;
  Place(bar, Vector2(0.5f, 0.5f), Vector2(0, 0), size);
  return bar;
}

}  // namespace content::menu
