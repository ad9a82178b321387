// Placing interface widgets: every screen of the game lays its widgets out
// the same way, by a point of the parent and an offset from it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/vector.h"
#include "engine/ui/rect_transform.h"

namespace content {

// Anchors and pivot at one point of the parent, placed `at` from it.
inline engine::RectTransform* Place(engine::Component* c, engine::Vector2 anchor, engine::Vector2 at,
                                    engine::Vector2 size, engine::Vector2 pivot = {0.5f, 0.5f}) {
  auto* rt = c->GetComponent<engine::RectTransform>();
  rt->SetAnchors(anchor, anchor);
  rt->pivot = pivot;
  rt->anchoredPosition = at;
  rt->sizeDelta = size;
  return rt;
}

}  // namespace content
