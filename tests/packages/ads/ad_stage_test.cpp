// The house-ad stage: one overlay at a time, its countdown, the close and skip
// rules, handlers on the network's worker whoever ends the ad, ads switched
// off, and where banners go.
#include "packages/ads_primary/house/ad_stage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "packages/ads_primary/house/ad_clock.h"
#include "packages/ads_primary/house/callback_worker.h"
#include "tests/packages/ads/network_fixture.h"

namespace {

using house_ads::AdStage;
using house_ads::OverlayEnd;
using house_ads::OverlayKind;
using house_ads::OverlayRequest;
using namespace std::chrono_literals;

// Leaves overlays up until closed, as a drawn overlay with a close button does.
class WaitingPresenter : public house_ads::AdPresenter {
 public:
  // Without a presenter, as in the first test, the stage ends an overlay itself when its countdown
  // runs out.
  bool ClosesOverlaysItself() const override { return false; }
};

// Drives a stage directly, without network or interface. Each overlay is opened with the shared
// worker and a set of named handlers; the worker runs on the manual clock, so Advance both moves
// the countdown and waits for the handlers it sets off. The record then shows which handlers ran,
// in what order and on which thread.
class AdStageTest : public ::testing::Test {
 protected:
  OverlayRequest Video(double duration = 10.0, double skipAfter = 3.0) {
    OverlayRequest r;
    r.kind = OverlayKind::Video;
    r.network = "test";
    r.adUnitId = "unit";
    r.creative = {"Drift mode", "Chain the corners.", "Start drifting", "Grid Rush"};
    r.durationSeconds = duration;
    r.skipAfterSeconds = skipAfter;
    return r;
  }
  house_ads::OverlayHandlers Recording(const std::string& name) {
    // The name is captured by value because the handlers run later on the worker, when the
    // parameter's reference may no longer be valid.
    return {[this, name] { record.Add(name + " opened"); },
            [this, name] { record.Add(name + " countdown done"); },
            [this, name](OverlayEnd how) {
              record.Add(name + " ended " + std::string(house_ads::OverlayEndName(how)));
            }};
  }
  void Advance(double seconds) {
    clock->Advance(seconds);
    // The 10 s are a limit in real time, apart from the manual clock. Advance(0.0) therefore moves
    // nothing and only waits for handlers already queued.
    ASSERT_TRUE(worker->WaitUntilIdle(10s));
  }

  adtest::CallRecord record;  // first: outlives the worker's tasks
  std::shared_ptr<house_ads::ManualAdClock> clock = std::make_shared<house_ads::ManualAdClock>();
  // Built from the clock, so it must stay declared after it: members are initialised in order of
  // declaration.
  std::shared_ptr<house_ads::CallbackWorker> worker =
      std::make_shared<house_ads::CallbackWorker>(clock);
  AdStage stage;
};

TEST_F(AdStageTest, HeadlessOverlayRunsItsCountdownAndClosesItself) {
  const int id = stage.OpenOverlay(Video(10.0), worker, Recording("a"));
  ASSERT_NE(id, 0);
  // After 4 of 10 s, 6 are left. The skip offered at 3 s is open, but the countdown is not done.
  Advance(4.0);
  auto view = stage.CurrentOverlay();
  ASSERT_TRUE(view);
  EXPECT_EQ(view->id, id);
  EXPECT_DOUBLE_EQ(view->secondsLeft, 6.0);
  EXPECT_TRUE(view->canSkip);
  EXPECT_FALSE(view->countdownDone);

  Advance(6.0);
  EXPECT_FALSE(stage.CurrentOverlay());
  EXPECT_EQ(record.calls(),
            (std::vector<std::string>{"a opened", "a countdown done", "a ended Finished"}));
  EXPECT_TRUE(record.AllOn(worker->threadId()));
}

TEST_F(AdStageTest, OnlyOneOverlayAtATime) {
  ASSERT_NE(stage.OpenOverlay(Video(), worker, Recording("a")), 0);
  // An id of 0 means refused: "a" still holds the screen. Once its 10 s are over, "c" is accepted.
  EXPECT_EQ(stage.OpenOverlay(Video(), worker, Recording("b")), 0);
  Advance(10.0);
  EXPECT_NE(stage.OpenOverlay(Video(), worker, Recording("c")), 0);
  Advance(0.0);
  // The refused overlay must not have called any handler, not even its ended one.
  for (const std::string& call : record.calls()) EXPECT_EQ(call.find("b "), std::string::npos);
}

TEST_F(AdStageTest, CloseSkipsOnlyOnceOfferedAndFinishesAfterTheCountdown) {
  stage.SetPresenter(std::make_shared<WaitingPresenter>());
  stage.OpenOverlay(Video(10.0, 3.0), worker, Recording("a"));
  Advance(1.0);
  EXPECT_FALSE(stage.CurrentOverlay()->canSkip);
  EXPECT_FALSE(stage.Close()) << "no skip button yet";
  // 1 + 2 reaches the 3 s limit exactly, which is enough to skip. Closing now ends the ad as
  // Skipped, with no "countdown done" before it.
  Advance(2.0);
  EXPECT_TRUE(stage.Close());
  // Close is called on the test's thread but the ended handler runs on the worker, so the queue is
  // emptied before the record is read.
  Advance(0.0);
  EXPECT_EQ(record.calls(), (std::vector<std::string>{"a opened", "a ended Skipped"}));
  EXPECT_TRUE(record.AllOn(worker->threadId())) << "closing from the test's thread";

  record.Clear();
  // A skip time far beyond the 10 s duration is never reached, so the Close that succeeds below
  // does so because the countdown is done, and it ends as Finished.
  stage.OpenOverlay(Video(10.0, 1e9), worker, Recording("b"));
  Advance(10.0);
  ASSERT_TRUE(stage.CurrentOverlay()) << "a drawn overlay waits for its close button";
  EXPECT_TRUE(stage.CurrentOverlay()->countdownDone);
  EXPECT_TRUE(stage.Close());
  Advance(0.0);
  EXPECT_EQ(record.calls(),
            (std::vector<std::string>{"b opened", "b countdown done", "b ended Finished"}));
  EXPECT_FALSE(stage.Close()) << "nothing is up";
}

TEST_F(AdStageTest, InterruptEndsWithoutACountdown) {
  stage.OpenOverlay(Video(), worker, Recording("a"));
  // Works at 0 s, where Close would still be refused because the skip comes at 3 s.
  EXPECT_TRUE(stage.Interrupt());
  // Goes well past the 10 s duration to show that the interrupted countdown does not fire later.
  Advance(20.0);
  EXPECT_EQ(record.calls(), (std::vector<std::string>{"a opened", "a ended Interrupted"}));
  EXPECT_FALSE(stage.Interrupt());
}

TEST_F(AdStageTest, WithAdsSwitchedOffOverlaysCountAsWatchedAtOnceAndBannersStayUnseen) {
  stage.SetAdsVisible(false);
  house_ads::BannerInfo banner;
  banner.width = 320;
  banner.height = 50;
  stage.ShowBanner(banner);
  EXPECT_TRUE(stage.VisibleBanners().empty());

  EXPECT_NE(stage.OpenOverlay(Video(), worker, Recording("a")), 0);
  // With ads off an overlay still gets an id and all three handlers, but never takes the single
  // place, so "b" is accepted right after "a".
  EXPECT_NE(stage.OpenOverlay(Video(), worker, Recording("b")), 0) << "nothing occupies the screen";
  EXPECT_FALSE(stage.CurrentOverlay());
  Advance(0.0);
  EXPECT_EQ(record.calls(),
            (std::vector<std::string>{"a opened", "a countdown done", "a ended Finished",
                                      "b opened", "b countdown done", "b ended Finished"}));

  // The banner shown earlier appears without a second ShowBanner call.
  stage.SetAdsVisible(true);
  EXPECT_EQ(stage.VisibleBanners().size(), 1u) << "kept while unseen";
}

TEST_F(AdStageTest, BannersComeAndGoAndArePlacedByTheirAnchor) {
  house_ads::BannerInfo top;
  top.width = 320;
  top.height = 50;
  top.anchor = house_ads::ScreenAnchor::Top;
  const int a = stage.ShowBanner(top);
  house_ads::BannerInfo rect = top;
  rect.width = 300;
  rect.height = 250;
  rect.anchor = house_ads::ScreenAnchor::BottomLeft;
  const int b = stage.ShowBanner(rect);
  ASSERT_EQ(stage.VisibleBanners().size(), 2u);
  stage.HideBanner(a);
  // Hiding an id that was never given out leaves the other banners alone.
  stage.HideBanner(12345);
  ASSERT_EQ(stage.VisibleBanners().size(), 1u);
  EXPECT_EQ(stage.VisibleBanners()[0].id, b);

  // Expected places count from the top left, unlike the interface's bottom-left pixels. Centred
  // gives (1280 - 300) / 2 = 490 and (720 - 250) / 2 = 235; against the right or bottom edge it is
  // 1280 - 300 = 980 and 720 - 250 = 470.
  struct Case {
    house_ads::ScreenAnchor anchor;
    int left, top;
  };
  // A 300 x 250 banner on a 1280 x 720 screen.
  const Case cases[] = {
      {house_ads::ScreenAnchor::Top, 490, 0},
      {house_ads::ScreenAnchor::Bottom, 490, 470},
      {house_ads::ScreenAnchor::TopLeft, 0, 0},
      {house_ads::ScreenAnchor::TopRight, 980, 0},
      {house_ads::ScreenAnchor::BottomLeft, 0, 470},
      {house_ads::ScreenAnchor::BottomRight, 980, 470},
      {house_ads::ScreenAnchor::Center, 490, 235},
  };
  for (const Case& c : cases) {
    // Only the anchor changes from round to round, so the size must come back as 300 x 250 each
    // time.
    rect.anchor = c.anchor;
    const house_ads::BannerRect r = house_ads::PlaceBanner(rect, 1280, 720);
    EXPECT_EQ(r.left, c.left) << house_ads::ScreenAnchorName(c.anchor);
    EXPECT_EQ(r.top, c.top) << house_ads::ScreenAnchorName(c.anchor);
    EXPECT_EQ(r.width, 300);
    EXPECT_EQ(r.height, 250);
  }
}

}  // namespace
