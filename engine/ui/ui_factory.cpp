// Ready-made widgets in the game's plain look: dark translucent panels,
// rounded light buttons, orange accents.
#include "engine/ui/ui_factory.h"

#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace engine {
namespace {

// Assembles each widget as a small tree of objects: Element makes one node with the UI layer and a
// size, Label adds a text stretched over its parent, and the public builders put images and
// children on top of these. Button, Slider, Toggle and InputField components are added after the
// graphics they point to, then wired to them. Fonts, boxes and handles are computed from the
// height passed in, so resizing a finished widget does not recompute them here.
const Color kWidget{0.93f, 0.94f, 0.96f, 1.0f};
const Color kWidgetText{0.12f, 0.13f, 0.16f, 1.0f};
const Color kAccent{1.0f, 0.55f, 0.10f, 1.0f};
const Color kTrack{0.25f, 0.27f, 0.32f, 1.0f};

// The layer is set on this object alone, so each child of a widget gets it by also being made
// here. A null parent leaves the object at the root, which is how CreateCanvas uses it. SetParent
// gets false so that the parent's placement is not compensated for in the child's local values.
GameObject* Element(Transform* parent, const std::string& name, Vector2 size) {
  GameObject* o = GameObject::Create(name);
  o->SetLayer(LayerMask::NameToLayer("UI"));
  if (parent) o->transform()->SetParent(parent, false);
  auto* rt = o->AddComponent<RectTransform>();
  rt->sizeDelta = size;
  return o;
}

// The zero size passed to Element is only a start: Stretch ties the text to its parent's
// rectangle. Callers that need margins or an offset change the RectTransform afterwards, as
// CreateToggle and CreateInputField do.
Text* Label(Transform* parent, const std::string& name, const std::string& text, int fontSize, Color color,
            TextAnchor alignment) {
  GameObject* o = Element(parent, name, Vector2(0, 0));
  o->GetComponent<RectTransform>()->Stretch();
  auto* t = o->AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = alignment;
  return t;
}

}  // namespace

Canvas* UiFactory::CreateCanvas(const std::string& name, int sortingOrder) {
  GameObject* o = Element(nullptr, name, Vector2(1920, 1080));
  auto* c = o->AddComponent<Canvas>();
  c->sortingOrder = sortingOrder;
  return c;
}

RectTransform* UiFactory::CreatePanel(Transform* parent, const std::string& name, Color color) {
  GameObject* o = Element(parent, name, Vector2(0, 0));
  auto* rt = o->GetComponent<RectTransform>();
  rt->Stretch();
  // With zero alpha, which is the default colour, no Image is added at all. Such a panel only
  // groups and places its children, and code that wants to tint it later must add an Image first.
  if (color.a > 0.0f) {
    auto* image = o->AddComponent<Image>();
    image->color = color;
    image->sprite = Sprite::RoundedRect();
    image->type = Image::Type::Sliced;
  }
  return rt;
}

Image* UiFactory::CreateImage(Transform* parent, const std::string& name, Vector2 size, Color color) {
  auto* image = Element(parent, name, size)->AddComponent<Image>();
  image->color = color;
  return image;
}

RawImage* UiFactory::CreateRawImage(Transform* parent, const std::string& name, Vector2 size) {
  return Element(parent, name, size)->AddComponent<RawImage>();
}

// Unlike Label, this keeps a fixed size and leaves colour and alignment at the Text component's
// defaults.
Text* UiFactory::CreateText(Transform* parent, const std::string& name, const std::string& text, int fontSize,
                            Vector2 size) {
  auto* t = Element(parent, name, size)->AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  return t;
}

Button* UiFactory::CreateButton(Transform* parent, const std::string& name, const std::string& label, Vector2 size) {
  GameObject* o = Element(parent, name, size);
  auto* image = o->AddComponent<Image>();
  image->sprite = Sprite::RoundedRect();
  image->type = Image::Type::Sliced;
  image->color = kWidget;
  auto* button = o->AddComponent<Button>();
  button->targetGraphic = image;
  // The font follows the height: the default 90 gives int(90 * 0.4) = 36. It does not depend on
  // the label's length or the button's width.
  Label(o->transform(), "Text", label, int(size.y * 0.4f), kWidgetText, TextAnchor::MiddleCenter);
  return button;
}

Slider* UiFactory::CreateSlider(Transform* parent, const std::string& name, Vector2 size) {
  GameObject* o = Element(parent, name, size);
  auto* background = Element(o->transform(), "Background", Vector2(0, 0));
  auto* bgRect = background->GetComponent<RectTransform>();
  // The track takes the middle 40% of the height: for a 40 unit slider it spans 12 to 28, so 16
  // units. The fill area below uses the same anchors and must be changed together with it.
  bgRect->SetAnchors(Vector2(0, 0.3f), Vector2(1, 0.7f));
  bgRect->sizeDelta = Vector2(0, 0);
  auto* bgImage = background->AddComponent<Image>();
  bgImage->sprite = Sprite::RoundedRect();
  bgImage->type = Image::Type::Sliced;
  bgImage->color = kTrack;

  GameObject* fillArea = Element(o->transform(), "Fill Area", Vector2(0, 0));
  auto* fillAreaRect = fillArea->GetComponent<RectTransform>();
  fillAreaRect->SetAnchors(Vector2(0, 0.3f), Vector2(1, 0.7f));
  fillAreaRect->sizeDelta = Vector2(0, 0);
  GameObject* fill = Element(fillArea->transform(), "Fill", Vector2(0, 0));
  auto* fillImage = fill->AddComponent<Image>();
  fillImage->sprite = Sprite::RoundedRect();
  fillImage->type = Image::Type::Sliced;
  fillImage->color = kAccent;

  GameObject* handleArea = Element(o->transform(), "Handle Slide Area", Vector2(0, 0));
  auto* handleAreaRect = handleArea->GetComponent<RectTransform>();
  handleAreaRect->Stretch();
  // The area is one handle width narrower than the widget, so a handle centred at either end of it
  // stays inside. For 400x40 the area is 360 wide, with 20 units free on each side for half of the
  // 40 unit handle.
  handleAreaRect->sizeDelta = Vector2(-size.y, 0);
  GameObject* handle = Element(handleArea->transform(), "Handle", Vector2(size.y, 0));
  auto* handleImage = handle->AddComponent<Image>();
  handleImage->sprite = Sprite::Circle();
  handleImage->color = kWidget;

  auto* slider = o->AddComponent<Slider>();
  slider->fillRect = fill->GetComponent<RectTransform>();
  slider->handleRect = handle->GetComponent<RectTransform>();
  slider->targetGraphic = handleImage;
  return slider;
}

Toggle* UiFactory::CreateToggle(Transform* parent, const std::string& name, const std::string& label, Vector2 size) {
  GameObject* o = Element(parent, name, size);
  // A transparent hit area over the whole widget, so the label clicks too.
  o->AddComponent<Image>()->color = Color::clear;
  GameObject* box = Element(o->transform(), "Background", Vector2(size.y, size.y));
  auto* boxRect = box->GetComponent<RectTransform>();
  // Anchors and pivot all sit at the left middle, so the square box touches the widget's left edge
  // and stays centred vertically whatever the width.
  boxRect->SetAnchors(Vector2(0, 0.5f), Vector2(0, 0.5f));
  boxRect->pivot = Vector2(0, 0.5f);
  auto* boxImage = box->AddComponent<Image>();
  boxImage->sprite = Sprite::RoundedRect();
  boxImage->type = Image::Type::Sliced;
  boxImage->color = kWidget;
  GameObject* check = Element(box->transform(), "Checkmark", Vector2(size.y * 0.8f, size.y * 0.8f));
  auto* checkImage = check->AddComponent<Image>();
  checkImage->sprite = Sprite::Checkmark();
  checkImage->color = kAccent;
  Text* text = Label(o->transform(), "Label", label, int(size.y * 0.55f), Color::white, TextAnchor::MiddleLeft);
  auto* textRect = text->GetComponent<RectTransform>();
  // Shift and shrink work as a pair on the stretched label. With a centred pivot and size 400x60
  // the width becomes 400 - 92 = 308 and the centre moves right by 46, so the text runs from 92 to
  // 400: clear of the 60 unit box, with the right edge unmoved.
  textRect->anchoredPosition = Vector2(size.y * 0.6f + 10.0f, 0);
  textRect->sizeDelta = Vector2(-(size.y * 1.2f + 20.0f), 0);

  auto* toggle = o->AddComponent<Toggle>();
  toggle->graphic = checkImage;
  // The box is the target graphic, not the transparent image on the root, which is there only to
  // catch clicks.
  toggle->targetGraphic = boxImage;
  return toggle;
}

InputField* UiFactory::CreateInputField(Transform* parent, const std::string& name, const std::string& placeholder,
                                        Vector2 size) {
  GameObject* o = Element(parent, name, size);
  auto* image = o->AddComponent<Image>();
  image->sprite = Sprite::RoundedRect();
  image->type = Image::Type::Sliced;
  image->color = kWidget;
  const int fontSize = int(size.y * 0.45f);
  Text* hint = Label(o->transform(), "Placeholder", placeholder, fontSize, Color(0.45f, 0.47f, 0.52f, 1.0f),
                     TextAnchor::MiddleLeft);
  // Replaces the full stretch made by Label with one that takes a margin of 16. The typed text
  // gets the same margin and font size, so both start at the same place.
  hint->GetComponent<RectTransform>()->Stretch(16);
  Text* text = Label(o->transform(), "Text", "", fontSize, kWidgetText, TextAnchor::MiddleLeft);
  text->GetComponent<RectTransform>()->Stretch(16);
  // Keeps a long entry on one line instead of wrapping it inside the box.
  text->horizontalOverflow = HorizontalWrapMode::Overflow;
  auto* field = o->AddComponent<InputField>();
  field->targetGraphic = image;
  field->textComponent = text;
  field->placeholder = hint;
  return field;
}

}  // namespace engine
