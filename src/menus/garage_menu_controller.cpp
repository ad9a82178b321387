// The garage's mode and level screens: unlock rules, loading screens, the
// return from a race, the coin wallet, the rewarded video and the pad's back
// button.
#include "src/menus/garage_menu_controller.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/ui/event_system.h"
#include "engine/ui/focus_scope.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "src/core/race_enums.h"
#include "src/menus/car_manager.h"
#include "src/menus/garage_ads.h"
#include "src/menus/menu_manager.h"
#include "src/menus/stored_keys.h"

namespace game {
namespace {

// Takes the player from the garage through mode and level choice to the race launcher, with timed
// loading screens and ads in between. Choices, coins and unlock counters live in stored keys,
// which is how they outlast the scene and how Start can reopen the right screen after a race. The
// lock overlays are the working record of what is open: Start, OpenLevels and UnlockMode hide
// them, Update derives the buttons' interactable state from them, and LevelBtn checks them again
// before it hands a track to the MenuManager.
constexpr float kInterstitialDelay = 1.5f;
constexpr float kNoInternetSeconds = 1.5f;
constexpr float kBackToMenuDelay = 0.5f;
constexpr char kMusicObject[] = "MusicSound";

// Unassigned references are skipped, so a scene may leave out panels it does not use.
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

bool Shown(const engine::Ref<engine::GameObject>& object) { return object && object->activeInHierarchy(); }

engine::AudioSource* Music() {
  engine::GameObject* music = engine::GameObject::Find(kMusicObject);
  return music ? music->GetComponent<engine::AudioSource>() : nullptr;
}

// The level counter of a mode name; modes without levels have none.
std::optional<stored::IntKey> CounterOf(std::string_view modeName) {
  const std::optional<RaceType> type = ParseRaceType(modeName);
  if (!type) return std::nullopt;
  return stored::ModeUnlockCounter(*type);
}

// The last open level of a counter: level 0 is open whatever a damaged
// counter holds.
int OpenUpTo(const stored::IntKey& counter) { return std::max(0, counter.Get()); }

}  // namespace

engine::Ref<GarageMenuController> GarageMenuController::instance;

// Puts a space before each capital except a leading one, then uppercases everything: "LapKnockout"
// becomes "LAP KNOCKOUT". Neighbouring capitals are split too, so "AB" gives "A B".
std::string GarageMenuController::ModeTitle(std::string_view modeName) {
  std::string title;
  for (size_t i = 0; i < modeName.size(); ++i) {
    const char c = modeName[i];
    // The cast matters because isupper and toupper are undefined for negative values, which a
    // plain char can hold.
    if (i > 0 && std::isupper(static_cast<unsigned char>(c))) title.push_back(' ');
    title.push_back(char(std::toupper(static_cast<unsigned char>(c))));
  }
  return title;
}

// ---- Creation and every frame ------------------------------------------------------

void GarageMenuController::Start() {
  if (engine::AudioSource* music = Music()) {
    if (!music->isPlaying()) music->Play();
    music->volume = stored::SoundsVolume.Get();
  }
  instance = this;

  // Lock 0 belongs to the second mode. Either a counter above 3 (3 itself is not enough) or the
  // flag set by a purchase in UnlockMode removes it, so a bought mode stays open whatever the
  // counter says.
  if (modeLockeBtn.size() > 0 && (stored::LapKnockoutUnlocked.Get() > 3 || stored::Mode1Unlocked.IsSet()))
    SetShown(modeLockeBtn[0], false);
  if (modeLockeBtn.size() > 1 && (stored::EliminationUnlocked.Get() > 3 || stored::Mode2Unlocked.IsSet()))
    SetShown(modeLockeBtn[1], false);

  if (musicSlider) {
    musicSlider->onValueChanged.AddListener([this](float) { ValueChangeCheck(); });
    // The listener is already attached, so a notifying set would run ValueChangeCheck and store
    // the volume that was just read.
    musicSlider->SetValueWithoutNotify(stored::SoundsVolume.Get());
  }

  UpdateCoins();
  SetShown(modeSelectionCanvas, false);
  for (const auto& lock : levelLockeBtn) SetShown(lock, true);

  // Back from a race: straight to the mode or level screen.
  if (stored::GoToNextLevel.IsSet()) {
    const std::string mode = stored::ChosenRaceType.Get();
    if (std::optional<stored::IntKey> counter = CounterOf(mode)) {
      // The counter is the last open index, not a count: 2 opens levels 0, 1 and 2.
      const int open = OpenUpTo(*counter);
      for (int i = 0; i <= open && i < int(levelLockeBtn.size()); ++i) SetShown(levelLockeBtn[size_t(i)], false);
    }
    if (levelTitle) levelTitle->text = ModeTitle(mode);
    SetShown(modeSelectionCanvas, true);
    // Read only when GoToNextLevel is set: that flag alone leads to the level screen, both
    // together to the mode screen.
    const bool toModes = stored::GoToModeNow.IsSet();
    SetShown(modeSelectionPanel, toModes);
    SetShown(levelSelectionPanel, !toModes);
  }
  // The hand-over flags are for one garage visit; a stale one must not send
  // a later visit anywhere.
  stored::GoToNextLevel.Delete();
  stored::GoToModeNow.Delete();

  const bool customAds = stored::SpecialPanelCustomAds.IsSet();
  for (const auto& ad : Customads) SetShown(ad, customAds);
}

void GarageMenuController::OnDestroy() {
  // If another controller has already taken over `instance`, destroying this one must not clear
  // it.
  if (instance.get() == this) instance = nullptr;
}

void GarageMenuController::Update() {
  UpdateCoins();
  if (startLoading && loadingBar) loadingBar->fillAmount = std::min(1.0f, loadingBar->fillAmount + kLoadingStep);

  // A button under a lock overlay cannot be reached by keys or pointer.
  for (size_t i = 0; i < levelButtons.size() && i < levelLockeBtn.size(); ++i)
    if (levelButtons[i]) levelButtons[i]->interactable = !(levelLockeBtn[i] && levelLockeBtn[i]->activeSelf());
  // The first mode has no lock, so the lists are offset by one: button 1 pairs with lock 0, button
  // 2 with lock 1.
  for (size_t i = 1; i < modeButtons.size() && i - 1 < modeLockeBtn.size(); ++i)
    if (modeButtons[i]) modeButtons[i]->interactable = !(modeLockeBtn[i - 1] && modeLockeBtn[i - 1]->activeSelf());

  const bool adOnScreen = GarageAds::OverlayOnScreen();
  // The B press that closes an ad may be seen here when the ad is already gone. Counting the
  // previous frame as well keeps that press from also going back a screen.
  const bool adHadB = adOnScreen || adOnScreenLastFrame_;
  // The ad took the keys' focus with it: hand it back to the screen in front.
  if (adOnScreenLastFrame_ && !adOnScreen && !engine::EventSystem::currentSelectedGameObject())
    if (engine::FocusScope* front = engine::FocusScope::FrontMost(); front && front->defaultFocus)
      engine::EventSystem::SetSelectedGameObject(front->defaultFocus->gameObject());
  // Updated only after both uses above, which need last frame's value.
  adOnScreenLastFrame_ = adOnScreen;
  if (engine::Input::GetKeyDown(engine::KeyCode::JoystickButton1) && !adHadB) PressShownBackButton();
}

void GarageMenuController::PressShownBackButton() {
  // Nothing goes back while a loading screen shows.
  if (startLoading || Shown(loadingPanel)) return;
  if (MenuManager* launcher = MenuManager::instace.get(); launcher && launcher->state == MenuManager::State::Loading)
    return;
  // The first visible, usable button takes the press, so the list's order decides when several are
  // showing.
  for (const auto& button : backButtons) {
    if (button && button->gameObject()->activeInHierarchy() && button->IsInteractable()) {
      button->Press();
      return;
    }
  }
}

// ---- Screens ----------------------------------------------------------------------

void GarageMenuController::ShowLoading() {
  SetShown(loadingPanel, true);
  startLoading = true;
  if (loadingBar) loadingBar->fillAmount = 0.0f;
}

void GarageMenuController::EndLoading() {
  GarageAds::HidePrimaryBannerRectangle();
  GarageAds::ShowBannerTop();
  SetShown(loadingPanel, false);
  startLoading = false;
  if (loadingBar) loadingBar->fillAmount = 0.0f;
}

void GarageMenuController::PlayBtn() {
  SetShown(modeSelectionCanvas, true);
  ShowLoading();
  // A second press restarts the wait instead of leaving two routines that would each end the
  // loading screen.
  StopRoutine("StartLoading");
  StartRoutine(StartLoading(), "StartLoading");
}

engine::Routine GarageMenuController::StartLoading() {
  GarageAds::HidePrimaryBannerTop();
  GarageAds::ShowBannerRectangle();
  Invoke("ShowInterstitalad", &GarageMenuController::ShowInterstitalad, kInterstitialDelay);
  co_await engine::WaitForSeconds(kLoadingSeconds);
  EndLoading();
  // The mode screen appears only after the wait, whereas ModeSelection switches its panels at once
  // and then shows the loading screen.
  SetShown(modeSelectionPanel, true);
  if (CarManager* showroom = CarManager::instance.get()) showroom->LastSelectedCar();
}

void GarageMenuController::ModeSelection(std::string ModeName) {
  // The same overlays serve every mode, so all are locked again before NextBtn opens this mode's
  // levels. Otherwise, going from a mode open up to level 4 to one open up to level 0 would leave
  // levels 1 to 4 open.
  for (const auto& lock : levelLockeBtn) SetShown(lock, true);
  // LevelBtn reads this back to find the mode's tracks, and Start uses it on the return from a
  // race.
  stored::ChosenRaceType.Set(ModeName);
  NextBtn(ModeName);
  ShowLoading();
  StopRoutine("OnLevelScreen");
  StartRoutine(OnLevelScreen(), "OnLevelScreen");
}

engine::Routine GarageMenuController::OnLevelScreen() {
  GarageAds::HidePrimaryBannerTop();
  GarageAds::ShowBannerRectangle();
  Invoke("ShowInterstitalad", &GarageMenuController::ShowInterstitalad, kInterstitialDelay);
  co_await engine::WaitForSeconds(kLoadingSeconds);
  EndLoading();
}

void GarageMenuController::NextBtn(std::string ModeName) {
  // The level screen replaces the mode screen.
  SetShown(modeSelectionPanel, false);
  SetShown(levelSelectionPanel, true);
  if (levelTitle) levelTitle->text = ModeTitle(ModeName);
  OpenLevels(ModeName);
}

void GarageMenuController::OpenLevels(std::string_view modeName) {
  const std::optional<RaceType> type = ParseRaceType(modeName);
  // An unparsed name compares unequal to all three types, so the return below also protects the
  // two dereferences that follow.
  const bool hasLevels =
      type == RaceType::LapKnockout || type == RaceType::Checkpoints || type == RaceType::Elimination;
  if (!hasLevels) return;
  const int open = OpenUpTo(*stored::ModeUnlockCounter(*type));
  for (int i = 0; i <= open && i < int(levelLockeBtn.size()); ++i) SetShown(levelLockeBtn[size_t(i)], false);
}

void GarageMenuController::TrackSelection(std::string sceneName) {
  stored::SceneToLoad.Set(sceneName);
  if (MenuManager* launcher = MenuManager::instace.get())
    launcher->Play();
  else
    engine::Log::Error("The garage has no race launcher: add a MenuManager to the scene.");
}

void GarageMenuController::LevelBtn(int level) {
  MenuManager* launcher = MenuManager::instace.get();
  if (!launcher || level < 0 || level >= int(levelLockeBtn.size())) return;
  if (levelLockeBtn[size_t(level)] && levelLockeBtn[size_t(level)]->activeSelf()) return;  // still locked
  const std::string mode = stored::ChosenRaceType.Get();
  const auto slot = std::find(modeNames.begin(), modeNames.end(), mode);
  if (slot == modeNames.end()) {
    engine::Log::Error("The garage has no levels for the race type \"" + mode + "\".");
    return;
  }
  // The launcher's tracks must lie mode by mode in the order of modeNames, each mode taking as
  // many entries as there are level overlays. With 10 overlays, level 3 of the second mode is 1 *
  // 10 + 3 = 13.
  const int entry = int(slot - modeNames.begin()) * int(levelLockeBtn.size()) + level;
  if (entry >= int(launcher->menuTracks.size())) return;
  launcher->TrackSelector(entry);
  TrackSelection(launcher->menuTracks[size_t(entry)].sceneName);
}

void GarageMenuController::FreeRaceBtn(int entry) {
  MenuManager* launcher = MenuManager::instace.get();
  if (!launcher || entry < 0 || entry >= int(launcher->menuTracks.size())) return;
  const MenuTrack& track = launcher->menuTracks[size_t(entry)];
  launcher->TrackSelector(entry);
  // The race type comes from the track itself here, as no mode was picked beforehand; it replaces
  // any earlier choice.
  stored::ChosenRaceType.Set(RaceTypeName(track.raceType));
  TrackSelection(track.sceneName);
}

// `lock` indexes both the overlay and its "not enough coins" panel. `secondMode` selects
// Mode1Unlocked, the flag Start checks for lock 0, so the two arguments must stay paired as in the
// callers below. A wallet equal to the price is enough and ends at 0.
void GarageMenuController::UnlockMode(size_t lock, int price, bool secondMode) {
  const int wallet = stored::UserCoins.Get();
  if (wallet < price) {
    if (lock < Enoughcoinspanel.size()) SetShown(Enoughcoinspanel[lock], true);
    return;
  }
  if (lock < modeLockeBtn.size()) SetShown(modeLockeBtn[lock], false);
  stored::UserCoins.Set(wallet - price);
  (secondMode ? stored::Mode1Unlocked : stored::Mode2Unlocked).Set();
  UpdateCoins();
}

void GarageMenuController::UnlockMode2() { UnlockMode(0, kMode2Price, true); }
void GarageMenuController::UnlockMode3() { UnlockMode(1, kMode3Price, false); }

void GarageMenuController::BackToMainMenu() {
  Invoke("LoadMainMenu", &GarageMenuController::LoadMainMenu, kBackToMenuDelay);
}

void GarageMenuController::LoadMainMenu() { engine::SceneManager::LoadScene("Menu"); }

void GarageMenuController::BackToCarSelection() {
  SetShown(modeSelectionCanvas, false);
  SetShown(modeSelectionPanel, false);
}

void GarageMenuController::BackToCarModeSelection() {
  SetShown(modeSelectionCanvas, true);
  SetShown(modeSelectionPanel, true);
  SetShown(levelSelectionPanel, false);
}

// Runs every frame, so a text is assigned only when the amount shown differs.
void GarageMenuController::UpdateCoins() {
  const std::string coins = std::to_string(stored::UserCoins.Get());
  for (const auto& text : garageTexts)
    if (text && text->text != coins) text->text = coins;
}

void GarageMenuController::ShowInterstitalad() { GarageAds::ShowInterstitial(); }

void GarageMenuController::RewardedVideo() {
  switch (engine::Platform::internetReachability()) {
    case engine::NetworkReachability::NotReachable:
      // The notice hides itself again through Turnofftext after 1.5 s, and no video is requested.
      SetShown(Nointernet, true);
      Invoke("Turnofftext", &GarageMenuController::Turnofftext, kNoInternetSeconds);
      engine::Log::Info("Error. Check internet connection!");
      return;
    case engine::NetworkReachability::ReachableViaCarrierDataNetwork:
    case engine::NetworkReachability::ReachableViaLocalAreaNetwork:
      GarageAds::ShowRewardBasedVideo(0);
      return;
  }
}

void GarageMenuController::Turnofftext() { SetShown(Nointernet, false); }

void GarageMenuController::ValueChangeCheck() {
  if (!musicSlider) return;
  const float volume = musicSlider->value();
  // Stored on every slider change, so the new volume is kept even when no music object is found.
  stored::SoundsVolume.Set(volume);
  if (engine::AudioSource* music = Music()) music->volume = volume;
}

}  // namespace game
