// Slider values, dragging and the fill and handle layout.
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/mathf.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Slider::Awake() {
  Selectable::Awake();
  // Brings the starting value into the range and places the fill and handle, without telling
  // handlers.
  Set(value_, false);
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero. A reversed one works: with minValue 10, maxValue 0 and
  // value 7, the result is -3 / -10 = 0.3.
  if (maxValue == minValue) return 0.0f;
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * n); }

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
  // std::clamp needs its low bound first, so a reversed range is sorted here.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = Mathf::Round(v);
  // Compared after clamping and rounding, so dragging from 3.2 to 3.4 with wholeNumbers stays at 3
  // and is no change.
  const bool changed = v != value_;
  value_ = v;
  // Runs even when the value is unchanged, since the range or direction may differ from last time.
  // It also comes before the handlers, which then see the new value and layout.
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
  const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  const int axis = vertical ? 1 : 0;
  if (RectTransform* fill = fillRect.get()) {
    Vector2 lo(0, 0), hi(1, 1);
    // A reversed fill grows from the far end: at n = 0.3 it spans 0.7 to 1 instead of 0 to 0.3.
    if (reversed) lo[axis] = 1.0f - n;
    else hi[axis] = n;
    fill->SetAnchors(lo, hi);
    fill->anchoredPosition = Vector2(0, 0);
  }
  if (RectTransform* handle = handleRect.get()) {
    Vector2 lo(0, 0), hi(1, 1);
    const float at = reversed ? 1.0f - n : n;
    // Both anchors meet on the sliding axis, so the handle's length there is its sizeDelta alone,
    // while across the axis it still spans its parent.
    lo[axis] = hi[axis] = at;
    handle->SetAnchors(lo, hi);
    handle->anchoredPosition = Vector2(0, 0);
  }
}

void Slider::SetFromPointer(Vector2 screen) {
  // Measured along the area the handle or fill moves in (their parent), else the slider.
  const RectTransform* area = handleRect && handleRect->parentRect() ? handleRect->parentRect()
                              : fillRect && fillRect->parentRect() ? fillRect->parentRect()
                                                                   : GetComponent<RectTransform>();
  if (!area) return;
  const Vector2 local = area->ScreenToLocal(screen);
  const Rect r = area->rect();
  const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
  const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  // Local coordinates start at the pivot, so the rectangle's low edge is subtracted first. In an
  // area 200 wide with pivot 0.5, local x = 50 gives (50 + 100) / 200 = 0.75, which a reversed
  // slider takes as 0.25. An area without extent reads as 0.
  float n = vertical ? (r.height > 0 ? (local.y - r.y) / r.height : 0.0f)
                     : (r.width > 0 ? (local.x - r.x) / r.width : 0.0f);
  n = std::clamp(n, 0.0f, 1.0f);
  SetNormalizedValue(reversed ? 1.0f - n : n);
}

void Slider::OnPointerDown(PointerEventData& data) {
  // The base call records the pressed state for the tint; the value then jumps to the pointer
  // without waiting for a drag.
  Selectable::OnPointerDown(data);
  if (IsInteractable()) SetFromPointer(data.position);
}

void Slider::OnDrag(PointerEventData& data) {
  if (IsInteractable()) SetFromPointer(data.position);
}

bool Slider::OnMove(MoveDirection move) {
  if (!IsInteractable()) return false;
  const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
  const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  float sign = 0;
  if (!vertical && (move == MoveDirection::Left || move == MoveDirection::Right))
    sign = move == MoveDirection::Right ? 1.0f : -1.0f;
  if (vertical && (move == MoveDirection::Up || move == MoveDirection::Down))
    sign = move == MoveDirection::Up ? 1.0f : -1.0f;
  // A move across the slider's axis is reported as not taken. One along it returns true even when
  // the value is already at its end.
  if (sign == 0) return false;
  if (reversed) sign = -sign;
  // A fractional slider moves a tenth of its range, so 0 to 5 steps by 0.5. On a RightToLeft
  // slider the flipped sign makes Right lower the value.
  const float step = wholeNumbers ? 1.0f : (maxValue - minValue) * 0.1f;
  SetValue(value_ + sign * step);
  return true;
}

}  // namespace engine
