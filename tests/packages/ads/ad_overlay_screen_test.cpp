// The drawn house-ad overlay: it follows the stage, counts down, offers skip
// and close only when allowed, answers the mouse, the keyboard and the pad,
// and draws banners at their places.
#include "packages/ads_primary/house/ad_overlay_screen.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/canvas.h"

#include <memory>

#include "engine/input/key_code.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "packages/ads_primary/banner.h"
#include "packages/ads_primary/primary_network.h"
#include "packages/ads_primary/rewarded_video.h"
#include "tests/engine/ui/ui_test.h"
#include "tests/packages/ads/network_fixture.h"

namespace {

using house_ads::AdOverlayScreen;
using Calls = std::vector<std::string>;

// The network and the drawn screen share one manual clock and one stage, so a test decides how
// much ad time goes by. Time moves through Pass, input goes through the UI fixture's scripted
// mouse, keys and pad, and results are read from the stage, the screen's elements and the recorded
// callbacks.
class AdOverlayScreenTest : public testsupport::UiTest {
 protected:
  void SetUp() override {
    // The base builds the canvas and the input and UI systems that the screen needs to run its
    // frames, so it goes first.
    UiTest::SetUp();
    primary_ads::PrimaryNetworkSettings s;
    s.clock = clock;
    s.stage = stage;
    // The tests' times follow from these two: at 4.5 s there is no skip, at 5 s there is, and at
    // 15 s the reward is earned.
    s.rewardedSeconds = 15.0;
    s.rewardedSkipAfterSeconds = 5.0;
    s.creatives = {{"Drift mode: chain the corners", "Slide through the bends.", "Start drifting",
                    "Grid Rush"}};
    primary_ads::PrimaryNetwork::Configure(s);
    screen = AdOverlayScreen::Install(stage);
    RunFrames(1);
  }
  void TearDown() override {
    primary_ads::PrimaryNetwork::Shutdown();
    UiTest::TearDown();
  }
  // Moves the ad clock, lets the network answer, and runs a frame.
  void Pass(double seconds) {
    // The order matters: the clock makes work due, the wait lets the network's callbacks finish,
    // and only then does a frame let the screen show the result. A failed assertion here leaves
    // this helper only, not the calling test.
    clock->Advance(seconds);
    ASSERT_TRUE(primary_ads::PrimaryNetwork::WaitUntilIdle());
    RunFrames(1);
  }
  // A loaded rewarded video put on screen, its callbacks recorded.
  std::shared_ptr<primary_ads::RewardedVideo> ShowRewarded() {
    auto ad = primary_ads::RewardedVideo::Create("unit-r");
    // Callbacks are set before loading, so none can be missed. Half a second on the ad clock
    // completes the load; the Pass(0.0) after Show delivers the opening without using up any of
    // the 15 s countdown.
    ad->RewardEarned.Set([this](const primary_ads::EarnedReward&) { record.Add("earned"); });
    ad->Closed.Set([this] { record.Add("closed"); });
    ad->LoadAd({});
    Pass(0.5);
    ad->Show();
    Pass(0.0);
    return ad;
  }
  enum class Way { Escape, Return, PadB, PadA };
  // The player's close or skip, by keyboard or pad.
  void PressWith(Way way) {
    switch (way) {
      case Way::Escape:
        return Tap(engine::KeyCode::Escape);
      case Way::Return:
        return Tap(engine::KeyCode::Return);
      case Way::PadB:
        return PadPress(1);
      case Way::PadA:
        return PadPress(0);
    }
  }
  void PadPress(int button) {
    // Down for one frame and up for the next, so the frame loop sees both the press and the
    // release.
    mouse().SetPadButton(button, true);
    RunFrames(1);
    mouse().SetPadButton(button, false);
    RunFrames(1);
  }
  // Uses the state in the hierarchy, so a button under a hidden parent counts as not shown.
  bool CloseShown() const { return screen->closeButton()->gameObject()->activeInHierarchy(); }

  adtest::CallRecord record;
  std::shared_ptr<house_ads::ManualAdClock> clock = std::make_shared<house_ads::ManualAdClock>();
  std::shared_ptr<house_ads::AdStage> stage = std::make_shared<house_ads::AdStage>();
  AdOverlayScreen* screen = nullptr;
};

TEST_F(AdOverlayScreenTest, ARewardedVideoCountsDownOffersSkipThenCloseAndTheMouseClosesIt) {
  EXPECT_FALSE(screen->overlayPanel()->activeSelf());
  auto ad = ShowRewarded();
  ASSERT_TRUE(screen->overlayPanel()->activeInHierarchy());
  EXPECT_EQ(screen->headline()->text, "Drift mode: chain the corners");
  EXPECT_EQ(screen->countdown()->text, "Reward in 15 s");
  EXPECT_FALSE(CloseShown());

  // 15 - 4.5 leaves 10.5 s, which the text shows as 11: the half second is not cut off.
  Pass(4.5);
  EXPECT_EQ(screen->countdown()->text, "Reward in 11 s");
  EXPECT_FALSE(CloseShown()) << "no skip before 5 s";
  // 4.5 + 0.5 reaches the 5 s limit exactly, and the skip is offered at that moment, not after it.
  Pass(0.5);
  ASSERT_TRUE(CloseShown());
  EXPECT_EQ(screen->closeButton()->GetComponentInChildren<engine::Text>()->text, "Skip");

  // 5 + 10 = 15 s ends the countdown. The reward is paid now, while "closed" has to wait until the
  // player closes the overlay.
  Pass(10.0);
  EXPECT_EQ(screen->countdown()->text, "Reward earned");
  EXPECT_EQ(screen->closeButton()->GetComponentInChildren<engine::Text>()->text, "Close");
  EXPECT_TRUE(stage->CurrentOverlay()) << "a drawn ad waits for the player";
  EXPECT_EQ(record.calls(), Calls{"earned"});

  // The click closes the overlay, but its callback is delivered by the network, so the test waits
  // for idle before it reads the record, then runs a frame for the panel to hide.
  ClickAt(CentreOf(screen->closeButton()));
  ASSERT_TRUE(primary_ads::PrimaryNetwork::WaitUntilIdle());
  RunFrames(1);
  EXPECT_FALSE(stage->CurrentOverlay());
  EXPECT_FALSE(screen->overlayPanel()->activeSelf());
  EXPECT_EQ(record.calls(), (Calls{"earned", "closed"}));
}

TEST_F(AdOverlayScreenTest, KeyboardAndPadCloseOnlyOnceTheCountdownAllows) {
  struct Case {
    const char* what;
    Way way;
  };
  const Case cases[] = {
      {"Escape", Way::Escape}, {"Return", Way::Return}, {"pad B", Way::PadB}, {"pad A", Way::PadA}};
  // Each round clears the record and needs the overlay of the round before to be gone, since the
  // stage holds one at a time.
  for (const Case& c : cases) {
    record.Clear();
    auto ad = ShowRewarded();
    // No ad time has passed yet, so this press must do nothing; the same press after 15 s must
    // close the ad with the reward paid.
    PressWith(c.way);
    EXPECT_TRUE(stage->CurrentOverlay()) << c.what << " before the skip is offered";
    Pass(15.0);
    PressWith(c.way);
    ASSERT_TRUE(primary_ads::PrimaryNetwork::WaitUntilIdle());
    RunFrames(1);
    EXPECT_FALSE(stage->CurrentOverlay()) << c.what;
    EXPECT_EQ(record.calls(), (Calls{"earned", "closed"})) << c.what;
  }
}

TEST_F(AdOverlayScreenTest, WhileAnAdCountsDownTheKeysReachNothingUnderIt) {
  // A second canvas stands in for the game's own interface; the local name hides the fixture's
  // canvas.
  engine::Canvas* canvas = engine::UiFactory::CreateCanvas("Game");
  engine::Button* under = engine::UiFactory::CreateButton(canvas->transform(), "Under", "Under");
  int presses = 0;
  under->onClick.AddListener([&presses] { ++presses; });
  RunFrames(1);
  Tap(engine::KeyCode::DownArrow);  // the game's button holds the focus
  auto ad = ShowRewarded();
  // Return and pad A would press the focused button if they got through. No ad time passes here,
  // so the skip is not offered either and the overlay has to survive every key.
  for (Way way : {Way::Return, Way::PadA}) PressWith(way);
  Tap(engine::KeyCode::UpArrow);
  PressWith(Way::Return);
  EXPECT_EQ(presses, 0);
  EXPECT_TRUE(stage->CurrentOverlay());
}

TEST_F(AdOverlayScreenTest, SkippingEarlyPaysNothing) {
  auto ad = ShowRewarded();
  // 6 s lies between the skip at 5 s and the reward at 15 s, so Escape closes the ad and "earned"
  // is never recorded.
  Pass(6.0);
  Tap(engine::KeyCode::Escape);
  ASSERT_TRUE(primary_ads::PrimaryNetwork::WaitUntilIdle());
  RunFrames(1);
  EXPECT_FALSE(stage->CurrentOverlay());
  EXPECT_EQ(record.calls(), Calls{"closed"});
}

TEST_F(AdOverlayScreenTest, BannersAreDrawnAtTheirPlaces) {
  auto top = primary_ads::Banner::Create("unit-top", primary_ads::BannerSize::Standard(),
                                         primary_ads::BannerPlace::Top);
  auto rect = primary_ads::Banner::Create("unit-rect", primary_ads::BannerSize::MediumRectangle(),
                                          primary_ads::BannerPlace::BottomLeft);
  top->LoadAd({});
  rect->LoadAd({});
  Pass(0.5);
  const auto views = screen->bannerViews();
  ASSERT_EQ(views.size(), 2u);
  // On the 1280 x 720 screen of a headless run, in pixels from the bottom left.
  engine::Vector2 corners[4];
  views[0]->GetComponent<engine::RectTransform>()->GetScreenCorners(corners);
  // A 320 pixel banner centred on 1280 starts at (1280 - 320) / 2 = 480. Heights count upwards
  // here, so the top edge is 720.
  EXPECT_NEAR(corners[1].x, 480, 1);  // top-left corner: centred, at the top
  EXPECT_NEAR(corners[1].y, 720, 1);
  EXPECT_NEAR(corners[2].x - corners[1].x, 320, 1);
  views[1]->GetComponent<engine::RectTransform>()->GetScreenCorners(corners);
  EXPECT_NEAR(corners[0].x, 0, 1);  // bottom-left corner
  EXPECT_NEAR(corners[0].y, 0, 1);
  EXPECT_NEAR(corners[1].y - corners[0].y, 250, 1);

  top->Hide();
  // The screen drops the hidden banner's view on its next frame.
  RunFrames(1);
  EXPECT_EQ(screen->bannerViews().size(), 1u);
}

TEST_F(AdOverlayScreenTest, ABannerFirstShownInOneSceneStaysWithTheScreenInTheNext) {
  // Both scenes are empty, so neither can supply a banner view of its own.
  engine::SceneManager::Register("BannerSceneA", [](engine::Scene&) {});
  engine::SceneManager::Register("BannerSceneB", [](engine::Scene&) {});
  ASSERT_TRUE(runtime.LoadSceneNow("BannerSceneA"));
  auto top = primary_ads::Banner::Create("unit-top", primary_ads::BannerSize::Standard(),
                                         primary_ads::BannerPlace::Top);
  top->LoadAd({});
  Pass(0.5);
  ASSERT_EQ(screen->bannerViews().size(), 1u);
  // The view was first made while BannerSceneA was loaded. It must belong to the screen's scene,
  // or it would go away with that one.
  ASSERT_TRUE(runtime.LoadSceneNow("BannerSceneB"));
  RunFrames(2);
  ASSERT_EQ(screen->bannerViews().size(), 1u);
  EXPECT_EQ(screen->bannerViews()[0]->scene(), screen->gameObject()->scene());
}

TEST_F(AdOverlayScreenTest, WithoutTheScreenOverlaysCloseByThemselvesAgain) {
  // From here on the screen pointer must not be used, so the rest of the test reads only the stage
  // and the record. The frame after Destroy lets the removal take effect before an ad opens.
  engine::Destroy(screen->gameObject());
  RunFrames(1);
  auto ad = ShowRewarded();
  Pass(15.0);
  EXPECT_FALSE(stage->CurrentOverlay());
  EXPECT_EQ(record.calls(), (Calls{"earned", "closed"}));
}

}  // namespace
