// Registries of the on-screen controls.
#include "packages/second_car/drive_controls.h"

#include <algorithm>

namespace secondcar {

namespace {
// Tracks the enabled buttons and wheels: OnEnable appends a control, OnDisable removes it, and the
// static queries read the lists. They hold plain pointers and own nothing, so a control has to be
// disabled before it is destroyed.
std::vector<DriveTouchButton*>& Buttons() {
  static std::vector<DriveTouchButton*> buttons;
  return buttons;
}
std::vector<TouchSteeringWheel*>& Wheels() {
  static std::vector<TouchSteeringWheel*> wheels;
  return wheels;
}
}  // namespace

const std::vector<DriveTouchButton*>& DriveTouchButton::all() { return Buttons(); }

bool DriveTouchButton::AnyPressed(Action action) {
  for (const DriveTouchButton* b : Buttons())
    if (b->action == action && b->pressed) return true;
  return false;
}

void DriveTouchButton::OnEnable() { Buttons().push_back(this); }
void DriveTouchButton::OnDisable() { std::erase(Buttons(), this); }

TouchSteeringWheel* TouchSteeringWheel::active() {
  // With two wheels enabled, the later one takes over only once the first is disabled.
  return Wheels().empty() ? nullptr : Wheels().front();
}
void TouchSteeringWheel::OnEnable() { Wheels().push_back(this); }
void TouchSteeringWheel::OnDisable() { std::erase(Wheels(), this); }

}  // namespace secondcar
