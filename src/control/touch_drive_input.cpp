// Pointer events to the second car package's on-screen controls.
#include "src/control/touch_drive_input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/mathf.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "packages/second_car/drive_controls.h"

namespace game {

// Turns pointer events into the pressed flag and steering value that the package's components
// hold. Each component updates its own state first and then copies it out through its Publish. The
// button keeps a list of the pointers on it, while the wheel follows the single finger that
// grabbed it and eases back to the centre once let go.
void DriveButtonPress::OnPointerDown(engine::PointerEventData& data) {
  if (std::find(holding_.begin(), holding_.end(), data.pointerId) == holding_.end())
    holding_.push_back(data.pointerId);
  Publish();
}

void DriveButtonPress::OnPointerUp(engine::PointerEventData& data) {
  std::erase(holding_, data.pointerId);
  Publish();
}

void DriveButtonPress::OnDisable() {
  holding_.clear();
  Publish();
}

void DriveButtonPress::Publish() {
  if (auto* button = GetComponent<secondcar::DriveTouchButton>()) button->pressed = !holding_.empty();
}

float SteeringWheelDrag::AngleOf(engine::Vector2 screen) const {
  const auto* rt = GetComponent<engine::RectTransform>();
  const engine::Vector2 c = rt ? rt->screenCenter() : engine::Vector2();
  const engine::Vector2 d = screen - c;
  // With x before y, up is 0 and right is 90.
  return std::atan2(d.x, d.y) * engine::Mathf::Rad2Deg;
}

void SteeringWheelDrag::OnPointerDown(engine::PointerEventData& data) {
  if (finger_ != -2) return;  // one hand on the wheel at a time
  finger_ = data.pointerId;
  // Keeps the wheel from jumping when grabbed: at 90 degrees with value_ 0.5 and maxAngle 120 this
  // stores 30, so an unmoved finger gives 60 / 120 = 0.5 again.
  grabAngle_ = AngleOf(data.position) - value_ * maxAngle;
}

void SteeringWheelDrag::OnDrag(engine::PointerEventData& data) {
  if (data.pointerId == finger_) Follow(data.position);
}

void SteeringWheelDrag::OnPointerUp(engine::PointerEventData& data) {
  if (data.pointerId == finger_) finger_ = -2;
}

void SteeringWheelDrag::Follow(engine::Vector2 screen) {
  // The shortest way round from the grab, so crossing the bottom of the
  // wheel does not flip from full left to full right.
  float turned = AngleOf(screen) - grabAngle_;
  // Brings the turn into -180 to 180: from 170 to -170 is -340, which becomes 20.
  turned = std::remainder(turned, 360.0f);
  value_ = std::clamp(turned / maxAngle, -1.0f, 1.0f);
  Publish();
}

void SteeringWheelDrag::Update() {
  if (finger_ == -2 && value_ != 0.0f) {
    // Unscaled time lets the wheel return even while game time stands still.
    value_ = engine::Mathf::MoveTowards(value_, 0.0f, returnSpeed * engine::Time::unscaledDeltaTime());
    Publish();
  }
}

void SteeringWheelDrag::OnDisable() {
  finger_ = -2;
  value_ = 0.0f;
  Publish();
}

void SteeringWheelDrag::Publish() {
  if (auto* wheel = GetComponent<secondcar::TouchSteeringWheel>()) wheel->value = value_;
  if (engine::RectTransform* r = rim.get()) {
    engine::Vector3 angles = r->transform()->localEulerAngles();
    angles.z = -value_ * maxAngle;  // clockwise for right
    r->transform()->SetLocalEulerAngles(angles);
  }
}

}  // namespace game
