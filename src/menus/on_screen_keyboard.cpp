// Typing with the pad.
#include "src/menus/on_screen_keyboard.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/focus_scope.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace game {

void OnScreenKeyboard::Type(char c) {
  if (target) target->SetText(target->text() + c);
}

void OnScreenKeyboard::Delete() {
  if (!target || target->text().empty()) return;
  std::string text = target->text();
  text.pop_back();
  target->SetText(text);
}

void OnScreenKeyboard::Done() {
  if (afterDone && afterDone->IsInteractable()) afterDone->Select();
}

void OnScreenKeyboard::OnEnable() {
  typeOnShow_ = true;
  // The screen opens on the first key with a pad, on the field without.
  if (auto* scope = GetComponent<engine::FocusScope>()) {
    if (engine::Input::padConnected() && firstKey)
      scope->defaultFocus = firstKey;
    else if (target)
      scope->defaultFocus = target.get();
  }
}

void OnScreenKeyboard::Update() {
  const bool pad = engine::Input::padConnected();
  // In the frame after the screen showed, once its focus has settled.
  if (typeOnShow_ && !pad && target) {
    target->Select();
    target->ActivateInputField();
  }
  typeOnShow_ = false;
  if (pad == shown_ && started_) return;
  started_ = true;
  shown_ = pad;
  if (keys) keys->SetActive(pad);
  if (auto* scope = GetComponent<engine::FocusScope>()) {
    if (pad && firstKey)
      scope->defaultFocus = firstKey;
    else if (target)
      scope->defaultFocus = target.get();
  }
  if (hint) hint->SetActive(!pad);
  if (card) card->sizeDelta.y = pad ? heightWithKeys : heightWithoutKeys;
  // A pad that arrives finds the focus on the first key.
  if (pad && firstKey) firstKey->Select();
}

}  // namespace game
