// The loading screen's ad sequence and bar.
#include "src/ads/show_ads.h"

#include <algorithm>

#include "engine/ui/graphic.h"
#include "src/ads/ads_manager.h"

namespace game {
namespace {

// About 111 frames to fill: some 2 s at 60 frames per second.
constexpr float kFillPerFrame = 0.009f;

}  // namespace

void ShowAds::Start() {
  AdsManager* ads = AdsManager::Instance();
  ads->HidePrimaryBannerTop();
  ads->ShowBannerRectangle();
  Invoke("ShowInterstitalAd", &ShowAds::ShowInterstitalAd, 1.5f);
  Invoke("HideRectangle", &ShowAds::HideRectangle, 2.5f);
}

void ShowAds::Update() {
  if (fillimage) fillimage->fillAmount = std::min(1.0f, fillimage->fillAmount + kFillPerFrame);
}

void ShowAds::ShowInterstitalAd() { AdsManager::Instance()->ShowInterstitial(); }

void ShowAds::HideRectangle() { AdsManager::Instance()->HidePrimaryBannerRectangle(); }

}  // namespace game
