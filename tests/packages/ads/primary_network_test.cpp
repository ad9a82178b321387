// The primary network stand-in: load latency and fill, one show per load,
// rewarded payouts, app-open and native ads, banners on the stage, and every
// callback on the network's worker thread.
#include "packages/ads_primary/primary_network.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "packages/ads_primary/app_open_ad.h"
#include "packages/ads_primary/banner.h"
#include "packages/ads_primary/interstitial.h"
#include "packages/ads_primary/native_ad.h"
#include "packages/ads_primary/rewarded_video.h"
#include "tests/packages/ads/network_fixture.h"

namespace {

using namespace primary_ads;

// Builds ads whose callbacks write short strings into the fixture's record, moves the manual
// clock, and compares the record with the expected sequence. Callbacks arrive on the network's
// worker thread, so a test reads its results after Advance, which moves the clock and then waits
// until both networks are idle. Network, clock and stage are shared by the ads of a test, which is
// how one ad can block another or a banner can be seen on screen. A test that calls
// ConfigurePrimary replaces the settings from SetUp, creatives included; just the clock and stage
// are put back.
class PrimaryNetworkTest : public adtest::NetworksTest {
 protected:
  // The handlers capture the fixture and not the ad, so the returned pointer is the only reference
  // the test holds. Tests that drop an ad by resetting it depend on this.
  std::shared_ptr<Interstitial> RecordedInterstitial(const std::string& unit) {
    auto ad = Interstitial::Create(unit);
    ad->Loaded.Set([this] { record.Add("loaded"); });
    ad->LoadFailed.Set([this](const AdFailure& e) { record.Add("failed: " + e.message); });
    ad->Opened.Set([this] { record.Add("opening"); });
    ad->ShowFailed.Set([this](const AdFailure& e) { record.Add("not shown: " + e.message); });
    ad->Closed.Set([this] { record.Add("closed"); });
    return ad;
  }
  // Load and show failures are not recorded here, so a failed step shows up as a missing entry.
  // The amount is cut to a whole number: 10.0 coins become "earned 10 coins".
  std::shared_ptr<RewardedVideo> RecordedRewarded(const std::string& unit) {
    auto ad = RewardedVideo::Create(unit);
    ad->Loaded.Set([this] { record.Add("loaded"); });
    ad->Opened.Set([this] { record.Add("opening"); });
    ad->RewardEarned.Set([this](const EarnedReward& r) {
      record.Add("earned " + std::to_string(static_cast<int>(r.amount)) + " " + r.type);
    });
    ad->Closed.Set([this] { record.Add("closed"); });
    return ad;
  }
  using Calls = std::vector<std::string>;
};

TEST_F(PrimaryNetworkTest, InterstitialLoadsAfterTheLatencyOnTheWorkerThread) {
  auto ad = RecordedInterstitial("unit-i");
  ad->LoadAd({});
  // 0.49 s stops just short of the 0.5 s latency and the next 0.01 s reaches it, so the two checks
  // pin the latency from both sides.
  Advance(0.49);
  EXPECT_FALSE(ad->IsLoaded());
  EXPECT_TRUE(record.calls().empty());
  Advance(0.01);
  EXPECT_TRUE(ad->IsLoaded());
  EXPECT_EQ(record.calls(), Calls{"loaded"});
  // AllOn is also true for an empty record; the comparison above, which proves one call arrived,
  // gives this check its meaning.
  EXPECT_TRUE(record.AllOn(PrimaryNetwork::callbackThread()));
  EXPECT_NE(PrimaryNetwork::callbackThread(), std::this_thread::get_id());
}

TEST_F(PrimaryNetworkTest, LoadsFailWithoutFillOrWithoutAnAdUnit) {
  struct Case {
    const char* what;
    double fillRate;
    std::string unit;
    bool unitFails;
    std::string expected;
  };
  const Case cases[] = {
      {"no fill at rate 0", 0.0, "unit-i", false, "failed: No fill."},
      {"an ad unit set to fail", 1.0, "unit-i", true, "failed: No fill."},
      {"an empty ad unit id", 1.0, "", false, "failed: Invalid ad unit id."},
  };
  for (const Case& c : cases) {
    record.Clear();
    // Set for each row, because the rate belongs to the network and the first row leaves it at 0.
    PrimaryNetwork::SetFillRate(c.fillRate);
    PrimaryNetwork::SetAdUnitFails(c.unit, c.unitFails);
    auto ad = RecordedInterstitial(c.unit);
    ad->LoadAd({});
    Advance(0.5);
    EXPECT_FALSE(ad->IsLoaded()) << c.what;
    EXPECT_EQ(record.calls(), Calls{c.expected}) << c.what;
    // The flag is kept per ad unit and the next row sets it for its own unit only, so it is undone
    // here.
    PrimaryNetwork::SetAdUnitFails(c.unit, false);
  }
}

TEST_F(PrimaryNetworkTest, FillRateBetweenZeroAndOneFillsSomeLoadsRepeatably) {
  // Configures the network afresh with the same seed on each call, so both runs start from the
  // same point. Each load is answered before the next one is made, which keeps their order fixed.
  auto fills = [this] {
    int filled = 0;
    PrimaryNetworkSettings settings;
    settings.fillRate = 0.5;
    settings.seed = 7;
    ConfigurePrimary(settings);
    for (int i = 0; i < 40; ++i) {
      auto ad = Interstitial::Create("unit-i");
      ad->LoadAd({});
      Advance(0.5);
      // IsLoaded counts as 0 or 1, so this adds up the filled loads.
      filled += ad->IsLoaded();
    }
    return filled;
  };
  const int first = fills();
  // Half of 40 loads is 20. Accepting 6 to 34 leaves room for chance but still catches a rate
  // treated as nearly 0 or nearly 1.
  EXPECT_GT(first, 5);
  EXPECT_LT(first, 35);
  EXPECT_EQ(fills(), first) << "the same seed fills the same loads";
}

TEST_F(PrimaryNetworkTest, AnInterstitialIsShownOncePerLoadAndClosesAfterItsCountdown) {
  auto ad = RecordedInterstitial("unit-i");
  ad->Show();
  // Moves no time but still waits for the worker, which delivers whatever is due now. A refused
  // show is reported this way and not from inside Show.
  Advance(0.0);
  EXPECT_EQ(record.calls(), Calls{"not shown: The ad is not ready to be shown."});

  record.Clear();
  ad->LoadAd({});
  Advance(0.5);
  ad->Show();
  // Checked before the worker is waited for: the load is used up by the call to Show itself, so a
  // second Show cannot reuse it.
  EXPECT_FALSE(ad->IsLoaded()) << "a show uses the load up";
  Advance(0.0);
  auto overlay = stage->CurrentOverlay();
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->request.kind, house_ads::OverlayKind::Interstitial);
  EXPECT_EQ(overlay->request.adUnitId, "unit-i");
  // The first creative listed in the fixture's SetUp.
  EXPECT_EQ(overlay->request.creative.headline, "Drift mode");
  EXPECT_FALSE(stage->Close()) << "no close button before the countdown";
  // The countdown runs out after 5 s and the ad leaves the stage without any Close call.
  Advance(5.0);
  EXPECT_FALSE(stage->CurrentOverlay());
  EXPECT_EQ(record.calls(), (Calls{"loaded", "opening", "closed"}));
  EXPECT_TRUE(record.AllOn(PrimaryNetwork::callbackThread()));
}

TEST_F(PrimaryNetworkTest, AShownAdKeepsCallingBackAfterTheGameDroppedIt) {
  auto ad = RecordedInterstitial("unit-i");
  ad->LoadAd({});
  Advance(0.5);
  ad->Show();
  // Dropped before the clock moves on, so "closed", due 5 s later, has to reach the handlers
  // without the test holding the ad.
  ad.reset();  // the game asks for the next one and forgets this one
  Advance(5.0);
  EXPECT_EQ(record.calls(), (Calls{"loaded", "opening", "closed"}));
}

TEST_F(PrimaryNetworkTest, DestroyedAndDroppedAdsStaySilent) {
  auto destroyed = RecordedInterstitial("unit-i");
  destroyed->LoadAd({});
  // Two ways to silence a pending load: Destroy while the pointer is still held, and letting go of
  // the last pointer. Both happen before the 0.5 s latency is over, unlike a shown ad, which keeps
  // reporting after it is dropped.
  destroyed->Destroy();
  auto dropped = RecordedInterstitial("unit-i");
  dropped->LoadAd({});
  dropped.reset();
  Advance(1.0);
  EXPECT_TRUE(record.calls().empty());
  EXPECT_FALSE(destroyed->IsLoaded());
}

TEST_F(PrimaryNetworkTest, RewardedVideoPaysWhenWatchedToTheEndAndNotWhenSkipped) {
  PrimaryNetworkSettings settings;
  settings.rewardedSeconds = 15.0;
  settings.rewardedSkipAfterSeconds = 5.0;
  settings.reward = {10.0, "coins"};
  ConfigurePrimary(settings);
  auto watched = RecordedRewarded("unit-r");
  watched->LoadAd({});
  Advance(0.5);
  watched->Show();
  // One tenth short of the 15 s video: no reward yet. The next 0.1 s brings the reward first and
  // the close after it, an order the game can rely on.
  Advance(14.9);
  EXPECT_EQ(record.calls(), (Calls{"loaded", "opening"}));
  Advance(0.1);
  EXPECT_EQ(record.calls(), (Calls{"loaded", "opening", "earned 10 coins", "closed"}));

  record.Clear();
  auto skipped = RecordedRewarded("unit-r");
  skipped->LoadAd({});
  Advance(0.5);
  skipped->Show();
  // 6 s is past the 5 s skip point, so Close succeeds, but well short of the 15 s that earn the
  // reward.
  Advance(6.0);
  EXPECT_TRUE(stage->Close());
  // Runs far beyond the video's full length, so a reward still waiting from the skipped show would
  // turn up in the record.
  Advance(20.0);
  EXPECT_EQ(record.calls(), (Calls{"loaded", "opening", "closed"}));
}

TEST_F(PrimaryNetworkTest, AFullScreenAdCannotCoverAnother) {
  auto first = RecordedInterstitial("unit-i");
  auto second = RecordedInterstitial("unit-i");
  first->LoadAd({});
  second->LoadAd({});
  Advance(0.5);
  first->Show();
  // Called while the first show may still be waiting on the worker. The refusal must leave the
  // second load intact, so that the ad can be shown later.
  second->Show();
  Advance(0.0);
  EXPECT_TRUE(second->IsLoaded()) << "not seen, so still loaded";
  // calls() returns a new copy each time, so begin and end must come from one stored vector. The
  // search leaves the position of the refusal among the other calls open.
  const Calls calls = record.calls();
  EXPECT_NE(
      std::find(calls.begin(), calls.end(), "not shown: Another full-screen ad is on screen."),
      calls.end());
}

TEST_F(PrimaryNetworkTest, AppOpenAdReportsItsShowInOrderAndIsShownOnce) {
  std::shared_ptr<AppOpenAd> ad;
  std::optional<AdFailure> error;
  // The handler writes to locals by reference from the worker thread. Advance waits for it to
  // finish, so the reads below come after the writes and the locals are still alive.
  AppOpenAd::Load("unit-o", Orientation::Portrait, {},
                  [&](std::shared_ptr<AppOpenAd> loaded, std::optional<AdFailure> e) {
                    ad = std::move(loaded);
                    error = std::move(e);
                    record.Add("load answered");
                  });
  Advance(0.5);
  ASSERT_EQ(record.calls(), Calls{"load answered"});
  ASSERT_TRUE(ad);
  EXPECT_FALSE(error);
  EXPECT_EQ(ad->orientation(), Orientation::Portrait);

  record.Clear();
  // An app-open ad is handed over already loaded, so its handlers are set between the load's
  // answer and Show.
  ad->Opened.Set([this] { record.Add("opened"); });
  ad->ImpressionRecorded.Set([this] { record.Add("impression"); });
  ad->Paid.Set([this](const PaidValue& v) {
    record.Add("paid " + v.currencyCode + " " + std::to_string(v.valueMicros));
  });
  ad->Closed.Set([this] { record.Add("closed"); });
  ad->PresentFailed.Set([this](const AdFailure& e) { record.Add("failed " + e.message); });
  ad->Show();
  Advance(5.0);
  EXPECT_EQ(record.calls(), (Calls{"opened", "impression", "paid USD 0", "closed"}));

  record.Clear();
  ad->Show();
  Advance(0.0);
  EXPECT_EQ(record.calls(), Calls{"failed The ad is not ready to be shown."});
}

TEST_F(PrimaryNetworkTest, AppOpenLoadWithoutFillHandsOverAnError) {
  PrimaryNetwork::SetFillRate(0.0);
  // Tells an answer that carries an error from no answer at all.
  bool answered = false;
  std::optional<AdFailure> error;
  AppOpenAd::Load("unit-o", Orientation::Portrait, {},
                  [&](std::shared_ptr<AppOpenAd> ad, std::optional<AdFailure> e) {
                    answered = true;
                    EXPECT_FALSE(ad);
                    error = std::move(e);
                  });
  Advance(0.5);
  ASSERT_TRUE(answered);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, AdFailure::kNoFill);
}

TEST_F(PrimaryNetworkTest, NativeAdArrivesWithAllItsParts) {
  auto loader = NativeAdFetcher::Create("unit-n");
  std::shared_ptr<NativeAd> native;
  loader->Loaded.Set([&](std::shared_ptr<NativeAd> ad) {
    native = std::move(ad);
    record.Add("native");
  });
  loader->LoadAd({});
  Advance(0.5);
  ASSERT_EQ(record.calls(), Calls{"native"});
  ASSERT_TRUE(native);
  EXPECT_EQ(native->Headline(), "Drift mode");
  EXPECT_EQ(native->CallToAction(), "Start drifting");
  EXPECT_EQ(native->Advertiser(), "Grid Rush");
  const auto icon = native->Icon();
  ASSERT_TRUE(icon);
  // Four bytes per pixel, with no padding between rows.
  EXPECT_EQ(icon->rgba.size(), static_cast<size_t>(icon->width * icon->height * 4));
  const auto choices = native->AdChoicesLogo();
  ASSERT_TRUE(choices);
  EXPECT_GT(choices->width, 0);
  // Registering a null view is refused with false.
  EXPECT_FALSE(native->RegisterHeadlineView(nullptr));
}

TEST_F(PrimaryNetworkTest, NativeLoadWithoutFillReportsTheError) {
  PrimaryNetwork::SetFillRate(0.0);
  auto loader = NativeAdFetcher::Create("unit-n");
  // Records the bare message, so the expected string has no "failed: " in front.
  loader->LoadFailed.Set([this](const AdFailure& e) { record.Add(e.message); });
  loader->LoadAd({});
  Advance(0.5);
  EXPECT_EQ(record.calls(), Calls{"No fill."});
}

TEST_F(PrimaryNetworkTest, BannersAppearOnceLoadedUnlessHidden) {
  auto top = Banner::Create("unit-top", BannerSize::Standard(), BannerPlace::Top);
  auto rect = Banner::Create("unit-rect", BannerSize::MediumRectangle(), BannerPlace::BottomLeft);
  top->LoadAd({});
  // Hidden before its load is even asked for. The wish is remembered: the banner loads but stays
  // off the stage until Show.
  rect->Hide();
  rect->LoadAd({});
  EXPECT_TRUE(stage->VisibleBanners().empty()) << "nothing before the load answers";
  Advance(0.5);
  ASSERT_EQ(stage->VisibleBanners().size(), 1u);
  EXPECT_EQ(stage->VisibleBanners()[0].adUnitId, "unit-top");
  EXPECT_EQ(stage->VisibleBanners()[0].anchor, house_ads::ScreenAnchor::Top);
  EXPECT_EQ(stage->VisibleBanners()[0].width, 320);
  EXPECT_EQ(stage->VisibleBanners()[0].height, 50);
  EXPECT_TRUE(rect->IsLoaded());
  EXPECT_FALSE(rect->IsOnScreen());

  // Show and Hide on loaded banners reach the stage at once; no clock step or wait is needed
  // before the check.
  rect->Show();
  top->Hide();
  ASSERT_EQ(stage->VisibleBanners().size(), 1u);
  EXPECT_EQ(stage->VisibleBanners()[0].adUnitId, "unit-rect");
  EXPECT_EQ(stage->VisibleBanners()[0].width, 300);
  EXPECT_EQ(stage->VisibleBanners()[0].height, 250);

  // After Destroy, Show no longer brings the banner back. The other banner is hidden at this
  // point, so the stage must be empty.
  rect->Destroy();
  rect->Show();
  EXPECT_TRUE(stage->VisibleBanners().empty());
  top->Show();
  top.reset();
  EXPECT_TRUE(stage->VisibleBanners().empty()) << "a dropped view leaves the screen";
}

TEST_F(PrimaryNetworkTest, AdaptiveBannerSpansTheScreenWidth) {
  struct Case {
    int width, height, expectedHeight;
  };
  // The heights fit 15 percent of the screen height held between 50 and 90: 360 gives 54, 720
  // would give 108 and becomes 90, 200 would give 30 and becomes 50.
  const Case cases[] = {{1280, 720, 90}, {800, 360, 54}, {640, 200, 50}};
  for (const Case& c : cases) {
    PrimaryNetworkSettings settings;
    settings.screenWidth = c.width;
    settings.screenHeight = c.height;
    ConfigurePrimary(settings);
    // The size is known from Create on, without a load, so the screen size has to be configured
    // before it.
    auto banner = Banner::Create("unit-a", BannerSize::FullWidthAdaptive(), BannerPlace::Top);
    EXPECT_EQ(banner->size().width, c.width);
    EXPECT_EQ(banner->size().height, c.expectedHeight) << c.width << "x" << c.height;
  }
}

TEST_F(PrimaryNetworkTest, InitialisationAndRequestSettings) {
  // SetUp configures the network but does not initialise it; the other tests here load ads without
  // calling Initialize.
  EXPECT_FALSE(PrimaryNetwork::initialized());
  PrimaryNetwork::SetPauseAppWhileAdShows(true);
  PrimaryNetwork::SetRequestRules({ChildAudience::Unspecified, true});
  PrimaryNetwork::Initialize(
      [this](const StartStatus& s) { record.Add(s.ready ? "ready" : "not ready"); });
  Advance(0.1);
  EXPECT_EQ(record.calls(), Calls{"ready"});
  EXPECT_TRUE(PrimaryNetwork::initialized());
  EXPECT_TRUE(PrimaryNetwork::pauseAppWhileAdShows());
  EXPECT_TRUE(PrimaryNetwork::requestRules().sameAppKeyEnabled);
  EXPECT_EQ(PrimaryNetwork::requestRules().childAudience, ChildAudience::Unspecified);
}

TEST_F(PrimaryNetworkTest, AdsMadeBeforeAShutdownStaySilent) {
  auto ad = RecordedInterstitial("unit-i");
  ad->LoadAd({});
  // Shuts down with the load still pending, then configures a new network on the same clock. The
  // old ad must not be answered by the new one, even after its latency has passed.
  PrimaryNetwork::Shutdown();
  ConfigurePrimary({});
  Advance(1.0);
  EXPECT_TRUE(record.calls().empty());
  ad->LoadAd({});  // its network is gone: nothing happens
  Advance(1.0);
  EXPECT_TRUE(record.calls().empty());
}

}  // namespace
