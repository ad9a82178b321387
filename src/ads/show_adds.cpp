// The banner swap buttons.
#include "src/ads/show_adds.h"

#include "src/ads/ads_manager.h"

namespace game {

// Swaps the top and rectangle banners through the ads manager, keeping no record here of which one
// is up.
void ShowAdds::Showadd() {
  AdsManager* ads = AdsManager::Instance();
  ads->ShowBannerRectangle();
  ads->HidePrimaryBannerTop();
}

void ShowAdds::Hideadd() {
  AdsManager* ads = AdsManager::Instance();
  ads->HidePrimaryBannerRectangle();
  ads->ShowBannerTop();
}

}  // namespace game
