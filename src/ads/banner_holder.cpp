// The banner holders' shared visibility rules.
#include "src/ads/banner_holder.h"

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "src/ads/ads_manager.h"

namespace game::banner_holder {

// Applies one network check for both banner holders, with the banner to show passed in as a
// pointer to an AdsManager method. The network is looked at once per call, so a connection that
// returns later shows nothing until the holder becomes visible again.
void BecameVisible(engine::Behaviour& holder, void (AdsManager::*show)()) {
  AdsManager* ads = AdsManager::Instance();
  if (engine::Platform::internetReachability() != engine::NetworkReachability::NotReachable) {
    (ads->*show)();
    return;
  }
  ads->HideAllBannerAds();
  holder.gameObject()->SetActive(false);
  engine::Log::Info("No Internet");
}

void BecameHidden() {
  if (AdsManager::instance) AdsManager::instance->HideAllBannerAds();
}

}  // namespace game::banner_holder
