// A slider: a value in a range set by dragging along the widget, or with
// left/right (up/down for vertical ones) while it is selected. The fill and
// the handle follow the value.
#pragma once

#include "engine/ui/selectable.h"

namespace engine {

class RectTransform;

class Slider final : public Selectable, public IDragHandler, public IMoveHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Slider() { focusMode = FocusMode::All; }
  Slider(const Slider&) = default;

  // Stretched from the start to the value along the slider's rectangle.
  Ref<RectTransform> fillRect;
  // Centred on the value.
  Ref<RectTransform> handleRect;
  Direction direction = Direction::LeftToRight;
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;

  float value() const { return value_; }
  // Clamps (and rounds for wholeNumbers); handlers hear a change.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // 0..1 within the range.
  float normalizedValue() const;
  void SetNormalizedValue(float n);

  // Called with the new value whenever it changes.
  UiEvent<float> onValueChanged;

  void OnPointerDown(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  bool OnMove(MoveDirection direction) override;

 protected:
  void Awake() override;

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  void SetFromPointer(Vector2 screen);
  float value_ = 0.0f;
};

}  // namespace engine
