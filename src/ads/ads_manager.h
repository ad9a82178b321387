// AdsManager: the game's one entry point for advertising, alive for the whole
// run. It shows and hides the three banners, shows interstitials and rewarded
// videos (the primary network first, the secondary one as the fallback), pays
// rewarded videos (200 coins, or a skip of the current level) and hands native
// ads to the native-ad panel.
//
// Every operation runs on the main thread. The networks call back on their
// own threads; those callbacks are queued and act in the manager's next
// Update, so stored preferences, texts and scene changes are only touched by
// the main loop.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "src/ads/app_state.h"
#include "src/core/ad_enums.h"

namespace primary_ads {
class Banner;
class Interstitial;
class RewardedVideo;
class NativeAdFetcher;
class NativeAd;
struct AdFailure;
struct EarnedReward;
enum class BannerPlace;
}  // namespace primary_ads

namespace secondary_ads {
enum class StartError;
enum class PlacementLoadError;
enum class PlacementShowError;
enum class VideoOutcome;
}  // namespace secondary_ads

namespace game {

class MainLoopHandOver;

class AdsManager : public engine::Behaviour {
 public:
  AdsManager();
  // Copies the configuration (positions and ids), never the ads themselves.
  AdsManager(const AdsManager& other);
  ~AdsManager() override;

  // The one manager. When there is none, a scene object named "AdsManager"
  // carrying a fresh manager is created, kept across scene loads, and returned.
  // Main thread; needs a running engine.
  static AdsManager* Instance();
  // The manager, empty until one exists (and again once it is destroyed).
  static engine::Ref<AdsManager> instance;
  // Set by the first InitializeAds of the run.
  static bool isInitialized;

  // Banner positions on the screen.
  BannerPos Banner_Position = BannerPos::TopCenter;
  BannerPos AdaptiveBanner_Position = BannerPos::TopCenter;
  BannerPos RectBanner_Position = BannerPos::BottomLeft;
  // Primary network ad unit ids (copied in at start-up by InitializeAdsManager).
  std::string PrimaryBannerID;
  std::string PrimaryAdaptiveBannerID;
  std::string RectBannerID;
  std::string PrimaryNativeAdvanceID;
  std::string PrimaryIntersID;
  std::string myPrimaryRewardedID;
  // The secondary network's game id.
  std::string SecondaryGameID;

  // Once per run: sets the primary network up and requests every format
  // (banners, interstitial, rewarded video, native ad). Later calls do nothing.
  void InitializeAds();

  // Hide all three banners, then show the standard one / the adaptive one /
  // the rectangle. Banners not created yet are skipped.
  void ShowBannerTop();
  void ShowPrimaryAdaptiveBannerTop();
  void ShowBannerRectangle();
  // Hide one banner.
  void HidePrimaryBannerTop();
  void HideAdaptiveBannerTop();
  void HidePrimaryBannerRectangle();
  // Hide the standard, rectangle and adaptive banners.
  void HideAllBannerAds();
  // Release the standard banner, the rectangle or the interstitial.
  void DestroyPrimaryBannerTop();
  void DestroyPrimaryRectangle();
  void DestroyInterstitial();

  // Shows the loaded primary interstitial and requests the next one; without
  // one, requests one and shows the secondary network's interstitial placement.
  void ShowInterstitial();
  // Whether a rewarded video may be offered: always true.
  bool CheckRewardedVideo();
  // Shows a rewarded video that pays `myrewardType` (0: 200 coins, 1: skip the
  // level; anything else pays nothing): the primary one when loaded (and the
  // next is requested), else the secondary network's rewarded placement.
  void ShowRewardBasedVideo(int myrewardType);
  // Pays the reward of the last requested video at once.
  void GiveReward();

  // Starts the secondary network with SecondaryGameID (an error line and
  // nothing else when it is empty); once it is ready both placements load.
  void InitializeSecondaryAds();
  // The application went to the background or came back; back in the
  // foreground, the app-open ad is shown when one is loaded.
  void OnAppStateChanged(AppState state);

  // Listens to AppStateEvents with OnAppStateChanged (once; later calls do nothing).
  void SubscribeToAppState();
  // The queue the networks' callbacks wait in for the main loop; the app-open
  // manager queues its own callbacks here too.
  const std::shared_ptr<MainLoopHandOver>& handOver() const { return handOver_; }
  // A native ad that arrived while no native panel existed, handed to the
  // first panel that asks (once).
  std::shared_ptr<primary_ads::NativeAd> TakeWaitingNativeAd();

  // Tests: forgets the manager and the initialisation of the run.
  static void ResetForTests();

 protected:
  void Awake() override;
  // Runs the networks' queued callbacks.
  void Update() override;
  void OnDestroy() override;

 private:
  class SecondaryListener;

  void RequestBanners();
  void RequestInterstitial();
  void RequestRewardBasedVideo();
  void RequestNativeAd();
  void ShowSecondaryAds();
  void ShowSecondaryRewardedVideo();
  void LoadSecondaryAD(const std::string& placement);
  void GiveRewardsMine();

  // Primary network callbacks, on the main loop.
  void HandleAdLoaded();
  void HandleFailedToReceiveAd(const primary_ads::AdFailure& error);
  void HandleAdOpening();
  void HandleAdClosed();
  void HandleRewardedAdLoaded();
  void HandleRewardedAdFailedToLoad(const primary_ads::AdFailure& error);
  void HandleRewardedAdOpening();
  void HandleRewardedAdFailedToShow(const primary_ads::AdFailure& error);
  void HandleUserEarnedReward(const primary_ads::EarnedReward& reward);
  void HandleRewardedAdClosed();
  void HandleNativeAdLoaded(std::shared_ptr<primary_ads::NativeAd> ad);
  void HandleNativeAdFailedToLoad(const primary_ads::AdFailure& error);

  // Secondary network callbacks, on the main loop.
  void OnSecondaryInitializationComplete();
  void OnSecondaryInitializationFailed(secondary_ads::StartError error, const std::string& message);
  void OnSecondaryAdLoaded(const std::string& placement);
  void OnSecondaryAdFailedToLoad(const std::string& placement,
                                 secondary_ads::PlacementLoadError error,
                                 const std::string& message);
  void OnSecondaryShowFailure(const std::string& placement, secondary_ads::PlacementShowError error,
                              const std::string& message);
  void OnSecondaryShowComplete(const std::string& placement, secondary_ads::VideoOutcome state);

  // Wraps a callback of a network so that it runs on the main loop.
  template <class... Args, class F>
  auto OnMainLoop(F handler);

  std::string secondaryAdsRewardedZone;
  std::string secondaryAdsInterstitialZone;
  std::shared_ptr<primary_ads::Banner> bannerView;
  std::shared_ptr<primary_ads::Banner> adaptivebannerView;
  std::shared_ptr<primary_ads::Banner> rectBannerView;
  std::shared_ptr<primary_ads::Interstitial> interstitial;
  std::shared_ptr<primary_ads::RewardedVideo> rewardBasedVideo;
  std::shared_ptr<primary_ads::NativeAdFetcher> nativeAdLoader_;
  std::shared_ptr<primary_ads::NativeAd> waitingNativeAd_;
  int rewardType = 0;
  primary_ads::BannerPlace BannerPosition;
  primary_ads::BannerPlace AdaptiveBannerPosition;
  primary_ads::BannerPlace RectBannerPosition;

  std::shared_ptr<MainLoopHandOver> handOver_;
  std::shared_ptr<SecondaryListener> secondaryListener_;
};

}  // namespace game
