// MainMenuManager: the main menu ("Menu"). It shows the coin wallet, plays the
// menu music at the player's volume, switches its panels (main, settings,
// privacy policy, loading, exit confirmation, more games), opens the store
// and web pages of the build's settings, offers a rewarded video for coins
// and loads the garage ("CarMenu") after a 3 s loading screen.
//
// Every handler is bound to a widget of the scene. Handlers never let an
// error escape: one raised while a handler runs is dropped, and the screen
// stays as it was.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class GameObject;
class Image;
class Slider;
class Text;
}  // namespace engine

namespace game {

class MainMenuManager final : public engine::Behaviour {
 public:
  // Panel indices (4 is free for the scene's own use).
  static constexpr int kMainPanel = 0;
  static constexpr int kSettingsPanel = 1;
  static constexpr int kPrivacyPanel = 2;
  static constexpr int kLoadingPanel = 3;
  static constexpr int kExitPanel = 5;
  static constexpr int kMoreGamesPanel = 6;
  // Seconds of the loading screen before the garage loads, and until its
  // interstitial.
  static constexpr float kLoadingSeconds = 3.0f;
  static constexpr float kInterstitialDelay = 1.5f;
  static constexpr float kFillPerFrame = 0.009f;
  // The garage scene Play leads to.
  static constexpr char kGarageScene[] = "CarMenu";
  // Cross-promoted games (CustomeAds 0..3).
  static constexpr int kCrossPromotionCount = 4;

  MainMenuManager() = default;
  MainMenuManager(const MainMenuManager&) = default;

  // The main menu of the scene, published when it starts.
  static engine::Ref<MainMenuManager> Instance;

  // [0] main, [1] settings, [2] privacy policy, [3] loading, [5] exit
  // confirmation, [6] more games.
  std::vector<engine::Ref<engine::GameObject>> panel;
  engine::Ref<engine::Image> loadingBar;
  // A label of the settings panel; nothing writes it.
  engine::Ref<engine::Text> settingText;
  // Both show the coin wallet.
  std::vector<engine::Ref<engine::Text>> coinText;
  // The loading bar fills while set.
  bool startLoading = false;
  // Cross-promotion buttons: shown when "specialpanel_CustomAds" is "yes".
  std::vector<engine::Ref<engine::GameObject>> Customads;
  // Music volume 0..1.
  engine::Ref<engine::Slider> musicSlider;

  // ---- Button and slider handlers ---------------------------------------------
  // Shows the loading screen and starts the loading sequence (once).
  void PlayBtn();
  void SettingBtn();
  void BackFromSetting();
  void PrivacyPlocyBtn();
  void PrivacyPlocyBtnBack();
  // The exit confirmation.
  void PowerOffBtn();
  void BackToMainMenu();
  // Quits the game.
  void ExitBtn();
  void ReadPrivacyPolicy();
  // The publisher's page in the store.
  void MoreGamesBtn();
  // Shows the more-games panel.
  void MoreGamesBtn1();
  void RateUsBtn();
  // The store page of cross-promoted game `i` (0..3); any other i does nothing.
  void CustomeAds(int i);
  // A rewarded video paying 200 coins, when one may be offered.
  void Rewardedvideoadd();
  void HIdeAds();
  void ShowBannerTop();
  void ShowInterstitalAd();
  void HideBannerTop();
  void StoreBtn() {}
  void GarageBtn() {}
  // Hides every panel.
  void TurnOffAll();
  // Stores the slider's value as "SoundsVolume" and gives it to the music.
  void ValueChangeCheck();

  // The main-menu loading sequence: banners, an interstitial 1.5 s in, and
  // the garage 3 s later. Without a garage in the build it says so in the
  // log and goes back to the main panel.
  engine::Routine StartLoading();

  // Writes `coins` into both coin texts.
  void ShowCoins(int coins);

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Show(int index);
  void ShowOnly(int index);
};

}  // namespace game
