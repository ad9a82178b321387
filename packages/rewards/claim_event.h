// A reward component's claim event. Its listeners subscribe themselves when
// they are enabled, so a copy of the component starts with none: copied
// listeners would pay each claim twice on the copy.
#pragma once

#include "engine/ui/ui_event.h"

namespace rewards {

class ClaimEvent : public engine::UiEvent<int> {
 public:
  ClaimEvent() = default;
  ClaimEvent(const ClaimEvent&) : engine::UiEvent<int>() {}
  ClaimEvent& operator=(const ClaimEvent&) { return *this; }
};

}  // namespace rewards
