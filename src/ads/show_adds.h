// ShowAdds: a pair of button actions that swap the top banner for the
// rectangle and back. It does nothing by itself.
#pragma once

#include "engine/core/component.h"

namespace game {

class ShowAdds : public engine::Behaviour {
 public:
  // Shows the rectangle banner, then hides the top banner.
  void Showadd();
  // Hides the rectangle banner, then shows the top banner.
  void Hideadd();
};

}  // namespace game
