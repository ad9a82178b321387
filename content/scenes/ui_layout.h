// Placing interface widgets: every screen of the game lays its widgets out
// the same way, by a point of the parent and an offset from it, in groups.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/vector.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"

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

// An empty interface object under `parent` that fills it, to hold a block of
// widgets that show and hide together.
inline engine::GameObject* Group(engine::Transform* parent, const std::string& name) {
  return engine::UiFactory::CreatePanel(parent, name)->gameObject();
}

}  // namespace content
