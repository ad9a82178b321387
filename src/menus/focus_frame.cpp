// The outline that follows the focus.
#include "src/menus/focus_frame.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"

namespace game {

// Moves one outline between widgets by reparenting it. Each LateUpdate reads the event system's
// selection and either hangs the frame under the selected object, stretched over its rectangle, or
// parks it inactive under this object. No separate record of the target is kept: framed() derives
// it from the frame's parent, which counts only while the frame is active.
engine::GameObject* FocusFrame::framed() const {
  if (!frame_ || !frame_->activeInHierarchy()) return nullptr;
  engine::Transform* parent = frame_->transform()->parent();
  return parent ? parent->gameObject() : nullptr;
}

// The bars take colour and thickness when they are built, so set both before the first LateUpdate;
// gap is read again whenever the frame is shown.
engine::GameObject* FocusFrame::Frame() {
  if (frame_) return frame_.get();
  // Four bars along the edges of a rectangle that stretches over its parent.
  engine::RectTransform* root = engine::UiFactory::CreatePanel(transform(), "FocusFrame");
  const struct {
    engine::Vector2 min, max, size;
  } bars[] = {{{0, 1}, {1, 1}, {0, thickness}},
              {{0, 0}, {1, 0}, {0, thickness}},
              {{0, 0}, {0, 1}, {thickness, 0}},
              {{1, 0}, {1, 1}, {thickness, 0}}};
  for (const auto& b : bars) {
    engine::Image* bar = engine::UiFactory::CreateImage(root->transform(), "Edge", {1, 1}, colour);
    // Lets clicks through to the widget underneath.
    bar->raycastTarget = false;
    auto* rt = bar->GetComponent<engine::RectTransform>();
    rt->SetAnchors(b.min, b.max);
    // Where both anchors agree, the pivot sits on that edge and the bar grows inward. The top bar
    // gets (0.5, 1) and hangs down by its thickness.
    rt->pivot =
        engine::Vector2(b.min.x == b.max.x ? b.min.x : 0.5f, b.min.y == b.max.y ? b.min.y : 0.5f);
    rt->anchoredPosition = engine::Vector2(0, 0);
    rt->sizeDelta = b.size;
  }
  frame_ = root->gameObject();
  return frame_.get();
}

void FocusFrame::LateUpdate() {
  engine::GameObject* selected = engine::EventSystem::currentSelectedGameObject();
  const bool show = selected && engine::EventSystem::focusVisible() &&
                    selected->activeInHierarchy() &&
                    selected->GetComponent<engine::RectTransform>();
  engine::GameObject* frame = Frame();
  if (!show) {
    // Kept on this object while hidden, so it never goes with a widget's screen.
    if (frame->transform()->parent() != transform())
      frame->transform()->SetParent(transform(), false);
    frame->SetActive(false);
    return;
  }
  engine::Transform* t = frame->transform();
  if (t->parent() != selected->transform()) t->SetParent(selected->transform(), false);
  // Drawn last, over the widget's own label.
  t->SetAsLastSibling();
  auto* rt = frame->GetComponent<engine::RectTransform>();
  rt->SetAnchors(engine::Vector2(0, 0), engine::Vector2(1, 1));
  rt->pivot = engine::Vector2(0.5f, 0.5f);
  rt->anchoredPosition = engine::Vector2(0, 0);
  // With stretched anchors this is added to the widget's size: 2 * (7 + 5) = 24 puts the outer
  // edge 12 units out on each side, leaving a gap of 7 inside the bars.
  rt->sizeDelta = engine::Vector2(2.0f * (gap + thickness), 2.0f * (gap + thickness));
  frame->SetActive(true);
}

}  // namespace game
