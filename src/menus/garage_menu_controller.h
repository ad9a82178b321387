// GarageMenuController: the garage's mode and level screens. It opens the
// race modes (by the modes' level counters or for coins) and their levels,
// shows the coin wallet, the loading screens between the garage's screens and
// the rewarded-video button, takes the player back from a race to the mode or
// level screen, and hands the chosen race to the race launcher (MenuManager).
//
// The mode panel's first mode is always open; the second opens when
// "LapKnockoutUnlocked" passes 3 or for kMode2Price coins, the third when
// "EliminationUnlocked" passes 3 or for kMode3Price coins. A mode's counter c
// opens its levels 0 to c.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Slider;
class Text;
}  // namespace engine

namespace game {

class GarageMenuController : public engine::Behaviour {
 public:
  static constexpr int kMode2Price = 2500;
  static constexpr int kMode3Price = 5000;
  // Seconds the loading screen shows between the garage's screens.
  static constexpr float kLoadingSeconds = 3.0f;
  // The loading bar grows by this much a frame while startLoading is set.
  static constexpr float kLoadingStep = 0.009f;

  // The garage of the scene, set when it starts.
  static engine::Ref<GarageMenuController> instance;

  // Lock overlay of each level button, index = level from 0.
  std::vector<engine::Ref<engine::GameObject>> levelLockeBtn;
  // Lock overlays of the second [0] and third [1] mode.
  std::vector<engine::Ref<engine::GameObject>> modeLockeBtn;
  // Holds the mode and level panels (hidden while the showroom shows).
  engine::Ref<engine::GameObject> modeSelectionCanvas;
  // Not used by the garage's operations.
  engine::Ref<engine::GameObject> lessCoins;
  engine::Ref<engine::GameObject> modeSelectionPanel, levelSelectionPanel, loadingPanel;
  // Not used by the garage's operations.
  engine::Ref<engine::Button> start, startLevel;
  // Every one shows the coin wallet.
  std::vector<engine::Ref<engine::Text>> garageTexts;
  // Not-enough-coins notices of the second [0] and third [1] mode.
  std::vector<engine::Ref<engine::GameObject>> Enoughcoinspanel;
  // The device-is-offline notice.
  engine::Ref<engine::GameObject> Nointernet;
  // The loading bar fills while set.
  bool startLoading = false;
  engine::Ref<engine::Image> loadingBar;
  // Cross-promotion buttons, shown when "specialpanel_CustomAds" is "yes".
  std::vector<engine::Ref<engine::GameObject>> Customads;
  // Music volume 0..1.
  engine::Ref<engine::Slider> musicSlider;

  // Scene data beyond the panels (each may be left empty):
  // the mode of each mode button, in panel order, whose levels are the
  // launcher's first entries, levelLockeBtn.size() per mode;
  std::vector<std::string> modeNames;
  // the mode buttons and level buttons, unclickable while their lock shows;
  std::vector<engine::Ref<engine::Button>> modeButtons, levelButtons;
  // the level panel's title (the chosen mode's name);
  engine::Ref<engine::Text> levelTitle;
  // the back buttons the pad's B presses, front-most screen first: the first
  // one shown and clickable is pressed.
  std::vector<engine::Ref<engine::Button>> backButtons;

  // Button handlers.
  void PlayBtn();
  void ModeSelection(std::string ModeName);
  void NextBtn(std::string ModeName);
  void TrackSelection(std::string sceneName);
  void UnlockMode2();
  void UnlockMode3();
  void BackToMainMenu();
  void LoadMainMenu();
  void BackToCarSelection();
  void BackToCarModeSelection();
  void UpdateCoins();
  void ShowInterstitalad();
  void RewardedVideo();
  void Turnofftext();
  void ValueChangeCheck();
  // A level button: starts level `level` of the chosen mode when it is open.
  void LevelBtn(int level);
  // A free-race entry: races the launcher's entry `entry` with its own race type.
  void FreeRaceBtn(int entry);

  // "LapKnockout" -> "LAP KNOCKOUT": a race type's name as the screens show it.
  static std::string ModeTitle(std::string_view modeName);

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Routine StartLoading();
  engine::Routine OnLevelScreen();
  void ShowLoading();
  void EndLoading();
  void OpenLevels(std::string_view modeName);
  void UnlockMode(size_t lock, int price, bool secondMode);
  void PressShownBackButton();
  // A full-screen ad takes the pad's B for its close button (see MenuManager).
  bool adOnScreenLastFrame_ = false;
};

}  // namespace game
