// The game's start-up of the simulated networks: one shared stage, the
// no-ads choice, and ads that follow the frame loop's clock in headless runs.
#include "src/ads/ad_networks.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "packages/ads_primary/house/ad_stage.h"
#include "src/ads/initialize_ads_manager.h"
#include "src/menus/stored_keys.h"
#include "tests/src/ads/ads_fixture.h"

namespace game {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class AdNetworksTest : public adtest::AdsTest {
 protected:
  void TearDown() override {
    if (engine::System* system = AdNetworks::frameClockSystem()) runtime.RemoveSystem(system);
    AdNetworks::Stop();
    AdsTest::TearDown();
  }
  // Starts the networks on the frame clock and the run's ads from a first
  // scene holding InitializeAdsManager with the build's settings.
  void StartRun(bool noAds) {
    AdNetworksOptions options;
    options.noAds = noAds;
    options.followFrameClock = true;
    AdNetworks::Start(options);
    ASSERT_TRUE(AdNetworks::frameClockSystem());
    runtime.AddSystem(AdNetworks::frameClockSystem());
    engine::SceneManager::Register("AdNetworksTest.Splash", [](engine::Scene&) {
      engine::GameObject::Create("Ads")->AddComponent<InitializeAdsManager>();
    });
    EnterScene("AdNetworksTest.Splash");
  }
  // Frames until `done` holds, at most `limit` of them; the number run.
  template <class F>
  int FramesUntil(F done, int limit) {
    for (int i = 1; i <= limit; ++i) {
      RunFrames(1, kFrame);
      if (done()) return i;
    }
    return -1;
  }
};

TEST_F(AdNetworksTest, BothNetworksShowOnOneStage) {
  StartRun(false);
  auto shared = AdNetworks::stage();
  ASSERT_TRUE(shared);
  EXPECT_EQ(primary_ads::PrimaryNetwork::stage(), shared);
  EXPECT_EQ(secondary_ads::SecondaryNetwork::stage(), shared);
}

TEST_F(AdNetworksTest, HeadlessAdsFollowTheFrameClockFrameForFrame) {
  // The same run twice takes the same number of frames to the same result.
  int framesToLoad[2] = {0, 0};
  int framesToPay[2] = {0, 0};
  for (int run = 0; run < 2; ++run) {
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
    AdsManager::ResetForTests();
    AppopenManager::ResetForTests();
    StartRun(false);
    framesToLoad[run] = FramesUntil([] { return AppopenManager::Instance().IsAdAvailable(); }, 600);
    ASSERT_GT(framesToLoad[run], 0);
    AdsManager::instance->ShowRewardBasedVideo(0);
    framesToPay[run] = FramesUntil([] { return stored::UserCoins.Get() == 200; }, 3000);
    ASSERT_GT(framesToPay[run], 0);
    runtime.RemoveSystem(AdNetworks::frameClockSystem());
    AdNetworks::Stop();
    engine::Destroy(AdsManager::instance->gameObject());
    RunFrames(1);
  }
  // Half a second of fill latency, and a 15 s video, in frames of 1/60 s.
  EXPECT_NEAR(framesToLoad[0], 30, 2);
  EXPECT_NEAR(framesToPay[0], 15 * 60, 2);
  EXPECT_EQ(framesToLoad[0], framesToLoad[1]);
  EXPECT_EQ(framesToPay[0], framesToPay[1]);
}

TEST_F(AdNetworksTest, WithNoAdsNothingIsDrawnAndRewardedVideosPayAtOnce) {
  StartRun(true);
  RunFrames(60, kFrame);  // everything has loaded
  AdsManager* ads = AdsManager::instance.get();
  ads->ShowBannerTop();
  EXPECT_TRUE(AdNetworks::stage()->VisibleBanners().empty());
  ads->ShowRewardBasedVideo(0);
  EXPECT_FALSE(AdNetworks::stage()->CurrentOverlay());
  // Paid at once: the network answers during the next frame and the payment
  // acts in the frame after it, whatever the worker threads' speed.
  RunFrames(1, kFrame);
  EXPECT_EQ(stored::UserCoins.Get(), 0);
  RunFrames(1, kFrame);
  EXPECT_EQ(stored::UserCoins.Get(), 200);

  AdNetworks::ApplyNoAds(false, false);
  ads->ShowBannerTop();
  EXPECT_EQ(AdNetworks::stage()->VisibleBanners().size(), 1u);
  AdNetworks::ApplyNoAds(false, true);
  EXPECT_TRUE(AdNetworks::stage()->VisibleBanners().empty()) << "the stored choice alone";
}

}  // namespace
}  // namespace game
