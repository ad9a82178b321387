// The ad placement components: the loading screen's sequence and bar, the
// banner swap buttons, and the two banner holders online and offline.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "src/ads/show_adds.h"
#include "src/ads/show_ads.h"
#include "src/ads/show_rect_banner.h"
#include "src/ads/show_small_banner.h"
#include "tests/src/ads/ads_fixture.h"

namespace game {
namespace {

using Strings = std::vector<std::string>;
// Drives the placement components on top of a ready ads manager and reads the result from the
// banners on screen, the overlay's network and the log. The loading-screen test counts frames of
// kFrame seconds, so 50 frames make one second and its time limits turn into frame numbers. The
// holder tests need few frames, because showing and hiding happen while the object is being
// switched on or off; reachability is overridden before that switch, since the holder looks at it
// then.
constexpr double kFrame = 0.02;

class PlacementsTest : public adtest::AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    ads = ReadyManager();
  }
  void Offline() {
    engine::Platform::SetReachabilityOverride(engine::NetworkReachability::NotReachable);
  }
  void Online() {
    engine::Platform::SetReachabilityOverride(
        engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  }
  AdsManager* ads = nullptr;
};

TEST_F(PlacementsTest, LoadingScreenSwapsInTheRectangleAsksForAnInterstitialAndDropsTheRectangle) {
  // Puts a banner up first, so that the check for the rectangle alone also proves the top banner
  // was taken down.
  ads->ShowBannerTop();
  engine::GameObject* screen = engine::GameObject::Create("Loading");
  auto* bar = engine::GameObject::Create("Bar")->AddComponent<engine::Image>();
  bar->type = engine::Image::Type::Filled;
  bar->fillAmount = 0.0f;
  screen->SetActive(false);  // scene data first, then the screen goes live
  auto* loading = screen->AddComponent<ShowAds>();
  loading->fillimage = bar;
  screen->SetActive(true);
  std::vector<float> fills;
  // Records the bar after every frame, so fills[i] is its value after frame i + 1.
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      RunFrames(1, kFrame);
      fills.push_back(bar->fillAmount);
    }
  };
  frames(1);  // starts
  EXPECT_EQ(BannersOnScreen(), Strings{adtest::kRect});
  EXPECT_EQ(OverlayNetwork(), "");

  // 71 frames have run, 4 short of the 75 that make 1.5 s; the next step ends at frame 76, just
  // past it.
  frames(70);  // 1.42 s
  EXPECT_EQ(OverlayNetwork(), "");
  frames(5);  // 1.52 s
  EXPECT_EQ(OverlayNetwork(), "primary") << "the interstitial at 1.5 s";
  EXPECT_EQ(BannersOnScreen(), Strings{adtest::kRect});

  // The same bracket around 2.5 s, which is frame 125: this stops at frame 121 and the next step
  // at 126.
  frames(45);  // 2.42 s
  EXPECT_EQ(BannersOnScreen(), Strings{adtest::kRect});
  frames(5);  // 2.52 s
  EXPECT_TRUE(BannersOnScreen().empty()) << "the rectangle goes at 2.5 s";

  // 0.009 a frame, stopping at 1.
  ASSERT_EQ(fills.size(), 126u);
  EXPECT_FLOAT_EQ(fills[0], 0.009f);
  // Index 99 is the hundredth frame: 100 * 0.009 = 0.9.
  EXPECT_NEAR(fills[99], 0.9f, 1e-4);
  // 111 frames give 0.999; the 112th would give 1.008 and is held at 1.
  EXPECT_LT(fills[110], 1.0f);
  EXPECT_FLOAT_EQ(fills[111], 1.0f);
  EXPECT_FLOAT_EQ(fills.back(), 1.0f);
}

TEST_F(PlacementsTest, SwapButtonsTradeTheTopBannerForTheRectangleAndBack) {
  auto* swap = engine::GameObject::Create("Panel")->AddComponent<ShowAdds>();
  ads->ShowBannerTop();
  RunFrames(3);
  EXPECT_EQ(BannersOnScreen(), Strings{adtest::kBanner}) << "nothing on its own";
  swap->Showadd();
  EXPECT_EQ(BannersOnScreen(), Strings{adtest::kRect});
  swap->Hideadd();
  EXPECT_EQ(BannersOnScreen(), Strings{adtest::kBanner});
}

TEST_F(PlacementsTest, RectangleHolderShowsOnlineHidesItselfOfflineAndHidesAllWhenClosed) {
  Offline();
  ads->ShowBannerTop();  // another screen's banner
  engine::GameObject* panel = engine::GameObject::Create("ResultsPanel");
  // The object is already active, so the holder acts inside AddComponent; no frame is run before
  // the checks.
  panel->AddComponent<ShowRectBanner>();
  EXPECT_TRUE(BannersOnScreen().empty());
  EXPECT_FALSE(panel->activeSelf()) << "the holder hides its own object";
  EXPECT_EQ(log.Count("No Internet"), 1);

  Online();
  // The holder switched its object off but stays usable: activating it again repeats the check,
  // this time online.
  panel->SetActive(true);
  EXPECT_EQ(BannersOnScreen(), Strings{adtest::kRect});

  // Adds a banner this holder never asked for, to show that closing is not limited to its own
  // rectangle.
  ads->ShowPrimaryAdaptiveBannerTop();  // another screen again
  panel->SetActive(false);
  EXPECT_TRUE(BannersOnScreen().empty()) << "closing hides all three";
}

TEST_F(PlacementsTest, SmallBannerHolderDoesTheSameWithTheTopBanner) {
  engine::GameObject* panel = engine::GameObject::Create("MenuPanel");
  panel->AddComponent<ShowSmallBanner>();
  EXPECT_EQ(BannersOnScreen(), Strings{adtest::kBanner});
  ads->ShowBannerRectangle();
  panel->SetActive(false);
  EXPECT_TRUE(BannersOnScreen().empty());

  Offline();
  panel->SetActive(true);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(BannersOnScreen().empty());
  EXPECT_EQ(log.Count("No Internet"), 1);
}

TEST_F(PlacementsTest, AHolderGoingWithItsSceneCreatesNoManager) {
  engine::GameObject::Create("MenuPanel")->AddComponent<ShowSmallBanner>();
  // The manager has to be gone before the holder is disabled, and the frame after this lets the
  // destruction take effect.
  engine::Destroy(ads->gameObject());
  RunFrames(1);
  ASSERT_FALSE(AdsManager::instance);
  EnterScene("PlacementsTest.Other");
  RunFrames(1);
  EXPECT_FALSE(AdsManager::instance) << "the holder's OnDisable must not bring one back";
}

}  // namespace
}  // namespace game
