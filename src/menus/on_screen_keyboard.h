// OnScreenKeyboard: a grid of letter keys with delete and done, for typing a
// name with a game pad alone. It shows while a pad is plugged in and types
// into its text field; done moves the focus on (to the screen's Next button).
// Without a pad, the field takes the keyboard's typing as soon as the screen
// shows, so a name can be typed at once.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class InputField;
class RectTransform;
class Selectable;
}  // namespace engine

namespace game {

class OnScreenKeyboard final : public engine::Behaviour {
 public:
  OnScreenKeyboard() = default;
  OnScreenKeyboard(const OnScreenKeyboard&) = default;

  // The field the keys type into.
  engine::Ref<engine::InputField> target;
  // The grid's object: shown while a pad is plugged in.
  engine::Ref<engine::GameObject> keys;
  // Shown instead of the grid while no pad is plugged in (a typing hint).
  engine::Ref<engine::GameObject> hint;
  // The card holding the field and the grid, and its height with the grid
  // and without it (the grid's room is given back while it hides). No card:
  // the layout stays as the scene made it.
  engine::Ref<engine::RectTransform> card;
  float heightWithKeys = 0.0f;
  float heightWithoutKeys = 0.0f;
  // Where done puts the focus.
  engine::Ref<engine::Selectable> afterDone;
  // The first key, focused when the grid appears.
  engine::Ref<engine::Selectable> firstKey;

  // Adds one character (the field's limit and filter apply).
  void Type(char c);
  // Removes the last character.
  void Delete();
  // Moves the focus to `afterDone`.
  void Done();

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  bool shown_ = false;
  bool started_ = false;     // the first frame sets grid and hint either way
  bool typeOnShow_ = false;  // the field takes the typing in the next frame
};

}  // namespace game
