// A fresh engine, stored preferences and both simulated ad networks on a
// manual clock for each ads test, with helpers that move the ad clock and run
// the frames that hand the networks' callbacks to the main loop.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/platform.h"
#include "engine/prefs/prefs.h"
#include "packages/ads_primary/house/ad_clock.h"
#include "packages/ads_primary/house/ad_stage.h"
#include "packages/ads_primary/primary_network.h"
#include "packages/ads_secondary/secondary_network.h"
#include "src/ads/ad_screen_hooks.h"
#include "src/ads/ads_manager.h"
#include "src/ads/app_state.h"
#include "src/ads/appopen_manager.h"
#include "src/ads/main_loop_hand_over.h"
#include "src/menus/player_data.h"
#include "tests/support/engine_fixture.h"

namespace game::adtest {

// Ad unit ids and placements the tests configure.
inline constexpr char kBanner[] = "test-banner";
inline constexpr char kAdaptive[] = "test-adaptive";
inline constexpr char kRect[] = "test-rect";
inline constexpr char kNative[] = "test-native";
inline constexpr char kInterstitial[] = "test-interstitial";
inline constexpr char kRewarded[] = "test-rewarded";
inline constexpr char kAppOpen[] = "test-app-open";
inline constexpr char kGameId[] = "test-game";

// Leaves overlays up until closed, as a drawn overlay with a close button does.
class WaitingPresenter : public house_ads::AdPresenter {
 public:
  bool ClosesOverlaysItself() const override { return false; }
};

class AdsTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
    PlayerData::ResetForTests();
    AdsManager::ResetForTests();
    AppopenManager::ResetForTests();
    AdScreenHooks::ResetForTests();
    AppStateEvents::ResetForTests();
    MainLoopHandOver::HoldUntilFrameEnd(false);
    engine::Platform::SetReachabilityOverride(
        engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    ConfigurePrimary(primary_ads::PrimaryNetworkSettings{});
    ConfigureSecondary(secondary_ads::SecondaryNetworkSettings{});
  }
  void TearDown() override {
    primary_ads::PrimaryNetwork::Shutdown();
    secondary_ads::SecondaryNetwork::Shutdown();
    engine::Platform::SetReachabilityOverride(std::nullopt);
    AdScreenHooks::ResetForTests();
    AppStateEvents::ResetForTests();
  }

  // Re-configures a network on this test's clock and stage.
  void ConfigurePrimary(primary_ads::PrimaryNetworkSettings s) {
    s.clock = clock;
    s.stage = stage;
    s.creatives = {{"Drift mode", "Chain the corners.", "Start drifting", "Grid Rush"}};
    primary_ads::PrimaryNetwork::Configure(std::move(s));
  }
  void ConfigureSecondary(secondary_ads::SecondaryNetworkSettings s) {
    s.clock = clock;
    s.stage = stage;
    secondary_ads::SecondaryNetwork::Configure(std::move(s));
  }

  // The manager with the test ids, as InitializeAdsManager would set it up
  // (without starting anything).
  AdsManager* Manager() {
    AdsManager* ads = AdsManager::Instance();
    ads->PrimaryBannerID = kBanner;
    ads->PrimaryAdaptiveBannerID = kAdaptive;
    ads->RectBannerID = kRect;
    ads->PrimaryNativeAdvanceID = kNative;
    ads->PrimaryIntersID = kInterstitial;
    ads->myPrimaryRewardedID = kRewarded;
    ads->SecondaryGameID = kGameId;
    AppopenManager::Instance().PrimaryAppOpenID = kAppOpen;
    return ads;
  }

  // The manager with every primary format requested and loaded, and (when
  // `withSecondary`) the secondary network initialised with both placements.
  AdsManager* ReadyManager(bool withSecondary = true) {
    AdsManager* ads = Manager();
    ads->InitializeAds();
    if (withSecondary) ads->InitializeSecondaryAds();
    Pass(0.2);  // secondary initialised: its placements are requested
    Pass(0.5);  // everything loaded
    log.Clear();
    return ads;
  }

  // Moves the ad clock; the networks deliver what fell due to the hand-over,
  // but no frame runs, so nothing has acted yet.
  void AdvanceAdClock(double seconds) {
    clock->Advance(seconds);
    ASSERT_TRUE(primary_ads::PrimaryNetwork::WaitUntilIdle());
    ASSERT_TRUE(secondary_ads::SecondaryNetwork::WaitUntilIdle());
  }
  // Moves the ad clock, then runs one frame so that the callbacks act.
  void Pass(double seconds) {
    AdvanceAdClock(seconds);
    RunFrames(1);
  }

  // Loads a live scene named `name` (registered on first use).
  void EnterScene(const std::string& name) {
    if (!engine::SceneManager::IsRegistered(name))
      engine::SceneManager::Register(name, [](engine::Scene&) {});
    ASSERT_TRUE(runtime.LoadSceneNow(name));
  }

  // What the stage's overlay came from: "primary", "secondary" or "" for none.
  std::string OverlayNetwork() const {
    auto overlay = stage->CurrentOverlay();
    return overlay ? overlay->request.network : "";
  }
  // Ad unit ids of the banners on screen, in the order they went up.
  std::vector<std::string> BannersOnScreen() const {
    std::vector<std::string> ids;
    for (const auto& b : stage->VisibleBanners()) ids.push_back(b.adUnitId);
    return ids;
  }

  std::shared_ptr<house_ads::ManualAdClock> clock = std::make_shared<house_ads::ManualAdClock>();
  std::shared_ptr<house_ads::AdStage> stage = std::make_shared<house_ads::AdStage>();
  engine::LogCapture log;
};

}  // namespace game::adtest
