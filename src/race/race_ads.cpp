// The race's banner calls, forwarded to the ads manager when one exists.
#include "src/race/race_ads.h"

#include "src/ads/ads_manager.h"

namespace game {

void RaceAds::HidePrimaryBannerTop() {
  if (AdsManager* ads = AdsManager::instance.get()) ads->HidePrimaryBannerTop();
}

void RaceAds::HidePrimaryBannerRectangle() {
  if (AdsManager* ads = AdsManager::instance.get()) ads->HidePrimaryBannerRectangle();
}

void RaceAds::HideAdaptiveBannerTop() {
  if (AdsManager* ads = AdsManager::instance.get()) ads->HideAdaptiveBannerTop();
}

void RaceAds::ShowBannerRectangle() {
  if (AdsManager* ads = AdsManager::instance.get()) ads->ShowBannerRectangle();
}

}  // namespace game
