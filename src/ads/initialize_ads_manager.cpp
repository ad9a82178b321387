// Start-up of the run's advertising.
#include "src/ads/initialize_ads_manager.h"

#include "settings/build_settings.h"
#include "src/ads/ads_manager.h"
#include "src/ads/appopen_manager.h"

namespace game {

// Takes the ad ids from the build settings at construction, so values a scene sets afterwards win,
// and in Start passes them to both managers before any ad is requested. InitializeAds and LoadAd
// come after the copying because LoadAd reads its id at the call. A later Start copies the values
// and calls InitializeAds again, but skips the steps kept for the first one.
InitializeAdsManager::InitializeAdsManager() {
  const BuildSettings& settings = BuildSettings::Get();
  AppOpenID = settings.primaryAdUnits.appOpen;
  SmallBannerID = settings.primaryAdUnits.banner;
  AdaptiveBannerID = settings.primaryAdUnits.adaptiveBanner;
  NativeAdvanceID = settings.primaryAdUnits.native;
  RectBannerID = settings.primaryAdUnits.rectangleBanner;
  InterstitialID = settings.primaryAdUnits.interstitial;
  RewardedID = settings.primaryAdUnits.rewarded;
  mySecondaryGameID = settings.secondaryAds.gameId;
}

void InitializeAdsManager::Start() {
  AdsManager* ads = AdsManager::Instance();
  AppopenManager& appOpen = AppopenManager::Instance();

  ads->Banner_Position = SmallBannerPosition;
  ads->RectBanner_Position = RectBannerPosition;
  ads->AdaptiveBanner_Position = AdaptiveBannerPosition;
  ads->PrimaryBannerID = SmallBannerID;
  ads->PrimaryAdaptiveBannerID = AdaptiveBannerID;
  ads->RectBannerID = RectBannerID;
  ads->PrimaryNativeAdvanceID = NativeAdvanceID;
  ads->PrimaryIntersID = InterstitialID;
  ads->myPrimaryRewardedID = RewardedID;
  appOpen.PrimaryAppOpenID = AppOpenID;
  ads->SecondaryGameID = mySecondaryGameID;

  // Read before InitializeAds so that it tells the state before this call; read afterwards, it
  // could no longer tell a first start from a later one.
  const bool firstOfTheRun = !AdsManager::isInitialized;
  ads->InitializeAds();
  ads->HidePrimaryBannerTop();
  ads->HideAdaptiveBannerTop();
  ads->HidePrimaryBannerRectangle();

  // The fallback network, the return-to-foreground app-open ad and its first
  // load, started with the primary network (and only once per run).
  if (firstOfTheRun) {
    ads->InitializeSecondaryAds();
    ads->SubscribeToAppState();
    appOpen.LoadAd();
  }
}

}  // namespace game
