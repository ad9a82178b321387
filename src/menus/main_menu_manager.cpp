// The main menu's panels, links, ads and the way into the garage.
#include "src/menus/main_menu_manager.h"

#include <algorithm>
#include <exception>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/platform/platform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "settings/build_settings.h"
#include "src/ads/ad_screen_hooks.h"
#include "src/menus/menu_ads.h"
#include "src/menus/game_settings.h"
#include "src/menus/menu_music.h"
#include "src/menus/stored_keys.h"

namespace game {
namespace {

// Runs a handler; an error raised inside is dropped (the screen stays usable).
template <class F>
void Guarded(F&& handler) {
  // The second catch also stops throws not derived from std::exception. Whatever the handler did
  // before the throw is not undone.
  try {
    handler();
  } catch (const std::exception&) {
  } catch (...) {
  }
}

void Open(const std::string& url) { engine::Platform::OpenURL(url); }

}  // namespace

engine::Ref<MainMenuManager> MainMenuManager::Instance;

void MainMenuManager::Start() {
  Instance = this;
  // Without a music source the rest of the menu still sets itself up.
  if (engine::AudioSource* music = MenuMusic::FindSource()) {
    music->volume = GameSettings::SoundsVolume();
    // The tune runs on from the screen before; it starts only when silent.
    if (!music->isPlaying()) music->Play();
  }
  ShowCoins(stored::UserCoins.Get());
  // The callback lets other code refresh the coin texts. It holds a plain this pointer, so
  // OnDestroy has to unregister it.
  AdScreenHooks::RegisterMenuCoinTexts(this, [this](int coins) { ShowCoins(coins); });
  if (musicSlider) {
    musicSlider->onValueChanged.AddListener([this](float) { ValueChangeCheck(); });
    musicSlider->SetValue(GameSettings::SoundsVolume());
  }
  MenuAds::ShowBannerTop();
  MenuAds::HideAdaptiveBannerTop();
  MenuAds::HidePrimaryBannerRectangle();
  const bool crossPromotion = stored::SpecialPanelCustomAds.IsSet();
  for (const auto& button : Customads)
    if (button) button->SetActive(crossPromotion);
}

void MainMenuManager::Update() {
  // At 0.009 a frame an empty bar is full after 112 frames, about 1.9 s at 60 frames a second; min
  // then holds it at 1 for the rest of the wait.
  if (startLoading && loadingBar)
    loadingBar->fillAmount = std::min(1.0f, loadingBar->fillAmount + kFillPerFrame);
}

void MainMenuManager::OnDestroy() { AdScreenHooks::Unregister(this); }

void MainMenuManager::ShowCoins(int coins) {
  for (const auto& text : coinText)
    if (text) text->text = std::to_string(coins);
}

void MainMenuManager::Show(int index) {
  // An index outside the list or an empty slot is ignored, so a scene may leave panels out.
  if (index < 0 || index >= int(panel.size()) || !panel[size_t(index)]) return;
  panel[size_t(index)]->SetActive(true);
}

void MainMenuManager::ShowOnly(int index) {
  // Hiding has to come first: in the reverse order the chosen panel would be hidden along with the
  // others.
  TurnOffAll();
  Show(index);
}

void MainMenuManager::TurnOffAll() {
  for (const auto& p : panel)
    if (p) p->SetActive(false);
}

void MainMenuManager::PlayBtn() {
  Guarded([this] {
    if (startLoading) return;  // one trip to the garage at a time
    // Show, not ShowOnly: the panels already open stay active during the loading screen.
    Show(kLoadingPanel);
    // Set before the routine starts; it both blocks a second press and lets Update fill the bar.
    startLoading = true;
    StartRoutine(StartLoading(), "StartLoading");
  });
}

engine::Routine MainMenuManager::StartLoading() {
  MenuAds::HidePrimaryBannerTop();
  MenuAds::ShowBannerRectangle();
  // Scheduled apart from the wait below, so the interstitial is requested halfway through the 3 s
  // without lengthening them.
  Invoke("ShowInterstitalAd", &MainMenuManager::ShowInterstitalAd, kInterstitialDelay);
  co_await engine::WaitForSeconds(kLoadingSeconds);
  MenuAds::HidePrimaryBannerRectangle();
  // Checked before loading so that a build without the garage returns the player to the main
  // panel.
  if (!engine::SceneManager::IsRegistered(kGarageScene)) {
    engine::Log::Error(std::string("The garage (\"") + kGarageScene +
                       "\") is not part of this build");
    // Clearing the flag stops the bar and lets Play work again; the bar is emptied so that the
    // next try fills from the start.
    startLoading = false;
    if (loadingBar) loadingBar->fillAmount = 0.0f;
    ShowOnly(kMainPanel);
    MenuAds::ShowBannerTop();
    co_return;
  }
  // startLoading stays set here, so further presses of Play do nothing while the scene loads.
  engine::SceneManager::LoadSceneAsync(kGarageScene);
}

void MainMenuManager::SettingBtn() {
  Guarded([this] { ShowOnly(kSettingsPanel); });
}

void MainMenuManager::BackFromSetting() {
  Guarded([this] { ShowOnly(kMainPanel); });
}

// Swaps the top banner for the rectangle one; PrivacyPlocyBtnBack swaps them back, so the two must
// stay in step. The settings panel leaves the banners alone.
void MainMenuManager::PrivacyPlocyBtn() {
  Guarded([this] {
    ShowOnly(kPrivacyPanel);
    MenuAds::ShowBannerRectangle();
    MenuAds::HidePrimaryBannerTop();
  });
}

void MainMenuManager::PrivacyPlocyBtnBack() {
  Guarded([this] {
    ShowOnly(kMainPanel);
    MenuAds::HidePrimaryBannerRectangle();
    MenuAds::ShowBannerTop();
  });
}

// Makes the same banner swap as the privacy panel, undone by BackToMainMenu.
void MainMenuManager::PowerOffBtn() {
  Guarded([this] {
    ShowOnly(kExitPanel);
    MenuAds::ShowBannerRectangle();
    MenuAds::HidePrimaryBannerTop();
  });
}

void MainMenuManager::BackToMainMenu() {
  Guarded([this] {
    ShowOnly(kMainPanel);
    MenuAds::HidePrimaryBannerRectangle();
    MenuAds::ShowBannerTop();
  });
}

void MainMenuManager::ExitBtn() {
  Guarded([] { engine::Application::Quit(); });
}

void MainMenuManager::ReadPrivacyPolicy() {
  Guarded([] { Open(BuildSettings::Get().web.privacyPolicy); });
}

void MainMenuManager::MoreGamesBtn() {
  Guarded([] { Open(BuildSettings::Get().web.publisherPage); });
}

void MainMenuManager::MoreGamesBtn1() {
  // Opens over the current panel, which stays active, unlike the settings, privacy and exit
  // screens.
  Guarded([this] { Show(kMoreGamesPanel); });
}

void MainMenuManager::RateUsBtn() {
  Guarded([] { Open(BuildSettings::Get().web.ratingPage); });
}

void MainMenuManager::CustomeAds(int i) {
  Guarded([i] {
    if (i < 0 || i >= kCrossPromotionCount) return;
    const auto& pages = BuildSettings::Get().web.crossPromotion;
    // The configured list may be shorter than the four buttons: with two pages, i = 3 passes the
    // first check but opens nothing.
    if (size_t(i) < pages.size()) Open(pages[size_t(i)]);
  });
}

void MainMenuManager::Rewardedvideoadd() {
  // Does nothing when the check finds no video to offer.
  if (MenuAds::CheckRewardedVideo()) MenuAds::ShowRewardBasedVideo(0);
}

void MainMenuManager::HIdeAds() { MenuAds::HidePrimaryBannerRectangle(); }
void MainMenuManager::ShowBannerTop() { MenuAds::ShowBannerTop(); }
void MainMenuManager::ShowInterstitalAd() { MenuAds::ShowInterstitial(); }
void MainMenuManager::HideBannerTop() { MenuAds::HidePrimaryBannerTop(); }

void MainMenuManager::ValueChangeCheck() {
  if (!musicSlider) return;
  const float volume = musicSlider->value();
  // Stored before the music is looked up, so the chosen volume is kept even when no source is
  // found.
  stored::SoundsVolume.Set(volume);
  if (engine::AudioSource* music = MenuMusic::FindSource()) music->volume = volume;
}

}  // namespace game
