// The ads manager: created on demand and kept across scenes, one-time set-up,
// the banner rules, interstitials and rewarded videos with the secondary
// network as the fallback, payment of both rewards, and the log lines.
#include "src/ads/ads_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "src/ads/main_loop_hand_over.h"
#include "src/menus/stored_keys.h"
#include "tests/src/ads/ads_fixture.h"

namespace game {
namespace {

using Strings = std::vector<std::string>;

// These tests drive the manager as a screen would and judge it by what reaches the stage, the
// stored values and the log. A call such as ShowInterstitial puts its overlay up within the call,
// while loads, closings and rewards come back as callbacks that wait for a frame. So a test makes
// its call, moves the ad clock with Pass or AdvanceAdClock, and only then checks payments and log
// lines. ReadyManager clears the log at its end, so counts after it cover only what the test
// itself caused.
class AdsManagerTest : public adtest::AdsTest {
 protected:
  // A component standing in for a screen that registers with the hooks.
  class Screen : public engine::Behaviour {};
  Screen* NewScreen(const char* name) {
    return engine::GameObject::Create(name)->AddComponent<Screen>();
  }

  // Lines logged since the last Clear, in order.
  Strings Lines() const {
    Strings out;
    for (const auto& line : log.lines()) out.push_back(line.text);
    return out;
  }
};

TEST_F(AdsManagerTest, IsCreatedOnDemandOnceAndSurvivesSceneLoads) {
  // This has to be read before the first Instance() call, because that call creates the manager
  // and fills `instance`.
  EXPECT_FALSE(AdsManager::instance);
  AdsManager* ads = AdsManager::Instance();
  ASSERT_NE(ads, nullptr);
  EXPECT_EQ(ads->gameObject()->name, "AdsManager");
  EXPECT_EQ(AdsManager::Instance(), ads);
  EXPECT_EQ(ads->Banner_Position, BannerPos::TopCenter);
  EXPECT_EQ(ads->AdaptiveBanner_Position, BannerPos::TopCenter);
  EXPECT_EQ(ads->RectBanner_Position, BannerPos::BottomLeft);

  EnterScene("AdsManagerTest.Race");
  RunFrames(2);
  EnterScene("AdsManagerTest.Garage");
  EXPECT_EQ(AdsManager::instance.get(), ads);
  EXPECT_EQ(AdsManager::Instance(), ads);
  // The pointer checks alone would not notice a second manager object made by a scene load, so the
  // live ones are counted too.
  EXPECT_EQ(engine::FindObjectsOfType<AdsManager>().size(), 1u);
}

TEST_F(AdsManagerTest, InitializeAdsTranslatesThePositionsAndRequestsEveryFormatOnce) {
  AdsManager* ads = Manager();
  ads->Banner_Position = BannerPos::TopLeft;
  ads->RectBanner_Position = BannerPos::BottomRight;
  ads->AdaptiveBanner_Position = BannerPos::CenterLeft;
  ads->InitializeAds();
  EXPECT_TRUE(AdsManager::isInitialized);
  // The whole log is compared, so creating the manager and setting its ids must log nothing. The
  // order is fixed as well: banner, rectangle, then adaptive banner.
  EXPECT_EQ(Lines(), (Strings{"Top Left", "BottomRight", "CenterLeft"}));
  EXPECT_TRUE(primary_ads::PrimaryNetwork::requestRules().sameAppKeyEnabled);
  EXPECT_TRUE(primary_ads::PrimaryNetwork::pauseAppWhileAdShows());

  Pass(0.5);
  // New banner views show themselves once loaded, until someone hides them.
  EXPECT_EQ(BannersOnScreen(), (Strings{adtest::kAdaptive, adtest::kBanner, adtest::kRect}));
  // The count is one although three banners loaded in the same pass, so banner loads must not
  // write this line.
  EXPECT_EQ(log.Count("HandleAdLoaded event received"), 1);
  EXPECT_EQ(log.Count("HandleRewardedAdLoaded event received"), 1);
  EXPECT_EQ(log.Count("Native ad loaded."), 1);

  log.Clear();
  // Stage ids are compared, not ad unit ids: a banner that was torn down and requested again would
  // carry the same ad unit id and go unnoticed.
  const auto before = stage->VisibleBanners();
  ads->InitializeAds();
  Pass(1.0);
  EXPECT_TRUE(log.lines().empty()) << "a second InitializeAds does nothing";
  const auto after = stage->VisibleBanners();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].id, before[i].id);
}

TEST_F(AdsManagerTest, EveryBannerPositionHasItsScreenPlaceAndLogLine) {
  struct Case {
    BannerPos pos;
    const char* line;
    house_ads::ScreenAnchor anchor;
  };
  using A = house_ads::ScreenAnchor;
  // CenterLeft and CenterRight both expect the plain Center anchor, and only their log lines tell
  // them apart from Centered.
  const Case cases[] = {
      {BannerPos::TopLeft, "Top Left", A::TopLeft},
      {BannerPos::TopCenter, "Top Center", A::Top},
      {BannerPos::TopRight, "Top Right", A::TopRight},
      {BannerPos::Centered, "Centered", A::Center},
      {BannerPos::CenterLeft, "CenterLeft", A::Center},
      {BannerPos::CenterRight, "CenterRight", A::Center},
      {BannerPos::BottomLeft, "BottomLeft", A::BottomLeft},
      {BannerPos::BottomCenter, "BottomCenter", A::Bottom},
      {BannerPos::BottomRight, "BottomRight", A::BottomRight},
  };
  for (const Case& c : cases) {
    AdsManager::ResetForTests();
    AdsManager* ads = Manager();
    ads->Banner_Position = c.pos;
    // The banner's line is read as the first one in the log, so lines left from the previous round
    // must be gone before InitializeAds runs.
    log.Clear();
    ads->InitializeAds();
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().front().text, c.line);
    Pass(0.5);
    // All three banners show themselves after loading. Showing the top one hides the other two,
    // which leaves the single banner the size check expects.
    ads->ShowBannerTop();
    const auto banners = stage->VisibleBanners();
    ASSERT_EQ(banners.size(), 1u) << c.line;
    EXPECT_EQ(banners[0].anchor, c.anchor) << c.line;
    EXPECT_EQ(banners[0].width, 320);
    EXPECT_EQ(banners[0].height, 50);
    // The frame completes the destruction before the next round makes its own manager. Banners of
    // this round must not stay on the stage, or the next round would count more than one.
    engine::Destroy(ads->gameObject());
    RunFrames(1);
  }
}

TEST_F(AdsManagerTest, ShowingOneBannerHidesTheOthersAndHidingShowsNothingElse) {
  // Loading leaves all three banners on screen, so the first ShowBannerTop already has two others
  // to hide.
  AdsManager* ads = ReadyManager(false);
  ads->ShowBannerTop();
  EXPECT_EQ(BannersOnScreen(), Strings{adtest::kBanner});
  ads->ShowPrimaryAdaptiveBannerTop();
  EXPECT_EQ(BannersOnScreen(), Strings{adtest::kAdaptive});
  ads->ShowBannerRectangle();
  EXPECT_EQ(BannersOnScreen(), Strings{adtest::kRect});
  const auto rect = stage->VisibleBanners()[0];
  EXPECT_EQ(rect.width, 300);
  EXPECT_EQ(rect.height, 250);
  EXPECT_EQ(rect.anchor, house_ads::ScreenAnchor::BottomLeft);

  ads->HidePrimaryBannerRectangle();
  EXPECT_TRUE(BannersOnScreen().empty()) << "hiding the rectangle shows nothing else";

  ads->ShowBannerTop();
  ads->HidePrimaryBannerTop();
  EXPECT_TRUE(BannersOnScreen().empty());
  ads->ShowPrimaryAdaptiveBannerTop();
  ads->HideAdaptiveBannerTop();
  EXPECT_TRUE(BannersOnScreen().empty());
  ads->ShowBannerRectangle();
  ads->HideAllBannerAds();
  EXPECT_TRUE(BannersOnScreen().empty());
}

TEST_F(AdsManagerTest, DestroyedBannersAndInterstitialsAreGoneForGood) {
  AdsManager* ads = ReadyManager(false);
  ads->DestroyPrimaryBannerTop();
  ads->ShowBannerTop();
  EXPECT_TRUE(BannersOnScreen().empty());
  ads->DestroyPrimaryRectangle();
  ads->ShowBannerRectangle();
  EXPECT_TRUE(BannersOnScreen().empty());
  // The adaptive banner was not destroyed and still shows, so the two empty screens above come
  // from the destroyed banners and not from a stage that shows nothing.
  ads->ShowPrimaryAdaptiveBannerTop();
  EXPECT_EQ(BannersOnScreen(), Strings{adtest::kAdaptive});

  ads->DestroyInterstitial();
  ads->ShowInterstitial();  // no primary one: a new request and the fallback
  // Zero seconds run a frame without moving the ad clock. The secondary network's refusal is
  // delivered, but the new primary request has no time to fill.
  Pass(0.0);
  EXPECT_EQ(OverlayNetwork(), "") << "the secondary network was not started";
  EXPECT_TRUE(log.Contains("Error showing Ad Unit android_interstitial: NotStarted"));
}

TEST_F(AdsManagerTest, BannerOperationsBeforeInitialisationDoNothing) {
  // Manager() only fills in ids and requests nothing, so each call below meets a manager without
  // banners or an interstitial and must return without touching one.
  AdsManager* ads = Manager();
  ads->ShowBannerTop();
  ads->ShowBannerRectangle();
  ads->HideAllBannerAds();
  ads->DestroyPrimaryBannerTop();
  ads->DestroyInterstitial();
  EXPECT_TRUE(BannersOnScreen().empty());
}

TEST_F(AdsManagerTest, TwoInterstitialsInARowTakeTheFallbackUnlessThePrimaryReloaded) {
  AdsManager* ads = ReadyManager();
  ads->ShowInterstitial();
  ASSERT_EQ(OverlayNetwork(), "primary");
  stage->Interrupt();  // off the screen before the next primary one has loaded
  Pass(0.0);
  EXPECT_EQ(log.Count("HandleAdOpening event received"), 1);
  EXPECT_EQ(log.Count("HandleAdClosed event received"), 1);
  // No ad time has passed since the first show, so no primary ad can have filled. The same call
  // therefore falls through to the secondary network, and its overlay is up without a frame in
  // between.
  ads->ShowInterstitial();
  EXPECT_EQ(OverlayNetwork(), "secondary");
  // These 15 seconds cover two things at once: the secondary ad runs out and closes, and the
  // primary request fills, so the next show has a primary ad again.
  Pass(15.0);
  ASSERT_EQ(OverlayNetwork(), "");

  // The fallback path asked the primary network again; once that one has
  // loaded, two interstitials in a row both come from the primary network.
  EXPECT_EQ(log.Count("HandleAdLoaded event received"), 1);
  ads->ShowInterstitial();
  EXPECT_EQ(OverlayNetwork(), "primary");
  Pass(5.0);  // longer than the fill latency: the next one is ready
  ASSERT_EQ(OverlayNetwork(), "");
  ads->ShowInterstitial();
  EXPECT_EQ(OverlayNetwork(), "primary");
}

TEST_F(AdsManagerTest, FallbackRewardedVideoFromTheMenuPaysAndRefreshesTheCoinTexts) {
  // The failure is set before ReadyManager sends its requests. The primary rewarded ad therefore
  // never loads, and every show in this test has to use the secondary network.
  primary_ads::PrimaryNetwork::SetAdUnitFails(adtest::kRewarded, true);
  EnterScene("Menu");
  Screen* menu = NewScreen("MainMenu");
  std::vector<int> shown;
  AdScreenHooks::RegisterMenuCoinTexts(menu, [&](int coins) { shown.push_back(coins); });
  stored::UserCoins.Set(1000);
  AdsManager* ads = ReadyManager();
  // The answer is true although the primary video failed to load, so a loaded secondary placement
  // is enough.
  EXPECT_TRUE(ads->CheckRewardedVideo());

  ads->ShowRewardBasedVideo(0);
  EXPECT_EQ(OverlayNetwork(), "secondary");
  // Coins go from 1000 to 1200, and the menu callback receives the new total, not the 200 that
  // were added.
  Pass(15.0);
  EXPECT_EQ(stored::UserCoins.Get(), 1200);
  EXPECT_EQ(shown, std::vector<int>{1200});
  EXPECT_EQ(log.Count("Ad Loaded: android_rewarded"), 0) << "reloading takes the fill latency";
  // Pass moves the clock first and runs the frame afterwards. The reload was requested in the
  // frame that ended the 15 seconds, so its latency starts only now and 0.3 seconds fill it.
  Pass(0.3);
  EXPECT_EQ(log.Count("Ad Loaded: android_rewarded"), 1) << "completed: loaded again at once";

  // Skipped: nothing is paid.
  ads->ShowRewardBasedVideo(0);
  ASSERT_EQ(OverlayNetwork(), "secondary");
  AdvanceAdClock(6.0);
  ASSERT_TRUE(stage->Close());
  Pass(0.0);
  // The extra 20 seconds would bring out a payment that arrived late, after the video's normal
  // running time.
  Pass(20.0);
  EXPECT_EQ(stored::UserCoins.Get(), 1200);
  EXPECT_EQ(shown, std::vector<int>{1200});
}

TEST_F(AdsManagerTest, CoinsPaidOutsideTheMenuLeaveTheMenuTextsAlone) {
  EnterScene("AdsManagerTest.Garage");
  Screen* menu = NewScreen("StaleMenu");
  int calls = 0;
  // The callback is registered and its screen is alive, so only the current scene, which is not
  // "Menu", can keep it from being called.
  AdScreenHooks::RegisterMenuCoinTexts(menu, [&](int) { ++calls; });
  AdsManager* ads = ReadyManager();
  ads->ShowRewardBasedVideo(0);
  EXPECT_EQ(OverlayNetwork(), "primary");
  Pass(15.0);
  EXPECT_EQ(stored::UserCoins.Get(), 200);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(log.Count("HandleRewardedAdRewarded event received for 1 Reward"), 1);
  EXPECT_EQ(log.Count("HandleRewardedAdOpening event received"), 1);
  EXPECT_EQ(log.Count("HandleRewardedAdClosed event received"), 1);
}

TEST_F(AdsManagerTest, PrimaryRewardedVideoPaysOnlyWhenWatchedAndTheNextIsRequestedAtOnce) {
  AdsManager* ads = ReadyManager();
  ads->ShowRewardBasedVideo(0);
  ASSERT_EQ(OverlayNetwork(), "primary");
  // Six seconds are enough for the next video to fill but not for this one to finish. Nothing acts
  // on the load until the frame below, which delivers it together with the closing.
  AdvanceAdClock(6.0);
  ASSERT_TRUE(stage->Close());  // closed early: no reward
  Pass(0.0);
  EXPECT_EQ(stored::UserCoins.Get(), 0);
  EXPECT_EQ(log.Count("HandleRewardedAdClosed event received"), 1);
  EXPECT_EQ(log.Count("HandleRewardedAdLoaded event received"), 1)
      << "the next one, requested at the show";

  ads->ShowRewardBasedVideo(0);
  EXPECT_EQ(OverlayNetwork(), "primary");
  Pass(15.0);
  // The early close paid nothing, so one watched video brings the total from 0 to 200.
  EXPECT_EQ(stored::UserCoins.Get(), 200);
}

TEST_F(AdsManagerTest, SkipLevelRewardGoesHomeAndRaisesTheModeCounterUpToFour) {
  struct Case {
    const char* raceType;
    int driftBefore;
    int lapKnockoutBefore;
    int driftAfter;
    int lapKnockoutAfter;
  };
  // The counter moves by one and stops at 4: Drift goes from 3 to 4 but stays at 4, and
  // LapKnockout goes from 2 to 3. The other rows check that an unmatched name changes neither
  // counter.
  const Case cases[] = {
      {"Drift", 4, 0, 4, 0},  // at 4 it stays at 4
      {"Drift", 3, 0, 4, 0},   {"LapKnockout", 0, 2, 0, 3},
      {"Circuit", 1, 1, 1, 1},  // no counter for this mode
      {"", 1, 1, 1, 1},         // never chosen
      {"drift", 1, 1, 1, 1},    // names match exactly
  };
  EnterScene("AdsManagerTest.Race");
  Screen* race = NewScreen("RaceUI");
  int homes = 0;
  AdScreenHooks::RegisterRaceHome(race, [&] { ++homes; });
  primary_ads::PrimaryNetwork::SetAdUnitFails(adtest::kRewarded, true);
  AdsManager* ads = ReadyManager();
  int expectedHomes = 0;
  for (const Case& c : cases) {
    stored::ChosenRaceType.Set(c.raceType);
    stored::DriftUnlocked.Set(c.driftBefore);
    stored::LapKnockoutUnlocked.Set(c.lapKnockoutBefore);
    ads->ShowRewardBasedVideo(1);
    ASSERT_EQ(OverlayNetwork(), "secondary") << c.raceType;
    Pass(15.0);
    // Without this wait the next round would find the placement still loading and have no overlay
    // to show. The failing primary unit cannot step in.
    Pass(0.3);  // the placement reloads
    // The trip home happens once per reward in every row, also where no counter rises.
    EXPECT_EQ(homes, ++expectedHomes) << c.raceType;
    EXPECT_EQ(stored::DriftUnlocked.Get(), c.driftAfter) << c.raceType;
    EXPECT_EQ(stored::LapKnockoutUnlocked.Get(), c.lapKnockoutAfter) << c.raceType;
    EXPECT_EQ(stored::UserCoins.Get(), 0);
  }
}

TEST_F(AdsManagerTest, GiveRewardPaysTheLastRequestedRewardAtOnceAndOtherTypesPayNothing) {
  primary_ads::PrimaryNetwork::SetFillRate(0.0);
  AdsManager* ads = ReadyManager(false);
  // The show puts nothing on screen, yet it still records which reward was asked for, and
  // GiveReward relies on that record alone.
  ads->ShowRewardBasedVideo(0);  // nothing loaded anywhere
  ads->GiveReward();
  EXPECT_EQ(stored::UserCoins.Get(), 200);

  ads->ShowRewardBasedVideo(2);
  ads->GiveReward();
  // Type 2 replaces the remembered type 0. Had the old type been kept, the second GiveReward would
  // have raised the coins to 400.
  EXPECT_EQ(stored::UserCoins.Get(), 200);

  stored::ChosenRaceType.Set("Drift");
  ads->ShowRewardBasedVideo(1);
  ads->GiveReward();
  EXPECT_EQ(stored::DriftUnlocked.Get(), 1);
  // No race screen is registered here, so the trip home ends in a log line, while the counter
  // still rises from 0 to 1.
  EXPECT_TRUE(log.Contains("no race screen is open"));
}

TEST_F(AdsManagerTest, WithNeitherNetworkLoadedAShowEndsWithTheSecondaryShowFailure) {
  primary_ads::PrimaryNetwork::SetFillRate(0.0);
  secondary_ads::SecondaryNetwork::SetFillRate(0.0);
  // ReadyManager would clear the log, and with it the load failures checked below, so the set-up
  // is done by hand. Two passes are needed because the secondary placements are requested only
  // after that network has initialised.
  AdsManager* ads = Manager();
  ads->InitializeAds();
  ads->InitializeSecondaryAds();
  Pass(0.2);
  Pass(0.5);
  EXPECT_EQ(log.Count("HandleFailedToReceiveAd event received with message"), 1);
  EXPECT_EQ(log.Count("HandleRewardedAdFailedToLoad event received with message: No fill."), 1);
  EXPECT_EQ(log.Count("Native ad failed to load: No fill."), 1);
  EXPECT_TRUE(log.Contains("Error loading Ad Unit: android_rewarded - NoFill - "));
  EXPECT_TRUE(log.Contains("Error loading Ad Unit: android_interstitial - NoFill - "));

  log.Clear();
  ads->ShowRewardBasedVideo(0);
  ads->ShowInterstitial();
  // With no ad time passing, a renewed primary request cannot add its own failure line, so the log
  // holds exactly the two show failures in call order.
  Pass(0.0);
  EXPECT_EQ(Lines(), (Strings{"Error showing Ad Unit android_rewarded: NotReady - Placement "
                              "android_rewarded is not ready.",
                              "Error showing Ad Unit android_interstitial: NotReady - Placement "
                              "android_interstitial is not ready."}));
  Pass(20.0);
  EXPECT_EQ(stored::UserCoins.Get(), 0);
}

TEST_F(AdsManagerTest, SecondaryNetworkStartsWithTheGameIdOrSaysWhyNot) {
  AdsManager* ads = Manager();
  ads->SecondaryGameID.clear();
  ads->InitializeSecondaryAds();
  Pass(1.0);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
  EXPECT_FALSE(secondary_ads::SecondaryNetwork::isInitialized());

  log.Clear();
  ads->SecondaryGameID = adtest::kGameId;
  // The refused attempt must leave the manager able to try again, since the same one now starts
  // the network with a proper id.
  ads->InitializeSecondaryAds();
  // Both lines are checked before any time passes, so InitializeSecondaryAds itself writes them
  // and does not wait for the network's answer.
  EXPECT_TRUE(log.Contains("test-game"));
  EXPECT_TRUE(log.Contains("disabled"));
  Pass(0.2);
  EXPECT_TRUE(secondary_ads::SecondaryNetwork::isInitialized());
  EXPECT_EQ(secondary_ads::SecondaryNetwork::gameId(), adtest::kGameId);
  EXPECT_FALSE(secondary_ads::SecondaryNetwork::testMode());
  Pass(0.3);
  EXPECT_EQ(log.Count("Ad Loaded: android_interstitial"), 1);
  EXPECT_EQ(log.Count("Ad Loaded: android_rewarded"), 1);
}

TEST_F(AdsManagerTest, SecondaryInitialisationFailureIsLogged) {
  secondary_ads::SecondaryNetworkSettings failing;
  failing.failInitialization = true;
  // This replaces the settings SetUp installed, so it has to come before InitializeSecondaryAds
  // starts the network.
  ConfigureSecondary(failing);
  Manager()->InitializeSecondaryAds();
  Pass(0.2);
  EXPECT_TRUE(log.Contains("ServiceDown - The house-ad service did not start."));
  // One second is ample for a placement to load, so the silence shows that a failed start requests
  // none.
  Pass(1.0);
  EXPECT_FALSE(log.Contains("Ad Loaded"));
}

TEST_F(AdsManagerTest, CallbacksActOnlyWhenTheMainLoopRunsThem) {
  EnterScene("Menu");
  Screen* menu = NewScreen("MainMenu");
  std::vector<std::thread::id> textThreads;
  AdScreenHooks::RegisterMenuCoinTexts(
      menu, [&](int) { textThreads.push_back(std::this_thread::get_id()); });
  AdsManager* ads = ReadyManager();
  ads->ShowRewardBasedVideo(0);

  // The video ends and the network calls back on its worker thread while no
  // frame runs: the payment waits in the hand-over.
  AdvanceAdClock(15.0);
  EXPECT_GT(ads->handOver()->pendingCount(), 0);
  EXPECT_EQ(stored::UserCoins.Get(), 0);
  // Get() returning 0 could also mean a stored zero. The missing key shows that nothing has been
  // written at all.
  EXPECT_FALSE(engine::Prefs::HasKey(stored::UserCoins.name()));
  EXPECT_TRUE(textThreads.empty());
  EXPECT_FALSE(log.Contains("HandleRewardedAdRewarded"));

  RunFrames(1);
  EXPECT_EQ(ads->handOver()->pendingCount(), 0);
  EXPECT_EQ(stored::UserCoins.Get(), 200);
  ASSERT_EQ(textThreads.size(), 1u);
  EXPECT_EQ(textThreads[0], std::this_thread::get_id()) << "texts are set on the main loop";
  EXPECT_NE(primary_ads::PrimaryNetwork::callbackThread(), std::this_thread::get_id());
}

TEST_F(AdsManagerTest, CallbacksForADestroyedManagerAreDropped) {
  AdsManager* ads = ReadyManager();
  ads->ShowRewardBasedVideo(0);
  // The manager goes while its video is still running. `ads` must not be used after the next
  // frame, which completes the destruction.
  engine::Destroy(ads->gameObject());
  RunFrames(1);
  EXPECT_FALSE(AdsManager::instance);
  // The network still plays the video to its end and calls back. Two frames then give that
  // callback every chance to pay, and the coins must stay at 0.
  AdvanceAdClock(15.0);
  RunFrames(2);
  EXPECT_EQ(stored::UserCoins.Get(), 0);
}

TEST_F(AdsManagerTest, WithAdsSwitchedOffRewardedVideosPayAtOnce) {
  stage->SetAdsVisible(false);
  AdsManager* ads = ReadyManager();
  ads->ShowRewardBasedVideo(0);
  EXPECT_EQ(OverlayNetwork(), "");
  // No ad time passes, so the reward does not depend on a video length. It still arrives as a
  // callback and needs this one frame.
  Pass(0.0);
  EXPECT_EQ(stored::UserCoins.Get(), 200);
  ads->ShowInterstitial();
  Pass(0.0);
  // A suppressed interstitial still reports its closing, once.
  EXPECT_EQ(log.Count("HandleAdClosed event received"), 1);
}

TEST_F(AdsManagerTest, AppStateChangesAreLoggedAndTheForegroundShowsTheAppOpenAd) {
  AdsManager* ads = ReadyManager(false);
  ads->SubscribeToAppState();
  ads->SubscribeToAppState();  // once only
  AppopenManager::Instance().LoadAd();
  Pass(0.5);
  ASSERT_TRUE(AppopenManager::Instance().IsAdAvailable());

  AppStateEvents::Notify(AppState::Background);
  // Notify reaches the subscribers within the call, so no frame is needed. A second subscription
  // would have made this count 2.
  EXPECT_EQ(log.Count("App State is Background"), 1);
  EXPECT_EQ(OverlayNetwork(), "");
  AppStateEvents::Notify(AppState::Foreground);
  EXPECT_EQ(log.Count("App State is Foreground"), 1);
  ASSERT_TRUE(stage->CurrentOverlay());
  EXPECT_EQ(stage->CurrentOverlay()->request.kind, house_ads::OverlayKind::AppOpen);
}

}  // namespace
}  // namespace game
