// Widgets the player operates: Selectable (interactable flag, colour tints,
// keyboard and pad focus) and Button (click handlers).
#pragma once

#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_event.h"

namespace engine {

// How a widget takes the keyboard and pad focus.
enum class FocusMode {
  None,  // never: pointer only (a HUD button that must not answer driving keys)
  Keys,  // the arrows / d-pad reach it; a pointer press does not keep the focus on it
  All,   // the arrows / d-pad reach it and a pointer press gives it the focus
};

struct ColorBlock {
  Color normalColor = Color::white;
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler {
 public:
  ~Selectable() override;

  // A non-interactable widget ignores pointers, submits and moves, and shows
  // its disabled tint.
  bool interactable = true;
  // The graphic tinted by the widget's state (usually its background).
  Ref<Graphic> targetGraphic;
  ColorBlock colors;
  // Buttons and toggles take the focus from keys only; sliders and text
  // fields also keep it when pressed (they take moves and typing).
  FocusMode focusMode = FocusMode::Keys;
  // The widget a move goes to, by MoveDirection (Left, Up, Right, Down); an
  // empty (or unusable) neighbour falls back to the nearest widget that way.
  Ref<Selectable> focusNeighbours[4];

  bool IsInteractable() const;
  // Interactable and reachable by keys and pad (focusMode not None).
  bool IsNavigable() const;
  bool isPressed() const { return pressed_; }
  bool isHovered() const { return hovered_; }
  bool isSelected() const { return selected_; }
  // Makes this the selected widget.
  void Select();

  // Every enabled selectable on an active object.
  static const std::vector<Selectable*>& AllSelectables();
  // The tint for the current state, for the event system.
  Color CurrentTint() const;

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnPointerEnter(PointerEventData& data) override;
  void OnPointerExit(PointerEventData& data) override;
  void OnSelect() override { selected_ = true; }
  void OnDeselect() override { selected_ = false; }

 protected:
  Selectable() = default;
  Selectable(const Selectable& other);
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool pressed_ = false, hovered_ = false, selected_ = false;
};

class Button final : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  Button() = default;
  Button(const Button&) = default;

  // Called on every click (pointer, submit key, or the back key for isBack).
  UiEvent<> onClick;
  // The back key (Escape, pad B) clicks this button when nothing selected
  // takes the cancel, it is interactable and active, and it is the front-most such.
  bool isBack = false;

  // Clicks the button as the player would (nothing when not interactable).
  void Press();

  void OnPointerClick(PointerEventData& data) override;
  void OnSubmit() override { Press(); }
};

}  // namespace engine
