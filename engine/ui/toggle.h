// A toggle: on or off, flipped by a click or submit; its check graphic shows
// while on. Toggles sharing a ToggleGroup let only one be on.
#pragma once

#include <vector>

#include "engine/ui/selectable.h"

namespace engine {

class Toggle;

class ToggleGroup final : public Behaviour {
 public:
  ToggleGroup() = default;
  ToggleGroup(const ToggleGroup&) = default;
  // When false, the last toggle that is on cannot be switched off.
  bool allowSwitchOff = false;
  // The toggles of this group that are on.
  std::vector<Toggle*> ActiveToggles() const;
};

class Toggle final : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  Toggle() = default;
  Toggle(const Toggle&) = default;

  // Shown (enabled) while the toggle is on.
  Ref<Graphic> graphic;
  Ref<ToggleGroup> group;

  bool isOn() const { return isOn_; }
  // Handlers hear a change; turning one on in a group turns the others off.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  UiEvent<bool> onValueChanged;

  void OnPointerClick(PointerEventData& data) override;
  void OnSubmit() override;

 protected:
  void Awake() override;

 private:
  void Set(bool on, bool notify);
  bool isOn_ = true;
};

}  // namespace engine
