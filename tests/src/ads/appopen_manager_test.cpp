// The app-open ad: its load, its show with the five callbacks, the rule that
// one on screen is not shown again, and the next load after it went.
#include "src/ads/appopen_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packages/ads_primary/interstitial.h"
#include "tests/src/ads/ads_fixture.h"

namespace game {
namespace {

using Strings = std::vector<std::string>;

// These tests follow one app-open ad from request to dismissal. LoadAd and ShowAdIfAvailable only
// start things; IsAdAvailable and isShowing change when a frame runs the network's callbacks, so
// each check follows a Pass or RunFrames. Dismissal and failed presentation both empty the ad and
// request the next one, while a failed load does not.
class AppopenManagerTest : public adtest::AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    Manager();  // the hand-over the app-open callbacks go through
    RunFrames(1);
  }
  // The reference is bound when the fixture is constructed, before SetUp resets the manager, so
  // ResetForTests must keep the same object alive.
  AppopenManager& appOpen = AppopenManager::Instance();
};

TEST_F(AppopenManagerTest, LoadsInPortraitAndKeepsTheAdUntilShown) {
  EXPECT_FALSE(appOpen.IsAdAvailable());
  appOpen.LoadAd();
  AdvanceAdClock(0.5);
  EXPECT_FALSE(appOpen.IsAdAvailable()) << "handed over on the next frame";
  RunFrames(1);
  EXPECT_TRUE(appOpen.IsAdAvailable());
  EXPECT_FALSE(appOpen.isShowing());
}

TEST_F(AppopenManagerTest, AFailedLoadIsLoggedAndLeavesNoAd) {
  primary_ads::PrimaryNetwork::SetFillRate(0.0);
  appOpen.LoadAd();
  Pass(0.5);
  EXPECT_FALSE(appOpen.IsAdAvailable());
  EXPECT_EQ(log.Count("Failed to load the ad. (reason: No fill.)"), 1);
  // Ten more seconds leave ample time for a second attempt, whose failure would raise the count to
  // 2.
  Pass(10.0);
  EXPECT_EQ(log.Count("Failed to load the ad. (reason: No fill.)"), 1) << "not retried";
}

TEST_F(AppopenManagerTest, AShownAdReportsItselfAndTheDismissalLoadsTheNext) {
  appOpen.LoadAd();
  Pass(0.5);
  log.Clear();
  appOpen.ShowAdIfAvailable();
  Pass(0.0);
  EXPECT_TRUE(appOpen.isShowing());
  ASSERT_TRUE(stage->CurrentOverlay());
  EXPECT_EQ(stage->CurrentOverlay()->request.adUnitId, adtest::kAppOpen);

  Pass(5.0);  // its countdown ends and it closes
  std::vector<std::string> lines;
  for (const auto& line : log.lines()) lines.push_back(line.text);
  EXPECT_EQ(lines,
            (Strings{"Displayed app open ad", "Recorded ad impression",
                     "Received paid event. (currency: USD, value: 0", "Closed app open ad"}));
  EXPECT_FALSE(appOpen.isShowing());
  EXPECT_FALSE(appOpen.IsAdAvailable());
  // The next load was requested in the frame that handled the closing, after the clock had moved,
  // so the ad is absent just above and needs this half second to fill.
  Pass(0.5);
  EXPECT_TRUE(appOpen.IsAdAvailable()) << "the dismissal asked for the next one at once";
}

TEST_F(AppopenManagerTest, ShowingWhileOneIsOnScreenDoesNothing) {
  // The fixture's usual presenter closes overlays itself, which would end the ad during the
  // ten-second wait below.
  stage->SetPresenter(std::make_shared<adtest::WaitingPresenter>());
  appOpen.LoadAd();
  Pass(0.5);
  appOpen.ShowAdIfAvailable();
  Pass(0.0);
  ASSERT_TRUE(appOpen.isShowing());
  // The stage id identifies this one showing, so a replacement ad with the same ad unit id would
  // be noticed.
  const int shownId = stage->CurrentOverlay()->id;
  log.Clear();
  appOpen.ShowAdIfAvailable();
  Pass(0.0);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(stage->CurrentOverlay()->id, shownId);
  Pass(10.0);
  EXPECT_TRUE(appOpen.isShowing()) << "a drawn ad waits for the player";
  ASSERT_TRUE(stage->Close());
  Pass(0.0);
  EXPECT_FALSE(appOpen.isShowing());
  EXPECT_EQ(log.Count("Closed app open ad"), 1);
}

TEST_F(AppopenManagerTest, WithoutAnAdNothingIsShown) {
  appOpen.ShowAdIfAvailable();
  Pass(0.0);
  EXPECT_FALSE(stage->CurrentOverlay());
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(AppopenManagerTest, AFailedPresentationEmptiesTheAdAndLoadsTheNext) {
  appOpen.LoadAd();
  auto interstitial = primary_ads::Interstitial::Create("test-other");
  interstitial->LoadAd({});
  Pass(0.5);
  // The interstitial goes up first and holds the screen, so the app-open ad is loaded and
  // available but its presentation is refused.
  interstitial->Show();  // the screen is taken
  appOpen.ShowAdIfAvailable();
  Pass(0.0);
  EXPECT_EQ(log.Count("Failed to present the ad (reason: Another full-screen ad is on screen.)"),
            1);
  EXPECT_FALSE(appOpen.IsAdAvailable());
  EXPECT_FALSE(appOpen.isShowing());
  Pass(0.5);
  EXPECT_TRUE(appOpen.IsAdAvailable());
}

}  // namespace
}  // namespace game
