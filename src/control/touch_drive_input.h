// Fingers on the second car package's on-screen controls: the package's
// buttons and steering wheel only hold a pressed flag and a value; these
// components set them from the interface's pointer events, one finger or
// several at once (a thumb on the wheel, another on the pedal).
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/vector.h"
#include "engine/ui/event_system.h"

namespace engine {
class RectTransform;
}

namespace game {

// Beside a secondcar::DriveTouchButton: pressed while any finger holds it.
class DriveButtonPress : public engine::Behaviour,
                         public engine::IPointerDownHandler,
                         public engine::IPointerUpHandler {
 public:
  DriveButtonPress() = default;
  DriveButtonPress(const DriveButtonPress&) = default;

  void OnPointerDown(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;

 protected:
  // A hidden button lets go.
  void OnDisable() override;

 private:
  void Publish();
  std::vector<int> holding_;  // pointer ids holding the button
};

// Beside a secondcar::TouchSteeringWheel: a finger turns the wheel round its
// centre; the angle turned, up to `maxAngle` either way, is the steering.
// Let go, the wheel returns to the centre at `returnSpeed`.
class SteeringWheelDrag : public engine::Behaviour,
                          public engine::IPointerDownHandler,
                          public engine::IPointerUpHandler,
                          public engine::IDragHandler {
 public:
  SteeringWheelDrag() = default;
  SteeringWheelDrag(const SteeringWheelDrag&) = default;

  // Degrees of turn for full steering.
  float maxAngle = 120.0f;
  // Steering (full lock = 1) regained per second once let go.
  float returnSpeed = 4.0f;
  // The graphic turned with the wheel (not the object fingers hit, whose
  // outline should not turn).
  engine::Ref<engine::RectTransform> rim;

  // -1 (full left) .. 1 (full right), as last given to the package's wheel.
  float value() const { return value_; }

  void OnPointerDown(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;
  void OnDrag(engine::PointerEventData& data) override;

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  float AngleOf(engine::Vector2 screen) const;  // degrees, clockwise from up
  void Follow(engine::Vector2 screen);
  void Publish();

  int finger_ = -2;        // the pointer turning the wheel; -2: none
  float grabAngle_ = 0.0f; // pointer angle at the grab, less the wheel's turn then
  float value_ = 0.0f;
};

}  // namespace game
