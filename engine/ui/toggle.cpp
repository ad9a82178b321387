// Toggles and toggle groups.
#include "engine/ui/toggle.h"

#include "engine/core/game_object.h"

namespace engine {

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (Selectable* s : Selectable::AllSelectables())
    if (auto* t = dynamic_cast<Toggle*>(s); t && t->group.get() == this && t->isOn()) out.push_back(t);
  return out;
}

void Toggle::Awake() {
  Selectable::Awake();
  if (graphic) graphic->SetEnabled(isOn_);
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
  ToggleGroup* g = group.get();
  if (g && !on && isOn_ && !g->allowSwitchOff) {
    bool otherOn = false;
    for (Toggle* t : g->ActiveToggles()) otherOn = otherOn || t != this;
    if (!otherOn) return;  // the last one on stays on
  }
  const bool changed = on != isOn_;
  isOn_ = on;
  if (graphic) graphic->SetEnabled(on);
  // Only after this one is on may the others go off (each checks that one stays on).
  if (g && on)
    for (Toggle* t : g->ActiveToggles())
      if (t != this) t->Set(false, notify);
  if (changed && notify) onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(PointerEventData& data) {
  if (data.button == 0 && IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::OnSubmit() {
  if (IsInteractable()) SetIsOn(!isOn_);
}

}  // namespace engine
