// The rectangle banner holder.
#include "src/ads/show_rect_banner.h"

#include "src/ads/ads_manager.h"
#include "src/ads/banner_holder.h"

namespace game {

// Ties the rectangle banner to this object's enabled state by handing its show method to the
// shared holder rules.
void ShowRectBanner::OnEnable() {
  banner_holder::BecameVisible(*this, &AdsManager::ShowBannerRectangle);
}

void ShowRectBanner::OnDisable() { banner_holder::BecameHidden(); }

}  // namespace game
