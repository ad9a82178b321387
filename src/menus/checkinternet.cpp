// The offline guard.
#include "src/menus/checkinternet.h"

#include "engine/core/game_object.h"
#include "engine/platform/platform.h"
#include "src/menus/menu_ads.h"

namespace game {

// Checks the network once, at start; when nothing is reachable it hides its own object and then
// the three menu banners.
void Checkinternet::Start() {
  if (engine::Platform::internetReachability() != engine::NetworkReachability::NotReachable) return;
  gameObject()->SetActive(false);
  MenuAds::HideAdaptiveBannerTop();
  MenuAds::HidePrimaryBannerRectangle();
  MenuAds::HidePrimaryBannerTop();
}

}  // namespace game
