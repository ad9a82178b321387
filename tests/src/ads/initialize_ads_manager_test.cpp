// Start-up of the run's ads from the first scene: settings copied in, the
// primary network started with the banners hidden, and the fallback network,
// the app-state listener and the first app-open ad started with it, once.
#include "src/ads/initialize_ads_manager.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "settings/build_settings.h"
#include "tests/src/ads/ads_fixture.h"

namespace game {
namespace {

// Checks what one start-up component does to the shared ad objects. SetUp registers a scene whose
// builder makes the component and gives it test ids and positions. StartSplash enters that scene
// and runs a frame, after which the tests read the AdsManager singleton, the AppopenManager, the
// captured log and the ad stage. Loading takes time, so whatever depends on loaded ads is checked
// after the Pass calls.
class InitializeAdsManagerTest : public adtest::AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    engine::SceneManager::Register("InitializeAdsManagerTest.Splash", [](engine::Scene&) {
      auto* init = engine::GameObject::Create("Ads")->AddComponent<InitializeAdsManager>();
      init->AppOpenID = adtest::kAppOpen;
      init->SmallBannerID = adtest::kBanner;
      // The three positions differ from the component's defaults (TopCenter, TopCenter,
      // BottomLeft), so a start-up that ignored the scene's values would fail the copy checks.
      init->SmallBannerPosition = BannerPos::BottomCenter;
      init->AdaptiveBannerID = adtest::kAdaptive;
      init->AdaptiveBannerPosition = BannerPos::TopRight;
      init->NativeAdvanceID = adtest::kNative;
      init->RectBannerID = adtest::kRect;
      init->RectBannerPosition = BannerPos::Centered;
      init->InterstitialID = adtest::kInterstitial;
      init->RewardedID = adtest::kRewarded;
      init->mySecondaryGameID = adtest::kGameId;
    });
  }
  // Can be called twice in one test: entering the scene again runs the builder anew and makes a
  // second component, while the ads manager lives on.
  void StartSplash() {
    EnterScene("InitializeAdsManagerTest.Splash");
    RunFrames(1);
  }
};

TEST_F(InitializeAdsManagerTest, DefaultsComeFromTheBuildSettings) {
  // Made on the stack with no game object or scene, so the values read below come from
  // construction alone.
  InitializeAdsManager init;
  const BuildSettings& s = BuildSettings::Get();
  EXPECT_EQ(init.AppOpenID, s.primaryAdUnits.appOpen);
  EXPECT_EQ(init.SmallBannerID, s.primaryAdUnits.banner);
  EXPECT_EQ(init.AdaptiveBannerID, s.primaryAdUnits.adaptiveBanner);
  EXPECT_EQ(init.RectBannerID, s.primaryAdUnits.rectangleBanner);
  EXPECT_EQ(init.NativeAdvanceID, s.primaryAdUnits.native);
  EXPECT_EQ(init.InterstitialID, s.primaryAdUnits.interstitial);
  EXPECT_EQ(init.RewardedID, s.primaryAdUnits.rewarded);
  EXPECT_EQ(init.mySecondaryGameID, s.secondaryAds.gameId);
  EXPECT_EQ(init.SmallBannerPosition, BannerPos::TopCenter);
  EXPECT_EQ(init.AdaptiveBannerPosition, BannerPos::TopCenter);
  EXPECT_EQ(init.RectBannerPosition, BannerPos::BottomLeft);
}

TEST_F(InitializeAdsManagerTest, CopiesTheSettingsInStartsTheAdsAndHidesTheBanners) {
  StartSplash();
  ASSERT_TRUE(AdsManager::instance);
  AdsManager* ads = AdsManager::instance.get();
  EXPECT_TRUE(AdsManager::isInitialized);
  EXPECT_EQ(ads->Banner_Position, BannerPos::BottomCenter);
  EXPECT_EQ(ads->AdaptiveBanner_Position, BannerPos::TopRight);
  EXPECT_EQ(ads->RectBanner_Position, BannerPos::Centered);
  EXPECT_EQ(ads->PrimaryBannerID, adtest::kBanner);
  EXPECT_EQ(ads->PrimaryAdaptiveBannerID, adtest::kAdaptive);
  EXPECT_EQ(ads->RectBannerID, adtest::kRect);
  EXPECT_EQ(ads->PrimaryNativeAdvanceID, adtest::kNative);
  EXPECT_EQ(ads->PrimaryIntersID, adtest::kInterstitial);
  EXPECT_EQ(ads->myPrimaryRewardedID, adtest::kRewarded);
  EXPECT_EQ(ads->SecondaryGameID, adtest::kGameId);
  EXPECT_EQ(AppopenManager::Instance().PrimaryAppOpenID, adtest::kAppOpen);
  EXPECT_TRUE(log.Contains("BottomCenter"));

  // An empty screen proves the hiding once the ads have had time to load; checked at once it would
  // be empty either way.
  Pass(0.2);
  Pass(0.5);
  EXPECT_TRUE(BannersOnScreen().empty()) << "all three were hidden before they loaded";
  // Despite the method's name the place comes from Banner_Position: BottomCenter was copied in, so
  // the banner is anchored at the bottom.
  ads->ShowBannerTop();
  ASSERT_EQ(stage->VisibleBanners().size(), 1u);
  EXPECT_EQ(stage->VisibleBanners()[0].anchor, house_ads::ScreenAnchor::Bottom);

  // Started with it: the fallback network with both placements, the first
  // app-open ad, and the return-to-foreground listener.
  EXPECT_TRUE(secondary_ads::SecondaryNetwork::isInitialized());
  EXPECT_EQ(log.Count("Ad Loaded: android_interstitial"), 1);
  EXPECT_EQ(log.Count("Ad Loaded: android_rewarded"), 1);
  EXPECT_TRUE(AppopenManager::Instance().IsAdAvailable());
  // The listener logs the change and also puts the app-open ad on screen, which needs a loaded ad;
  // hence the availability check before it.
  AppStateEvents::Notify(AppState::Foreground);
  EXPECT_EQ(log.Count("App State is Foreground"), 1);
  ASSERT_TRUE(stage->CurrentOverlay());
  EXPECT_EQ(stage->CurrentOverlay()->request.adUnitId, adtest::kAppOpen);
}

TEST_F(InitializeAdsManagerTest, ASecondStartUpInTheSameRunStartsNothingTwice) {
  StartSplash();
  Pass(0.2);
  Pass(0.5);
  // Kept so that a manager replaced by the second start-up would show as a different pointer.
  AdsManager* ads = AdsManager::instance.get();
  StartSplash();  // the first scene again
  Pass(0.2);
  Pass(0.5);
  EXPECT_EQ(AdsManager::instance.get(), ads);
  EXPECT_EQ(log.Count("Ad Loaded: android_rewarded"), 1);
  EXPECT_EQ(log.Count("HandleAdLoaded event received"), 1);
  // A second registration would log the same change twice and make this count 2.
  AppStateEvents::Notify(AppState::Background);
  EXPECT_EQ(log.Count("App State is Background"), 1) << "one listener";
}

}  // namespace
}  // namespace game
