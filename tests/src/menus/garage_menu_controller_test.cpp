// The garage's mode and level screens: which modes and levels open, buying
// modes, the return from a race, the loading screens and the back keys.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <chrono>
#include <memory>

#include "engine/core/log.h"
#include "packages/ads_primary/house/ad_clock.h"
#include "packages/ads_primary/house/ad_stage.h"
#include "packages/ads_primary/house/callback_worker.h"
#include "packages/ads_primary/primary_network.h"
#include "engine/platform/platform.h"
#include "src/menus/stored_keys.h"
#include "tests/src/menus/garage_fixture.h"

namespace garagetest {
namespace {

namespace stored = game::stored;

// ---- Opening modes and levels ---------------------------------------------------------

struct ModeLockCase {
  const char* what;
  // Values can be integers or strings, so a case can also store a flag as the wrong type.
  engine::PrefMap stored;
  // These stand for modeLockeBtn 0 and 1; the first mode has no lock to check.
  bool secondLocked, thirdLocked;
};

// The second mode depends on LapKnockoutUnlocked or mode1unlock, the third on EliminationUnlocked
// or mode2unlock. A counter of 3 is not enough and 4 is; a flag counts only as the exact string
// "yes", so "Yes" and the number 1 leave the mode locked.
TEST_F(GarageTest, ModesOpenWhenTheCounterPassesThreeOrTheCoinFlagIsYes) {
  const ModeLockCase cases[] = {
      {"fresh", {}, true, true},
      {"three knockout levels won", {{"LapKnockoutUnlocked", 3}}, true, true},
      {"every knockout level reached", {{"LapKnockoutUnlocked", 4}}, false, true},
      {"every elimination level reached", {{"EliminationUnlocked", 4}}, true, false},
      {"both bought", {{"mode1unlock", std::string("yes")}, {"mode2unlock", std::string("yes")}}, false, false},
      {"flags in another form do not count",
       {{"mode1unlock", std::string("Yes")}, {"mode2unlock", 1}, {"EliminationUnlocked", 3}}, true, true},
  };
  for (const ModeLockCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The store is shared by the cases, so the previous one's counters and flags have to go first.
    engine::Prefs::DeleteAll();
    for (const auto& [key, value] : c.stored) {
      if (auto* i = std::get_if<int>(&value)) engine::Prefs::SetInt(key, *i);
      if (auto* s = std::get_if<std::string>(&value)) engine::Prefs::SetString(key, *s);
    }
    // Loading again builds the overlays anew, all of them active, so a hidden one was hidden by
    // the controller for this case.
    OpenGarage();
    EXPECT_EQ(Shown(garage->modeLockeBtn[0]), c.secondLocked);
    EXPECT_EQ(Shown(garage->modeLockeBtn[1]), c.thirdLocked);
  }
}

// The counter is the highest open level, counted from zero: 0 opens one level, 2 opens three and 4
// opens all five.
TEST_F(GarageTest, AModeOpensItsLevelsFromZeroUpToItsCounter) {
  struct Case {
    const char* mode;
    // Points at the key itself, so each row can write the counter that belongs to its mode.
    const stored::IntKey* counter;
    int value;
    const char* open;
  };
  const Case cases[] = {
      {"LapKnockout", &stored::LapKnockoutUnlocked, 0, "10000"},
      {"LapKnockout", &stored::LapKnockoutUnlocked, 4, "11111"},
      {"Elimination", &stored::EliminationUnlocked, 2, "11100"},
      {"Checkpoints", &stored::CheckpointsUnlocked, 3, "11110"},
      // A damaged counter still leaves the first level open.
      {"Elimination", &stored::EliminationUnlocked, -3, "10000"},
      // A mode without levels on this panel opens none.
      {"Drift", &stored::DriftUnlocked, 4, "00000"},
  };
  // Opened once for all rows, so each selection must also close locks that the row before had
  // opened: after "11111" the next row expects "11100".
  OpenGarage();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.value));
    // Set after the garage was opened, so the selection has to read the counter at the moment of
    // the call.
    c.counter->Set(c.value);
    garage->ModeSelection(c.mode);
    EXPECT_EQ(OpenLevels(), c.open);
    EXPECT_EQ(stored::ChosenRaceType.Get(), c.mode);
    EXPECT_TRUE(Shown(garage->levelSelectionPanel));
    EXPECT_FALSE(Shown(garage->modeSelectionPanel));
  }
}

// Tries each price one coin short and exactly met. The last row leaves change: 9000 less 5000
// keeps 4000.
TEST_F(GarageTest, BuyingAModeNeedsAtLeastItsPrice) {
  struct Case {
    int lock;
    int wallet;
    bool bought;
  };
  const Case cases[] = {{0, 2499, false}, {0, 2500, true}, {1, 4999, false}, {1, 5000, true}, {1, 9000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lock) + " with " + std::to_string(c.wallet));
    engine::Prefs::DeleteAll();
    stored::UserCoins.Set(c.wallet);
    OpenGarage();
    const int price = c.lock == 0 ? 2500 : 5000;
    // The numbering is shifted: lock 0 is the second mode, bought with UnlockMode2 but stored as
    // Mode1Unlocked.
    const stored::YesFlag& flag = c.lock == 0 ? stored::Mode1Unlocked : stored::Mode2Unlocked;
    c.lock == 0 ? garage->UnlockMode2() : garage->UnlockMode3();
    EXPECT_EQ(Shown(garage->modeLockeBtn[size_t(c.lock)]), !c.bought);
    // The notice and the purchase exclude each other: it shows exactly when the mode stays locked.
    EXPECT_EQ(Shown(garage->Enoughcoinspanel[size_t(c.lock)]), !c.bought);
    EXPECT_EQ(flag.IsSet(), c.bought);
    EXPECT_EQ(stored::UserCoins.Get(), c.bought ? c.wallet - price : c.wallet);
    // No frame runs after the purchase, so the coin text must be refreshed within the same call.
    EXPECT_EQ(coins->text, std::to_string(stored::UserCoins.Get()));
  }
}

// ---- Back from a race ---------------------------------------------------------------

TEST_F(GarageTest, BackFromARaceOpensTheModeOrLevelScreenAndClearsTheFlags) {
  struct Case {
    const char* what;
    const char* nextLevel;
    // A null pointer means the flag is not stored at all.
    const char* modeNow;
    bool canvas, modePanel, levelPanel;
    const char* open;
  };
  // GoToNextLevel alone leads to the level screen, and GoToModeNow on top of it leads to the mode
  // screen instead. With "Yes" in place of "yes" the first flag does not count, and the second one
  // alone opens nothing.
  const Case cases[] = {
      {"home", "yes", "yes", true, true, false, "11100"},
      {"next level", "yes", nullptr, true, false, true, "11100"},
      {"a flag in another form", "Yes", "yes", false, false, false, "00000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Prefs::DeleteAll();
    // The race type and its counter are what the level locks are filled from on return:
    // Elimination with 2 gives "11100".
    stored::ChosenRaceType.Set("Elimination");
    stored::EliminationUnlocked.Set(2);
    engine::Prefs::SetString("GoToNextLevel", c.nextLevel);
    if (c.modeNow) engine::Prefs::SetString("GoToModeNow", c.modeNow);
    OpenGarage();
    EXPECT_EQ(Shown(garage->modeSelectionCanvas), c.canvas);
    EXPECT_EQ(Shown(garage->modeSelectionPanel), c.modePanel);
    EXPECT_EQ(Shown(garage->levelSelectionPanel), c.levelPanel);
    EXPECT_EQ(OpenLevels(), c.open);
    // Both flags go in each case, even when they were not acted on, so opening the garage again
    // does not repeat the jump.
    EXPECT_FALSE(stored::GoToNextLevel.Has());
    EXPECT_FALSE(stored::GoToModeNow.Has());
  }
}

TEST_F(GarageTest, CrossPromotionShowsOnlyWhenAskedFor) {
  OpenGarage();
  // Build leaves these objects active, so it is the controller that hides them here.
  EXPECT_FALSE(Shown(garage->Customads[0]));
  stored::SpecialPanelCustomAds.Set();
  OpenGarage();
  EXPECT_TRUE(Shown(garage->Customads[0]));
  EXPECT_TRUE(Shown(garage->Customads[1]));
}

// ---- Loading screens ------------------------------------------------------------------

TEST_F(GarageTest, ContinueShowsTheLoadingBarForThreeSecondsThenTheModes) {
  OpenGarage();
  // A car other than the first, so that the stored index checked at the end cannot be a mere
  // default.
  cars->currentCarIndex = 2;
  garage->PlayBtn();
  EXPECT_TRUE(Shown(garage->modeSelectionCanvas));
  EXPECT_TRUE(Shown(garage->loadingPanel));
  RunFrames(10);
  EXPECT_NEAR(garage->loadingBar->fillAmount, 0.09f, 1e-4f);
  // Ten frames of 1/50 s plus this make 2.7 s, still short of the three seconds.
  RunSeconds(2.5f);
  EXPECT_TRUE(Shown(garage->loadingPanel));
  EXPECT_FALSE(Shown(garage->modeSelectionPanel));
  EXPECT_EQ(garage->loadingBar->fillAmount, 1.0f);  // grows no further than full
  // Now 3.1 s in all, just past the end of the loading.
  RunSeconds(0.4f);
  EXPECT_FALSE(Shown(garage->loadingPanel));
  EXPECT_TRUE(Shown(garage->modeSelectionPanel));
  EXPECT_FALSE(garage->startLoading);
  // Emptied at the end, so the next loading screen does not open with a full bar.
  EXPECT_EQ(garage->loadingBar->fillAmount, 0.0f);
  EXPECT_EQ(stored::CurrentCarIndex.Get(), 2);
}

TEST_F(GarageTest, AModeShowsItsLevelsUnderTheLoadingScreenForThreeSeconds) {
  OpenGarage();
  garage->ModeSelection("LapKnockout");
  EXPECT_TRUE(Shown(garage->loadingPanel));
  EXPECT_TRUE(Shown(garage->levelSelectionPanel));
  // The level screen was already on beneath the loading screen; after three seconds only the cover
  // goes.
  RunSeconds(3.1f);
  EXPECT_FALSE(Shown(garage->loadingPanel));
  EXPECT_TRUE(Shown(garage->levelSelectionPanel));
  EXPECT_FALSE(Shown(garage->modeSelectionPanel));
}

// ---- Starting a race ------------------------------------------------------------------

TEST_F(GarageTest, ALevelButtonStartsItsModesEntryAgainstHardOpponents) {
  // A counter of 3 opens levels 0 to 3, so the level pressed below is the last open one.
  stored::EliminationUnlocked.Set(3);
  OpenGarage();
  cars->ShowNextCar();  // the Falcon
  garage->ModeSelection("Elimination");
  RunSeconds(3.1f);
  garage->LevelBtn(3);
  // Elimination is the second mode: its level 3 is entry 5 + 3.
  EXPECT_EQ(launcher->trackIndex, 8);
  EXPECT_EQ(launcher->state, game::MenuManager::State::Loading);
  EXPECT_EQ(stored::SceneToLoad.Get(), "TrackB");
  EXPECT_EQ(stored::ChosenRaceType.Get(), "Elimination");
  EXPECT_EQ(stored::PlayerVehicle.Get(), "Falcon");
  EXPECT_EQ(stored::ChosenAiDifficulty.Get(), "Hard");  // the entry says Easy
  // Taken from entry 8: 2 + 3 opponents, and 1 + 3 laps on the next line.
  EXPECT_EQ(stored::Opponents.Get(), 5);
  EXPECT_EQ(stored::Laps.Get(), 4);

  // Just short of three seconds the scene load must not even have begun, hence the check that
  // async is still empty.
  RunSeconds(2.9f);
  EXPECT_EQ(SceneName(), "GarageTest");
  EXPECT_FALSE(launcher->async);
  RunSeconds(0.2f);
  // The load begins after the three seconds and gets a few frames to finish before the scene name
  // is checked.
  RunFrames(3);
  EXPECT_EQ(SceneName(), "TrackB");
}

TEST_F(GarageTest, ALockedLevelStartsNothing) {
  OpenGarage();
  garage->ModeSelection("LapKnockout");
  RunSeconds(3.1f);
  // With fresh preferences the counter is 0, so level 1 is the first locked one.
  garage->LevelBtn(1);
  EXPECT_EQ(launcher->state, game::MenuManager::State::Main);
  EXPECT_FALSE(stored::SceneToLoad.Has());
}

TEST_F(GarageTest, AFreeRaceStoresItsOwnRaceType) {
  // A leftover from an earlier mode, which the free race has to replace with its own type.
  stored::ChosenRaceType.Set("LapKnockout");
  OpenGarage();
  launcher->OpenTrackSelect();
  // Entry 16 is the second free race: SpeedTrap on TrackB with 6 opponents and 2 laps. Its
  // difficulty says Easy, yet Hard is stored, as for the levels.
  garage->FreeRaceBtn(16);
  EXPECT_EQ(stored::ChosenRaceType.Get(), "SpeedTrap");
  EXPECT_EQ(stored::SceneToLoad.Get(), "TrackB");
  EXPECT_EQ(stored::Opponents.Get(), 6);
  EXPECT_EQ(stored::Laps.Get(), 2);
  EXPECT_EQ(stored::ChosenAiDifficulty.Get(), "Hard");
}

// ---- Back keys ----------------------------------------------------------------------

TEST_F(GarageTest, EscapeQuitsFromTheGaragesScreensOnceThePreferencesAreWritten) {
  OpenGarage();
  stored::UserCoins.Set(1234);
  garage->BackToCarModeSelection();
  Tap(engine::KeyCode::Escape);
  EXPECT_TRUE(runtime.quitRequested());
  // Looks into the store itself and not through Prefs, to see that the coins had arrived there by
  // the time of the quit. Checking count first keeps at() from throwing.
  ASSERT_TRUE(store->contents().count("UserCoins"));
  EXPECT_EQ(std::get<int>(store->contents().at("UserCoins")), 1234);
}

TEST_F(GarageTest, EscapeOnTheFreeRaceScreenReturnsToTheModes) {
  OpenGarage();
  garage->BackToCarModeSelection();
  launcher->OpenTrackSelect();
  EXPECT_TRUE(Shown(trackPanel));
  EXPECT_FALSE(Shown(garage->modeSelectionPanel));
  Tap(engine::KeyCode::Escape);
  EXPECT_FALSE(runtime.quitRequested());
  EXPECT_FALSE(Shown(trackPanel));
  EXPECT_TRUE(Shown(garage->modeSelectionPanel));
  // The launcher has to leave its track selection state too, not just swap the panels.
  EXPECT_EQ(launcher->state, game::MenuManager::State::Main);
}

TEST_F(GarageTest, EscapeWhileARaceLoadsDoesNothing) {
  OpenGarage();
  // Starts the race load directly, without going through a level or the track panel.
  garage->TrackSelection("TrackA");
  Tap(engine::KeyCode::Escape);
  EXPECT_FALSE(runtime.quitRequested());
  EXPECT_EQ(launcher->state, game::MenuManager::State::Loading);
}

TEST_F(GarageTest, ThePadsBPressesTheShownScreensBackButtonAndNeverQuits) {
  constexpr int kB = 1;
  OpenGarage();
  garage->BackToCarModeSelection();
  // Shows the level screen with no loading screen over it, so B works at once; after ModeSelection
  // it would be ignored for three seconds.
  garage->NextBtn("LapKnockout");
  TapPad(kB);  // level screen -> modes
  EXPECT_TRUE(Shown(garage->modeSelectionPanel));
  EXPECT_FALSE(Shown(garage->levelSelectionPanel));
  launcher->OpenTrackSelect();
  TapPad(kB);  // free race -> modes
  EXPECT_TRUE(Shown(garage->modeSelectionPanel));
  EXPECT_FALSE(Shown(trackPanel));
  TapPad(kB);  // modes -> showroom
  EXPECT_FALSE(Shown(garage->modeSelectionCanvas));
  TapPad(kB);  // showroom -> the main menu, half a second later
  // The return to the menu waits half a second, so 0.6 s is enough to see the new scene.
  RunSeconds(0.6f);
  EXPECT_EQ(SceneName(), "Menu");
  EXPECT_FALSE(runtime.quitRequested());
}

TEST_F(GarageTest, ThePadsBDoesNothingUnderALoadingScreen) {
  OpenGarage();
  garage->PlayBtn();
  TapPad(1);
  // Waits until the loading has ended, to show that the press was dropped and neither cancelled
  // the loading nor took effect later.
  RunSeconds(3.1f);
  EXPECT_TRUE(Shown(garage->modeSelectionCanvas));
  EXPECT_TRUE(Shown(garage->modeSelectionPanel));
}

// ---- Rewarded video ---------------------------------------------------------------

TEST_F(GarageTest, OfflineTheVideoButtonShowsTheNoticeForOneAndAHalfSeconds) {
  // The override holds for the whole process, so the last line of this test clears it for the
  // tests that follow.
  engine::Platform::SetReachabilityOverride(engine::NetworkReachability::NotReachable);
  engine::LogCapture log;
  OpenGarage();
  garage->RewardedVideo();
  EXPECT_TRUE(Shown(garage->Nointernet));
  EXPECT_EQ(log.Count("Error. Check internet connection!"), 1);
  // 1.4 s and then 0.2 s more bracket the one and a half seconds the notice stays up.
  RunSeconds(1.4f);
  EXPECT_TRUE(Shown(garage->Nointernet));
  RunSeconds(0.2f);
  EXPECT_FALSE(Shown(garage->Nointernet));
  // Offline no video is shown, so no reward may be paid either.
  EXPECT_EQ(stored::UserCoins.Get(), 0);
  engine::Platform::SetReachabilityOverride(std::nullopt);
}

}  // namespace
}  // namespace garagetest

namespace garagetest {
namespace {

// Leaves an overlay up until it is taken down, as the drawn ad screen does.
class WaitingPresenter : public house_ads::AdPresenter {
 public:
  // Keeps the overlay open until the test interrupts it; otherwise the ad could be gone before the
  // keys are pressed.
  bool ClosesOverlaysItself() const override { return false; }
};

TEST_F(GarageTest, WhileAFullScreenAdShowsEscapeAndBAreTheAdsAlone) {
  // Nothing here moves this clock on, so the ad's five seconds do not run out during the test. The
  // worker and the network settings share it.
  auto clock = std::make_shared<house_ads::ManualAdClock>();
  auto worker = std::make_shared<house_ads::CallbackWorker>(clock);
  auto stage = std::make_shared<house_ads::AdStage>(std::make_shared<WaitingPresenter>());
  primary_ads::PrimaryNetworkSettings settings;
  settings.clock = clock;
  settings.stage = stage;
  // Configured before the garage opens, so the garage and the test deal with the same stage.
  primary_ads::PrimaryNetwork::Configure(settings);

  OpenGarage();
  garage->BackToCarModeSelection();
  garage->NextBtn("LapKnockout");
  house_ads::OverlayRequest ad;
  ad.kind = house_ads::OverlayKind::Interstitial;
  ad.durationSeconds = 5.0;
  // Zero would mean that no overlay opened, and the key checks below would prove nothing. The
  // callbacks are empty because only the input matters here.
  ASSERT_NE(stage->OpenOverlay(ad, worker, {[] {}, [] {}, [](house_ads::OverlayEnd) {}}), 0);
  Tap(engine::KeyCode::Escape);
  TapPad(1);
  EXPECT_FALSE(runtime.quitRequested());
  // Without the ad, B would have gone back to the modes and Escape would have quit.
  EXPECT_TRUE(Shown(garage->levelSelectionPanel));

  // The key that closes the ad is gone with it before the garage looks.
  stage->Interrupt();
  engine::Input::scriptedBackend()->TapKey(engine::KeyCode::Escape);
  // A single frame: this Escape comes right after the ad has closed and must still not reach the
  // garage.
  RunFrames(1);
  EXPECT_FALSE(runtime.quitRequested());
  // Lets that key press pass completely, so the next Escape is a new one and quits as usual.
  RunFrames(2);
  Tap(engine::KeyCode::Escape);
  EXPECT_TRUE(runtime.quitRequested());

  // Waits for callbacks still running on the worker before the network is shut down; the ten
  // seconds are only an upper limit.
  ASSERT_TRUE(worker->WaitUntilIdle(std::chrono::seconds(10)));
  primary_ads::PrimaryNetwork::Shutdown();
}

}  // namespace
}  // namespace garagetest
