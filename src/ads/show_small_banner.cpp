// The top banner holder.
#include "src/ads/show_small_banner.h"

#include "src/ads/ads_manager.h"
#include "src/ads/banner_holder.h"

namespace game {

// Hands the top banner's show method to the shared holder rules whenever this object is enabled.
void ShowSmallBanner::OnEnable() {
  banner_holder::BecameVisible(*this, &AdsManager::ShowBannerTop);
}

void ShowSmallBanner::OnDisable() { banner_holder::BecameHidden(); }

}  // namespace game
