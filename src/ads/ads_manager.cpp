// The ads manager: banners, interstitials, rewarded videos with their payment,
// the secondary network as the fallback, and the hand-over of the networks'
// callbacks to the main loop.
#include "src/ads/ads_manager.h"

#include <charconv>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "packages/ads_primary/banner.h"
#include "packages/ads_primary/interstitial.h"
#include "packages/ads_primary/native_ad.h"
#include "packages/ads_primary/primary_network.h"
#include "packages/ads_primary/rewarded_video.h"
#include "packages/ads_secondary/secondary_network.h"
#include "settings/build_settings.h"
#include "src/ads/ad_screen_hooks.h"
#include "src/ads/appopen_manager.h"
#include "src/ads/main_loop_hand_over.h"
#include "src/ads/primary_native_ad.h"
#include "src/core/race_enums.h"
#include "src/menus/stored_keys.h"

namespace game {
namespace {

// The main menu's scene: coin rewards refresh its coin texts.
constexpr char kMenuScene[] = "Menu";
constexpr int kRewardedVideoCoins = 200;

// The primary network's screen position for a banner position, and the line
// logged when translating it.
primary_ads::BannerPlace Translate(BannerPos pos) {
  using primary_ads::BannerPlace;
  struct Entry {
    BannerPlace position;
    const char* line;
  };
  // The rows stand in the order of BannerPos' numeric values, because the value is the index; a
  // new position needs its row at the same place. Rows 3 to 5 share Center and differ only in the
  // logged line: value 4 logs "CenterLeft" and returns Center.
  static const Entry kTable[] = {
      {BannerPlace::TopLeft, "Top Left"},        {BannerPlace::Top, "Top Center"},
      {BannerPlace::TopRight, "Top Right"},      {BannerPlace::Center, "Centered"},
      {BannerPlace::Center, "CenterLeft"},       {BannerPlace::Center, "CenterRight"},
      {BannerPlace::BottomLeft, "BottomLeft"},   {BannerPlace::Bottom, "BottomCenter"},
      {BannerPlace::BottomRight, "BottomRight"},
  };
  const int index = static_cast<int>(pos);
  // 8 is the last of the nine rows. A value outside the table gives Top and logs nothing.
  if (index < 0 || index > 8) return BannerPlace::Top;
  engine::Log::Info(kTable[index].line);
  return kTable[index].position;
}

// A reward amount as a player reads it: "10", "2.5".
std::string FormatAmount(double amount) {
  char buffer[32];
  // Without a precision, to_chars writes the shortest text that reads back as the same double, so
  // 10.0 becomes "10" and 2.5 stays "2.5". That fits in 32 characters, and as no terminating zero
  // is written, the string is built from the end pointer.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, amount);
  return std::string(buffer, result.ptr);
}

}  // namespace

// Listens to the secondary network for the manager and queues what it hears
// for the main loop. It outlives the manager when the network still holds it;
// the queue is then gone and nothing runs.
class AdsManager::SecondaryListener final : public secondary_ads::StartListener,
                                            public secondary_ads::PlacementLoadListener,
                                            public secondary_ads::PlacementShowListener {
 public:
  SecondaryListener(AdsManager* manager, std::weak_ptr<MainLoopHandOver> handOver)
      : manager_(manager), handOver_(std::move(handOver)) {}

  void Started() override {
    Post([](AdsManager* m) { m->OnSecondaryInitializationComplete(); });
  }
  void StartFailed(secondary_ads::StartError error, const std::string& message) override {
    // Captured by value: the message is a reference into the network's call, and the work runs
    // later, in the manager's Update.
    Post([=](AdsManager* m) { m->OnSecondaryInitializationFailed(error, message); });
  }
  void PlacementLoaded(const std::string& placement) override {
    Post([=](AdsManager* m) { m->OnSecondaryAdLoaded(placement); });
  }
  void PlacementLoadFailed(const std::string& placement, secondary_ads::PlacementLoadError error,
                           const std::string& message) override {
    Post([=](AdsManager* m) { m->OnSecondaryAdFailedToLoad(placement, error, message); });
  }
  void ShowFailed(const std::string& placement, secondary_ads::PlacementShowError error,
                  const std::string& message) override {
    Post([=](AdsManager* m) { m->OnSecondaryShowFailure(placement, error, message); });
  }
  // Starts and clicks are not queued, as the manager acts only on how a show ends.
  void ShowStarted(const std::string&) override {}
  void ShowClicked(const std::string&) override {}
  void ShowFinished(const std::string& placement, secondary_ads::VideoOutcome state) override {
    Post([=](AdsManager* m) { m->OnSecondaryShowComplete(placement, state); });
  }

 private:
  template <class F>
  void Post(F work) {
    // Called on whatever thread the network uses. The lock keeps the queue alive while the work is
    // added; when the queue is gone, the work is dropped and the raw manager pointer is never
    // used.
    if (auto queue = handOver_.lock()) {
      queue->Post([manager = manager_, work = std::move(work)] { work(manager); });
    }
  }

  AdsManager* manager_;  // valid whenever the queue is: the manager owns it
  std::weak_ptr<MainLoopHandOver> handOver_;
};

engine::Ref<AdsManager> AdsManager::instance;
bool AdsManager::isInitialized = false;

// Only the two secondary placements come from the build settings here; the other ids stay empty
// until they are copied in. The three translated positions are placeholders that InitializeAds
// overwrites before a banner is created.
AdsManager::AdsManager()
    : secondaryAdsRewardedZone(BuildSettings::Get().secondaryAds.rewardedPlacement),
      secondaryAdsInterstitialZone(BuildSettings::Get().secondaryAds.interstitialPlacement),
      BannerPosition(primary_ads::BannerPlace::Top),
      AdaptiveBannerPosition(primary_ads::BannerPlace::Top),
      RectBannerPosition(primary_ads::BannerPlace::BottomLeft),
      handOver_(std::make_shared<MainLoopHandOver>()) {
  // Made in the body because the listener needs both this manager and its finished queue, of which
  // it keeps only a weak handle.
  secondaryListener_ = std::make_shared<SecondaryListener>(this, handOver_);
}

// The copy gets its own queue and listener. Sharing them would run one manager's callbacks against
// the other, and would leave the listener with a pointer to the wrong manager. The pending reward
// type starts again at 0.
AdsManager::AdsManager(const AdsManager& other)
    : engine::Behaviour(other),
      Banner_Position(other.Banner_Position),
      AdaptiveBanner_Position(other.AdaptiveBanner_Position),
      RectBanner_Position(other.RectBanner_Position),
      PrimaryBannerID(other.PrimaryBannerID),
      PrimaryAdaptiveBannerID(other.PrimaryAdaptiveBannerID),
      RectBannerID(other.RectBannerID),
      PrimaryNativeAdvanceID(other.PrimaryNativeAdvanceID),
      PrimaryIntersID(other.PrimaryIntersID),
      myPrimaryRewardedID(other.myPrimaryRewardedID),
      SecondaryGameID(other.SecondaryGameID),
      secondaryAdsRewardedZone(other.secondaryAdsRewardedZone),
      secondaryAdsInterstitialZone(other.secondaryAdsInterstitialZone),
      BannerPosition(other.BannerPosition),
      AdaptiveBannerPosition(other.AdaptiveBannerPosition),
      RectBannerPosition(other.RectBannerPosition),
      handOver_(std::make_shared<MainLoopHandOver>()) {
  secondaryListener_ = std::make_shared<SecondaryListener>(this, handOver_);
}

AdsManager::~AdsManager() = default;

AdsManager* AdsManager::Instance() {
  if (instance) return instance.get();
  engine::GameObject* object = engine::GameObject::Create("AdsManager");
  AdsManager* manager = object->AddComponent<AdsManager>();
  // Set here as well as in Awake, so the result does not depend on when the engine runs Awake for
  // a new component.
  instance = manager;
  engine::DontDestroyOnLoad(object);
  return manager;
}

// Clears the static state only; a manager that still exists is not destroyed, and its ads stay as
// they are.
void AdsManager::ResetForTests() {
  instance = nullptr;
  isInitialized = false;
}

void AdsManager::Awake() {
  // The first manager to wake keeps the place. A later one does not displace it, but can take over
  // once the handle is empty again.
  if (!instance) instance = this;
}

// Queued callbacks take effect only here, so while the manager is not updated, rewards and loaded
// native ads wait in the queue.
void AdsManager::Update() { handOver_->RunPending(); }

void AdsManager::OnDestroy() {
  // The subscribed function captures this manager, so it has to be removed before the manager
  // goes.
  AppStateEvents::Unsubscribe(this);
  // A second manager being destroyed must not clear the handle to the first.
  if (instance.get() == this) instance = nullptr;
}

// Turns a member function into a callback a network can hold. Args has to be named for handlers
// that take arguments, as in OnMainLoop<primary_ads::AdFailure>, because it cannot be deduced from
// the handler. The callback holds the queue weakly, so an ad that outlives the manager neither
// keeps the queue alive nor reaches a destroyed manager.
template <class... Args, class F>
auto AdsManager::OnMainLoop(F handler) {
  // The arguments are copied: what a network passes by reference is gone by
  // the time the main loop runs the handler.
  return [weak = std::weak_ptr<MainLoopHandOver>(handOver_), this,
          handler = std::move(handler)](const Args&... args) {
    if (auto queue = weak.lock()) {
      queue->Post([this, handler, ... copies = args] { (this->*handler)(copies...); });
    }
  };
}

// ---- Set-up --------------------------------------------------------------------

void AdsManager::InitializeAds() {
  // The flag is static, so a second manager in the same run requests no ads either.
  if (isInitialized) return;
  isInitialized = true;

  primary_ads::PrimaryNetwork::SetPauseAppWhileAdShows(true);
  // The rules are set before the first request, so that the ads requested below are loaded under
  // them.
  primary_ads::RequestRules configuration;
  configuration.childAudience = primary_ads::ChildAudience::Unspecified;
  configuration.sameAppKeyEnabled = true;
  primary_ads::PrimaryNetwork::SetRequestRules(configuration);
  primary_ads::PrimaryNetwork::Initialize(nullptr);  // not awaited; its status is not needed

  // Translated before RequestBanners, which reads the results. A position changed after this call
  // has no effect, because the translation is not repeated during the run.
  BannerPosition = Translate(Banner_Position);
  RectBannerPosition = Translate(RectBanner_Position);
  AdaptiveBannerPosition = Translate(AdaptiveBanner_Position);

  RequestBanners();
  RequestInterstitial();
  RequestRewardBasedVideo();
  RequestNativeAd();
}

void AdsManager::SubscribeToAppState() {
  if (AppStateEvents::IsSubscribed(this)) return;
  AppStateEvents::Subscribe(this, [this](AppState state) { OnAppStateChanged(state); });
}

void AdsManager::RequestBanners() {
  // Replacing the pointers would only drop this manager's references, so existing banners are
  // destroyed explicitly first. On the first call all three are null and skipped.
  for (auto* view : {&bannerView, &adaptivebannerView, &rectBannerView}) {
    if (*view) (*view)->Destroy();
  }
  bannerView = primary_ads::Banner::Create(PrimaryBannerID, primary_ads::BannerSize::Standard(),
                                           BannerPosition);
  adaptivebannerView = primary_ads::Banner::Create(PrimaryAdaptiveBannerID,
                                                   primary_ads::BannerSize::FullWidthAdaptive(),
                                                   AdaptiveBannerPosition);
  rectBannerView = primary_ads::Banner::Create(
      RectBannerID, primary_ads::BannerSize::MediumRectangle(), RectBannerPosition);

  const primary_ads::LoadRequest request;
  adaptivebannerView->LoadAd(request);
  bannerView->LoadAd(request);
  rectBannerView->LoadAd(request);
}

// Each request creates a new ad object and lets go of the previous one, so an ad that is to be
// shown must be shown before this is called.
void AdsManager::RequestInterstitial() {
  interstitial = primary_ads::Interstitial::Create(PrimaryIntersID);
  interstitial->Loaded.Set(OnMainLoop(&AdsManager::HandleAdLoaded));
  interstitial->LoadFailed.Set(
      OnMainLoop<primary_ads::AdFailure>(&AdsManager::HandleFailedToReceiveAd));
  interstitial->Opened.Set(OnMainLoop(&AdsManager::HandleAdOpening));
  interstitial->Closed.Set(OnMainLoop(&AdsManager::HandleAdClosed));
  // Loading starts last, when the handlers are in place, so a quick result cannot arrive unheard.
  // The rewarded video and the native ad follow the same order.
  interstitial->LoadAd(primary_ads::LoadRequest{});
}

void AdsManager::RequestRewardBasedVideo() {
  rewardBasedVideo = primary_ads::RewardedVideo::Create(myPrimaryRewardedID);
  rewardBasedVideo->Loaded.Set(OnMainLoop(&AdsManager::HandleRewardedAdLoaded));
  rewardBasedVideo->LoadFailed.Set(
      OnMainLoop<primary_ads::AdFailure>(&AdsManager::HandleRewardedAdFailedToLoad));
  rewardBasedVideo->Opened.Set(OnMainLoop(&AdsManager::HandleRewardedAdOpening));
  rewardBasedVideo->ShowFailed.Set(
      OnMainLoop<primary_ads::AdFailure>(&AdsManager::HandleRewardedAdFailedToShow));
  // This is the one event of the primary video that pays; the other handlers set here only write
  // to the log.
  rewardBasedVideo->RewardEarned.Set(
      OnMainLoop<primary_ads::EarnedReward>(&AdsManager::HandleUserEarnedReward));
  rewardBasedVideo->Closed.Set(OnMainLoop(&AdsManager::HandleRewardedAdClosed));
  rewardBasedVideo->LoadAd(primary_ads::LoadRequest{});
}

void AdsManager::RequestNativeAd() {
  nativeAdLoader_ = primary_ads::NativeAdFetcher::Create(PrimaryNativeAdvanceID);
  // The ad is passed as a shared pointer, and its copy in the queue keeps it alive until the main
  // loop hands it on.
  nativeAdLoader_->Loaded.Set(
      OnMainLoop<std::shared_ptr<primary_ads::NativeAd>>(&AdsManager::HandleNativeAdLoaded));
  nativeAdLoader_->LoadFailed.Set(
      OnMainLoop<primary_ads::AdFailure>(&AdsManager::HandleNativeAdFailedToLoad));
  nativeAdLoader_->LoadAd(primary_ads::LoadRequest{});
}

// ---- Banners ---------------------------------------------------------------------

void AdsManager::ShowBannerTop() {
  // All banners are hidden even when the wanted one does not exist, so in that case none is left
  // showing. The other two show methods work the same way.
  HideAllBannerAds();
  if (bannerView) bannerView->Show();
}

void AdsManager::ShowPrimaryAdaptiveBannerTop() {
  HideAllBannerAds();
  if (adaptivebannerView) adaptivebannerView->Show();
}

void AdsManager::ShowBannerRectangle() {
  HideAllBannerAds();
  if (rectBannerView) rectBannerView->Show();
}

void AdsManager::HidePrimaryBannerTop() {
  if (bannerView) bannerView->Hide();
}

void AdsManager::HideAdaptiveBannerTop() {
  if (adaptivebannerView) adaptivebannerView->Hide();
}

void AdsManager::HidePrimaryBannerRectangle() {
  if (rectBannerView) rectBannerView->Hide();
}

void AdsManager::HideAllBannerAds() {
  HidePrimaryBannerTop();
  HidePrimaryBannerRectangle();
  HideAdaptiveBannerTop();
}

void AdsManager::DestroyPrimaryBannerTop() {
  if (bannerView) bannerView->Destroy();
  // Cleared so that later show and hide calls skip it. The banner then stays away for the run,
  // since only RequestBanners creates one and InitializeAds calls that once.
  bannerView = nullptr;
}

void AdsManager::DestroyPrimaryRectangle() {
  if (rectBannerView) rectBannerView->Destroy();
  rectBannerView = nullptr;
}

void AdsManager::DestroyInterstitial() {
  if (interstitial) interstitial->Destroy();
  // With the pointer cleared, the next ShowInterstitial takes its fallback branch: it requests a
  // new primary ad and shows the secondary placement.
  interstitial = nullptr;
}

// ---- Full-screen ads -------------------------------------------------------------

void AdsManager::ShowInterstitial() {
  if (interstitial && interstitial->IsLoaded()) {
    // Show has to come first: RequestInterstitial replaces the pointer with an ad that is not
    // loaded yet.
    interstitial->Show();
    RequestInterstitial();
  } else {
    // This request serves a later call; the secondary placement fills in for the present one.
    RequestInterstitial();
    ShowSecondaryAds();
  }
}

bool AdsManager::CheckRewardedVideo() { return true; }

void AdsManager::ShowRewardBasedVideo(int myrewardType) {
  // Stored before anything is shown, because payment happens later, when the network's callback
  // comes through the queue. There is one value for both networks, so a newer request changes what
  // a video still waiting to be paid will give.
  rewardType = myrewardType;
  if (rewardBasedVideo && rewardBasedVideo->IsLoaded()) {
    rewardBasedVideo->Show();
    RequestRewardBasedVideo();
  } else {
    ShowSecondaryRewardedVideo();
  }
}

void AdsManager::GiveReward() { GiveRewardsMine(); }

// Both networks' callbacks and GiveReward end here. What is paid depends only on rewardType, which
// is not reset afterwards, so each call pays again.
void AdsManager::GiveRewardsMine() {
  if (rewardType == static_cast<int>(RewardedVideoReward::Coins)) {
    const int coins = stored::UserCoins.Get() + kRewardedVideoCoins;
    // The wallet is stored before any text changes: with 350 coins, 550 is stored and the same 550
    // is passed to the menu. In any other scene only the stored value changes.
    stored::UserCoins.Set(coins);
    if (engine::SceneManager::GetActiveScene()->name() == kMenuScene) {
      AdScreenHooks::ShowMenuCoins(coins);
    }
  } else if (rewardType == static_cast<int>(RewardedVideoReward::SkipLevel)) {
    // A missing race screen is only logged; the unlock counter below is still raised.
    if (!AdScreenHooks::GoToRaceHome()) {
      engine::Log::Warning("Skip level paid, but no race screen is open to leave.");
    }
    const std::optional<RaceType> type = ParseRaceType(stored::ChosenRaceType.Get());
    // Empty when the stored race type cannot be parsed or its mode has no counter; in both cases
    // nothing is counted.
    const std::optional<stored::IntKey> counter =
        type ? stored::ModeUnlockCounter(*type) : std::nullopt;
    // The test is made before adding, so this raises the counter to 4 at most: 3 becomes 4, and 4
    // stays.
    if (counter && counter->Get() <= 3) counter->Set(counter->Get() + 1);
  }
}

// ---- Native ad -----------------------------------------------------------------------

std::shared_ptr<primary_ads::NativeAd> AdsManager::TakeWaitingNativeAd() {
  // The exchange empties the slot as it returns the ad, so a second call gets null, as does a call
  // when no ad is waiting.
  return std::exchange(waitingNativeAd_, nullptr);
}

// ---- Secondary network -----------------------------------------------------------------

void AdsManager::InitializeSecondaryAds() {
  if (SecondaryGameID.empty()) {
    engine::Log::Error("Secondary ads not started: the secondary game id is empty.");
    return;
  }
  engine::Log::Info("Initializing secondary ads for game id " + SecondaryGameID +
                    ", test mode disabled");
  // The one listener serves start, load and show alike, and brings each result back to this
  // manager's queue.
  secondary_ads::SecondaryNetwork::Initialize(SecondaryGameID, /*testMode=*/false,
                                              secondaryListener_);
}

void AdsManager::LoadSecondaryAD(const std::string& placement) {
  secondary_ads::SecondaryNetwork::Load(placement, secondaryListener_);
}

void AdsManager::ShowSecondaryAds() {
  // Shown without asking whether the placement has loaded. A failure the network reports comes
  // back to OnSecondaryShowFailure, which logs it.
  secondary_ads::SecondaryNetwork::Show(secondaryAdsInterstitialZone, secondaryListener_);
}

void AdsManager::ShowSecondaryRewardedVideo() {
  // Nothing is paid here; the reward waits until OnSecondaryShowComplete hears that this placement
  // was watched to the end.
  secondary_ads::SecondaryNetwork::Show(secondaryAdsRewardedZone, secondaryListener_);
}

// ---- App state -------------------------------------------------------------------------

void AdsManager::OnAppStateChanged(AppState state) {
  engine::Log::Info("App State is " + std::string(AppStateName(state)));
  if (state == AppState::Foreground) AppopenManager::Instance().ShowAdIfAvailable();
}

// ---- Primary network callbacks ----------------------------------------------------------

void AdsManager::HandleAdLoaded() { engine::Log::Info("HandleAdLoaded event received"); }

// A failed load is not retried here. The next ShowInterstitial finds no loaded ad and requests a
// new one.
void AdsManager::HandleFailedToReceiveAd(const primary_ads::AdFailure&) {
  engine::Log::Info("HandleFailedToReceiveAd event received with message");
}

void AdsManager::HandleAdOpening() { engine::Log::Info("HandleAdOpening event received"); }

void AdsManager::HandleAdClosed() { engine::Log::Info("HandleAdClosed event received"); }

void AdsManager::HandleRewardedAdLoaded() {
  engine::Log::Info("HandleRewardedAdLoaded event received");
}

void AdsManager::HandleRewardedAdFailedToLoad(const primary_ads::AdFailure& error) {
  engine::Log::Info("HandleRewardedAdFailedToLoad event received with message: " + error.message);
}

void AdsManager::HandleRewardedAdOpening() {
  engine::Log::Info("HandleRewardedAdOpening event received");
}

void AdsManager::HandleRewardedAdFailedToShow(const primary_ads::AdFailure& error) {
  engine::Log::Info("HandleRewardedAdFailedToShow event received with message: " + error.message);
}

// The network's amount and type are only logged. The payment follows rewardType, so a reward
// reported as 10 still pays 200 coins when rewardType is 0.
void AdsManager::HandleUserEarnedReward(const primary_ads::EarnedReward& reward) {
  engine::Log::Info("HandleRewardedAdRewarded event received for " + FormatAmount(reward.amount) +
                    " " + reward.type);
  GiveRewardsMine();
}

// Closing pays nothing, so a video closed before its reward was earned leaves the wallet and the
// level as they were.
void AdsManager::HandleRewardedAdClosed() {
  engine::Log::Info("HandleRewardedAdClosed event received");
}

void AdsManager::HandleNativeAdLoaded(std::shared_ptr<primary_ads::NativeAd> ad) {
  engine::Log::Info("Native ad loaded.");
  if (PrimaryNativeAD* view = PrimaryNativeAD::Instance()) {
    // The ad is set before the flag, so the panel is never marked as loaded without its new ad.
    view->nativeAd = std::move(ad);
    view->nativeLoaded = true;
  } else {
    // There is one slot, so a newer ad replaces one that no panel has taken.
    waitingNativeAd_ = std::move(ad);
  }
}

void AdsManager::HandleNativeAdFailedToLoad(const primary_ads::AdFailure& error) {
  engine::Log::Info("Native ad failed to load: " + error.message);
}

// ---- Secondary network callbacks ----------------------------------------------------------

void AdsManager::OnSecondaryInitializationComplete() {
  engine::Log::Info("Secondary ads initialization complete.");
  // The placements are requested from here and not right after Initialize, because the network
  // reports its start later, through the listener.
  LoadSecondaryAD(secondaryAdsInterstitialZone);
  LoadSecondaryAD(secondaryAdsRewardedZone);
}

// Neither placement is loaded after a failed start, and nothing here tries the start again.
void AdsManager::OnSecondaryInitializationFailed(secondary_ads::StartError error,
                                                 const std::string& message) {
  engine::Log::Info("Secondary ads initialization failed: " +
                    std::string(secondary_ads::ErrorName(error)) + " - " + message);
}

void AdsManager::OnSecondaryAdLoaded(const std::string& placement) {
  engine::Log::Info("Ad Loaded: " + placement);
}

void AdsManager::OnSecondaryAdFailedToLoad(const std::string& placement,
                                           secondary_ads::PlacementLoadError error,
                                           const std::string& message) {
  engine::Log::Info("Error loading Ad Unit: " + placement + " - " +
                    std::string(secondary_ads::ErrorName(error)) + " - " + message);
}

// A failed show pays nothing, even when it was the rewarded placement.
void AdsManager::OnSecondaryShowFailure(const std::string& placement,
                                        secondary_ads::PlacementShowError error,
                                        const std::string& message) {
  engine::Log::Info("Error showing Ad Unit " + placement + ": " +
                    std::string(secondary_ads::ErrorName(error)) + " - " + message);
}

void AdsManager::OnSecondaryShowComplete(const std::string& placement,
                                         secondary_ads::VideoOutcome state) {
  // Both tests are needed, because interstitials report their end here too and a rewarded video
  // can end without being completed. Only a completed rewarded video pays.
  if (placement == secondaryAdsRewardedZone && state == secondary_ads::VideoOutcome::Completed) {
    GiveRewardsMine();
    // The placement that was just used is loaded again, ready for the next time the primary
    // network has no video.
    LoadSecondaryAD(secondaryAdsRewardedZone);
  }
}

}  // namespace game
