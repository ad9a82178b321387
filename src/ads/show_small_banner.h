// ShowSmallBanner: shows the standard top banner while its object is visible
// and hides every banner when the object is hidden. Offline, it hides the
// banners and its own object instead.
#pragma once

#include "engine/core/component.h"

namespace game {

class ShowSmallBanner : public engine::Behaviour {
 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game
