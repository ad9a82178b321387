// Selectable state and tints, and Button clicks.
#include "engine/ui/selectable.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

std::vector<Selectable*>& Registry() {
  // The pointers are not owned. OnEnable adds them, and both OnDisable and the destructor take
  // them out, so a destroyed widget leaves no stale entry.
  static std::vector<Selectable*> list;
  return list;
}

}  // namespace

Selectable::Selectable(const Selectable& other)
    : Behaviour(other),
      interactable(other.interactable),
      targetGraphic(other.targetGraphic),
      colors(other.colors),
      focusMode(other.focusMode) {
  // The pressed, hovered and selected flags are deliberately absent from this copy: they start
  // false, and the copy joins the registry only through its own OnEnable.
  for (int i = 0; i < 4; ++i) focusNeighbours[i] = other.focusNeighbours[i];
}

Selectable::~Selectable() { std::erase(Registry(), this); }

void Selectable::Awake() {
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
  // A graphic assigned beforehand is kept; otherwise the one on the same object takes the tint.
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  // The search keeps a widget from being listed twice if it is enabled again.
  if (std::find(Registry().begin(), Registry().end(), this) == Registry().end())
    Registry().push_back(this);
}

void Selectable::OnDisable() {
  std::erase(Registry(), this);
  // A hidden widget loses the focus too (the event system drops it without
  // a deselect, which an inactive object no longer hears).
  pressed_ = hovered_ = selected_ = false;
  // Clears the tint so the graphic does not keep a pressed or disabled colour once the widget is
  // off.
  if (targetGraphic) targetGraphic->selectableTint = Color::white;
}

const std::vector<Selectable*>& Selectable::AllSelectables() { return Registry(); }

bool Selectable::IsInteractable() const { return interactable && isActiveAndEnabled(); }

bool Selectable::IsNavigable() const { return focusMode != FocusMode::None && IsInteractable(); }

void Selectable::Select() { EventSystem::SetSelectedGameObject(gameObject()); }

Color Selectable::CurrentTint() const {
  // The order of these tests is the priority: disabled beats pressed, pressed beats hovered, and
  // hovered beats selected.
  if (!IsInteractable()) return colors.disabledColor;
  if (pressed_) return colors.pressedColor;
  if (hovered_) return colors.highlightedColor;
  // The focus shows only while keys or a pad drive the interface.
  if (selected_ && EventSystem::focusVisible()) return colors.selectedColor;
  return colors.normalColor;
}

void Selectable::OnPointerDown(PointerEventData&) {
  // Only the press asks for interactability. Release and exit clear their flags regardless, so a
  // widget switched off in mid-press does not stay pressed.
  if (IsInteractable()) pressed_ = true;
}

void Selectable::OnPointerUp(PointerEventData&) { pressed_ = false; }
void Selectable::OnPointerEnter(PointerEventData&) { hovered_ = true; }
void Selectable::OnPointerExit(PointerEventData&) { hovered_ = false; }

void Button::Press() {
  if (!IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& data) {
  if (data.button != 0) return;
  Press();
}

}  // namespace engine
