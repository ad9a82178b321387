// The main menu: what it does when it starts (music, wallet, slider, ads,
// cross-promotion), every panel switch with its banner calls, the store and
// web links, the rewarded video, quitting, and the loading sequence into the
// garage.
#include "src/menus/main_menu_manager.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/ui/graphic.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "settings/build_settings.h"
#include "src/menus/stored_keys.h"
#include "tests/src/menus/menu_screens_fixture.h"

namespace game {
namespace {

using engine::GameObject;
namespace stored = game::stored;

// Build makes a menu with its widgets attached, and the frame run after it lets the menu start up.
// Tests store their preferences before that frame, then call the menu's button handlers directly
// and read back panels, stored values, log lines and the record of ad calls. Start-up makes ad
// calls of its own, so tests that look at a button's calls clear the record first.
class MainMenuManagerTest : public menutest::MenuScreensTest {
 protected:
  // The menu with its seven panels (4 left empty, as the manager allows),
  // two coin texts, the slider, the bar and two cross-promotion buttons.
  MainMenuManager* Build() {
    auto* menu = GameObject::Create("MainMenu")->AddComponent<MainMenuManager>();
    for (int i = 0; i < 7; ++i) {
      // The empty slot goes into both lists, so an index means the same panel in the test as in
      // the menu.
      panels.push_back(i == 4 ? nullptr : Panel("Panel" + std::to_string(i)));
      menu->panel.push_back(panels.back());
    }
    panels[0]->SetActive(true);
    for (int i = 0; i < 2; ++i)
      menu->coinText.push_back(
          engine::UiFactory::CreateText(Canvas(), "Coins" + std::to_string(i), "-"));
    menu->musicSlider = slider = engine::UiFactory::CreateSlider(Canvas(), "Music");
    // The bar sits inside panel 3, the one that Play shows, so it appears together with the
    // loading screen.
    bar = engine::UiFactory::CreateImage(panels[3]->transform(), "Bar", {400, 30});
    bar->type = engine::Image::Type::Filled;
    bar->fillAmount = 0.0f;
    menu->loadingBar = bar;
    for (int i = 0; i < 2; ++i) {
      GameObject* button =
          engine::UiFactory::CreateButton(Canvas(), "Promo" + std::to_string(i), "Game")
              ->gameObject();
      menu->Customads.push_back(button);
    }
    return menu;
  }
  // Indices of the panels shown.
  std::vector<int> Shown() const {
    // The indices come out in ascending order and empty slots are skipped, so the result can be
    // compared directly with a written list such as {0, 6}.
    std::vector<int> shown;
    for (size_t i = 0; i < panels.size(); ++i)
      if (panels[i] && panels[i]->activeSelf()) shown.push_back(int(i));
    return shown;
  }

  // Build appends here and never empties the list. A test that builds a second menu has to clear
  // it first, or panels[0] and panels[3] would still be those of the previous menu.
  std::vector<GameObject*> panels;
  engine::Slider* slider = nullptr;
  engine::Image* bar = nullptr;
};

TEST_F(MainMenuManagerTest,
       OnStartItPlaysTheMusicAtTheStoredVolumeShowsTheWalletAndPutsUpTheTopBanner) {
  // The wallet and volume have to be in the store before the menu starts, since it reads them
  // then.
  stored::SoundsVolume.Set(0.4f);
  stored::UserCoins.Set(12345);
  engine::AudioSource* music = Music(1.0f);
  // The source is stopped and its volume differs from the stored 0.4, so both playing and the new
  // volume can only come from the menu's start.
  music->Stop();
  MainMenuManager* menu = Build();
  RunFrames(1);
  EXPECT_EQ(MainMenuManager::Instance.get(), menu);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FLOAT_EQ(music->volume, 0.4f);
  EXPECT_FLOAT_EQ(slider->value(), 0.4f);
  for (const auto& text : menu->coinText) EXPECT_EQ(text->text, "12345");
  // The list is compared in order, so the same three calls in another sequence would fail.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"ShowBannerTop", "HideAdaptiveBannerTop",
                                               "HidePrimaryBannerRectangle"}));
}

TEST_F(MainMenuManagerTest, AStoredVolumeOutOfRangeIsReportedAndTheNearestVolumePlays) {
  struct Case {
    float stored, plays;
    bool reported;
  };
  const Case cases[] = {
      {0.3f, 0.3f, false}, {7.0f, 1.0f, true}, {-2.0f, 0.0f, true}, {std::nanf(""), 0.0f, true}};
  // NaN has a case of its own because every ordered comparison with it is false, so a plain clamp
  // between 0 and 1 can let it through. It has to end up as silence and be reported.
  for (const Case& c : cases) {
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
    stored::SoundsVolume.Set(c.stored);
    engine::AudioSource* music = Music(0.9f);
    // Cleared after the setup and before the menu exists, so a line naming the key can only come
    // from the menu.
    log.Clear();
    MainMenuManager* menu = Build();
    RunFrames(1);
    EXPECT_FLOAT_EQ(music->volume, c.plays) << c.stored;
    EXPECT_FLOAT_EQ(slider->value(), c.plays) << c.stored;
    EXPECT_EQ(log.Contains("SoundsVolume"), c.reported) << c.stored;
    // Both objects go before the next case, so that its menu does not meet the previous menu or a
    // second music source.
    engine::Destroy(menu->gameObject());
    engine::Destroy(music->gameObject());
    RunFrames(1);
    panels.clear();
  }
}

TEST_F(MainMenuManagerTest, MusicAlreadyPlayingFromTheScreenBeforePlaysOnWithoutStartingOver) {
  stored::SoundsVolume.Set(0.6f);
  engine::AudioSource* music = Music(0.6f);
  RunFrames(30);
  // A restart would also leave the music playing, so isPlaying cannot tell the two apart. The
  // serial changes with a new start, and an equal value means the same playback went on.
  const auto serial = music->playSerial();
  Build();
  RunFrames(1);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(music->playSerial(), serial);
}

TEST_F(MainMenuManagerTest, CrossPromotionButtonsShowOnlyForTheStoredYes) {
  struct Case {
    std::function<void()> store;
    bool shown;
  };
  // Only the value written by Set() counts. An empty store, the text "Yes" under the same key and
  // the number 1 all leave the buttons hidden.
  const Case cases[] = {
      {[] {}, false},
      {[] { stored::SpecialPanelCustomAds.Set(); }, true},
      {[] { engine::Prefs::SetString(stored::SpecialPanelCustomAds.name(), "Yes"); }, false},
      {[] { engine::Prefs::SetInt(stored::SpecialPanelCustomAds.name(), 1); }, false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    // A new store for each case keeps the value from the second case from showing the buttons in
    // the later ones.
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
    cases[i].store();
    MainMenuManager* menu = Build();
    RunFrames(1);
    for (const auto& button : menu->Customads)
      EXPECT_EQ(button->activeSelf(), cases[i].shown) << "case " << i;
    engine::Destroy(menu->gameObject());
    RunFrames(1);
    panels.clear();
  }
}

TEST_F(MainMenuManagerTest, EachPanelSwitchShowsItsPanelsAndMakesItsBannerCalls) {
  // An entry pairs a handler with everything it should leave behind: all the panels on show and
  // the full list of ad calls in order. An empty list therefore asserts that no ad call is made.
  struct Case {
    const char* handler;
    void (MainMenuManager::*call)();
    std::vector<int> shown;
    std::vector<std::string> ads;
  };
  // Opening the privacy or quit panel swaps the top banner for the rectangle, and going back swaps
  // them again. Both directions list the calls in the order they must come.
  const std::vector<std::string> rectangleUp = {"ShowBannerRectangle", "HidePrimaryBannerTop"};
  const std::vector<std::string> topUp = {"HidePrimaryBannerRectangle", "ShowBannerTop"};
  const Case cases[] = {
      {"SettingBtn", &MainMenuManager::SettingBtn, {1}, {}},
      {"BackFromSetting", &MainMenuManager::BackFromSetting, {0}, {}},
      {"PrivacyPlocyBtn", &MainMenuManager::PrivacyPlocyBtn, {2}, rectangleUp},
      {"PrivacyPlocyBtnBack", &MainMenuManager::PrivacyPlocyBtnBack, {0}, topUp},
      {"PowerOffBtn", &MainMenuManager::PowerOffBtn, {5}, rectangleUp},
      {"BackToMainMenu", &MainMenuManager::BackToMainMenu, {0}, topUp},
      {"MoreGamesBtn1", &MainMenuManager::MoreGamesBtn1, {0, 6}, {}},
      {"TurnOffAll", &MainMenuManager::TurnOffAll, {}, {}},
      {"HIdeAds", &MainMenuManager::HIdeAds, {0}, {"HidePrimaryBannerRectangle"}},
      {"ShowBannerTop", &MainMenuManager::ShowBannerTop, {0}, {"ShowBannerTop"}},
      {"HideBannerTop", &MainMenuManager::HideBannerTop, {0}, {"HidePrimaryBannerTop"}},
      {"ShowInterstitalAd", &MainMenuManager::ShowInterstitalAd, {0}, {"ShowInterstitial"}},
      {"StoreBtn", &MainMenuManager::StoreBtn, {0}, {}},
      {"GarageBtn", &MainMenuManager::GarageBtn, {0}, {}},
  };
  MainMenuManager* menu = Build();
  RunFrames(1);
  for (const Case& c : cases) {
    // Each case starts from the main panel alone.
    for (GameObject* p : panels)
      if (p) p->SetActive(false);
    // Starting from panel 0 alone separates handlers that replace it, such as SettingBtn with {1},
    // from MoreGamesBtn1, which opens panel 6 on top and leaves {0, 6}.
    panels[0]->SetActive(true);
    ads.clear();
    (menu->*c.call)();
    // No frame runs between the call and this check, so the handlers have to do their switching at
    // once.
    EXPECT_EQ(Shown(), c.shown) << c.handler;
    EXPECT_EQ(Calls(), c.ads) << c.handler;
  }
}

TEST_F(MainMenuManagerTest,
       LinksOpenTheBuildsAddressesAndCrossPromotionOutsideZeroToThreeDoesNothing) {
  const WebAddresses& web = BuildSettings::Get().web;
  // Entries 0 and 3 are read while the table below is built, so a list of another size has to end
  // the test first.
  ASSERT_EQ(web.crossPromotion.size(), 4u);
  struct Case {
    const char* what;
    // A callable is used in place of a member pointer because CustomeAds takes an index, which
    // each entry supplies itself.
    std::function<void(MainMenuManager&)> press;
    std::string opens;  // empty: nothing opens
  };
  // The indices tried are the first and last valid ones, 0 and 3, and their neighbours outside, -1
  // and 4, which must open nothing.
  const Case cases[] = {
      {"ReadPrivacyPolicy", [](MainMenuManager& m) { m.ReadPrivacyPolicy(); }, web.privacyPolicy},
      {"MoreGamesBtn", [](MainMenuManager& m) { m.MoreGamesBtn(); }, web.publisherPage},
      {"RateUsBtn", [](MainMenuManager& m) { m.RateUsBtn(); }, web.ratingPage},
      {"CustomeAds(0)", [](MainMenuManager& m) { m.CustomeAds(0); }, web.crossPromotion[0]},
      {"CustomeAds(3)", [](MainMenuManager& m) { m.CustomeAds(3); }, web.crossPromotion[3]},
      {"CustomeAds(4)", [](MainMenuManager& m) { m.CustomeAds(4); }, ""},
      {"CustomeAds(-1)", [](MainMenuManager& m) { m.CustomeAds(-1); }, ""},
  };
  MainMenuManager* menu = Build();
  RunFrames(1);
  for (const Case& c : cases) {
    log.Clear();
    ads.clear();
    c.press(*menu);
    // An opened address is recognised by its log line, so the log is cleared before each press.
    // The count below also catches an address opened twice.
    const bool opened = log.Contains("Opening ");
    EXPECT_EQ(opened, !c.opens.empty()) << c.what;
    if (!c.opens.empty()) EXPECT_EQ(log.Count("Opening " + c.opens), 1) << c.what;
    EXPECT_EQ(Shown(), std::vector<int>{0}) << c.what;
    EXPECT_TRUE(ads.empty()) << c.what;
  }
}

TEST_F(MainMenuManagerTest, TheVideoButtonAsksForA200CoinVideoAndExitQuits) {
  MainMenuManager* menu = Build();
  RunFrames(1);
  ads.clear();
  menu->Rewardedvideoadd();
  // The check for a video has to come before the request to show it.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"CheckRewardedVideo", "ShowRewardBasedVideo 0"}));
  // Looking at the flag before pressing Exit shows that the video button did not set it. Quitting
  // is only recorded as a request, so the test can go on and read it.
  EXPECT_FALSE(runtime.quitRequested());
  menu->ExitBtn();
  EXPECT_TRUE(runtime.quitRequested());
}

TEST_F(MainMenuManagerTest, TheSliderStoresTheVolumeAndTurnsTheMusicUpOrDown) {
  engine::AudioSource* music = Music(0.5f);
  stored::SoundsVolume.Set(0.5f);
  Build();
  // The menu has to start before the slider is moved, as its handling of the slider is what is
  // being tested. After that a change reaches both the store and the music without another frame.
  RunFrames(1);
  slider->SetValue(0.25f);
  EXPECT_FLOAT_EQ(stored::SoundsVolume.Get(), 0.25f);
  EXPECT_FLOAT_EQ(music->volume, 0.25f);
}

TEST_F(MainMenuManagerTest, PlayShowsTheLoadingScreenAndLoadsTheGarageAfterItsAdsAndThreeSeconds) {
  MainMenuManager* menu = Build();
  RunFrames(1);
  ads.clear();
  // Time is taken right before the press, so that the waits can be measured from it.
  const float pressedAt = engine::Time::time();
  menu->PlayBtn();
  menu->PlayBtn();  // a second press starts no second sequence
  EXPECT_EQ(Shown(), (std::vector<int>{0, 3}));
  EXPECT_TRUE(menu->startLoading);
  RunSeconds(2.9f);
  EXPECT_GT(bar->fillAmount, 0.9f) << "the bar fills while loading";
  // At 2.9 seconds the garage must not have loaded yet, which together with the loop below pins
  // the change of scene to about three seconds.
  EXPECT_NE(SceneName(), MainMenuManager::kGarageScene);
  for (int i = 0; i < 10 && SceneName() != MainMenuManager::kGarageScene; ++i) RunFrames(1);
  EXPECT_EQ(SceneName(), MainMenuManager::kGarageScene);

  // A second sequence started by the second press would add its own calls here. The comparison
  // must also stop the test on a mismatch, because entries up to index 3 are read next.
  ASSERT_EQ(Calls(), (std::vector<std::string>{"HidePrimaryBannerTop", "ShowBannerRectangle",
                                               "ShowInterstitial", "HidePrimaryBannerRectangle"}));
  // The banner swap belongs to the press itself, the interstitial comes halfway at 1.5 seconds,
  // and the rectangle is hidden at 3, when the garage loads.
  EXPECT_NEAR(ads[0].at - pressedAt, 0.0f, 0.021f);
  EXPECT_NEAR(ads[2].at - pressedAt, 1.5f, 0.021f);
  EXPECT_NEAR(ads[3].at - pressedAt, 3.0f, 0.021f);
}

}  // namespace
}  // namespace game
