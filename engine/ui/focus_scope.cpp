// Screens for keys and pad, and which of them is in front.
#include "engine/ui/focus_scope.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/ui_tree.h"

namespace engine {
namespace {

// Keeps the list of enabled focus scopes and finds the one drawn in front. The list only tells
// FrontMost whether a search is worthwhile; the winner comes from the walk over the interface, not
// from enable order.
std::vector<FocusScope*>& Registry() {
  static std::vector<FocusScope*> list;
  return list;
}

}  // namespace

FocusScope::~FocusScope() { std::erase(Registry(), this); }

void FocusScope::OnEnable() {
  if (std::find(Registry().begin(), Registry().end(), this) == Registry().end())
    Registry().push_back(this);
}

void FocusScope::OnDisable() { std::erase(Registry(), this); }

bool FocusScope::Contains(const GameObject* object) const {
  for (const Transform* t = object ? object->transform() : nullptr; t; t = t->parent())
    if (t->gameObject() == gameObject()) return true;
  return false;
}

FocusScope* FocusScope::FrontMost() {
  if (Registry().empty()) return nullptr;
  FocusScope* front = nullptr;
  // The walk runs to its end and each active scope replaces the one before, so with A visited
  // before B the result is B.
  detail::ForEachUiElement([&](GameObject* o) {
    if (auto* scope = o->GetComponent<FocusScope>(); scope && scope->isActiveAndEnabled()) front = scope;
  });
  return front;
}

}  // namespace engine
