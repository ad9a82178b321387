// The garage's ad calls, forwarded to the ads manager when one exists.
#include "src/menus/garage_ads.h"

#include "packages/ads_primary/house/ad_stage.h"
#include "packages/ads_primary/primary_network.h"
#include "src/ads/ads_manager.h"

namespace game {
namespace {

AdsManager* Ads() { return AdsManager::instance.get(); }

}  // namespace

void GarageAds::ShowBannerTop() {
  if (AdsManager* ads = Ads()) ads->ShowBannerTop();
}
void GarageAds::ShowBannerRectangle() {
  if (AdsManager* ads = Ads()) ads->ShowBannerRectangle();
}
void GarageAds::HidePrimaryBannerTop() {
  if (AdsManager* ads = Ads()) ads->HidePrimaryBannerTop();
}
void GarageAds::HideAdaptiveBannerTop() {
  if (AdsManager* ads = Ads()) ads->HideAdaptiveBannerTop();
}
void GarageAds::HidePrimaryBannerRectangle() {
  if (AdsManager* ads = Ads()) ads->HidePrimaryBannerRectangle();
}
void GarageAds::ShowInterstitial() {
  if (AdsManager* ads = Ads()) ads->ShowInterstitial();
}
void GarageAds::ShowRewardBasedVideo(int rewardType) {
  if (AdsManager* ads = Ads()) ads->ShowRewardBasedVideo(rewardType);
}

bool GarageAds::OverlayOnScreen() {
  // Both networks show their full-screen ads on the one house-ad stage.
  const std::shared_ptr<house_ads::AdStage> stage = primary_ads::PrimaryNetwork::stage();
  return stage && stage->CurrentOverlay().has_value();
}

}  // namespace game
