// The race launcher: the stored race settings, the delayed asynchronous load
// of the race scene with its progress on the loading screen, and the back key.
#include "src/menus/menu_manager.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "src/core/scene_objects.h"
#include "src/menus/garage_ads.h"
#include "src/menus/garage_menu_controller.h"
#include "src/menus/player_data.h"
#include "src/menus/stored_keys.h"

namespace game {
namespace {

// Share of the loading bar the wait before the load fills.
constexpr float kWaitShare = 0.6f;

}  // namespace

engine::Ref<MenuManager> MenuManager::instace;

void MenuManager::Awake() {
  instace = this;
  PlayerData::LoadCurrency();
}

void MenuManager::Start() {
  GarageAds::HidePrimaryBannerRectangle();
  GarageAds::HideAdaptiveBannerTop();
  GarageAds::ShowBannerTop();
  RefreshWidgets();
}

void MenuManager::OnDestroy() {
  if (instace.get() == this) instace = nullptr;
}

void MenuManager::Update() {
  if (state == State::Loading) {
    waited_ += engine::Time::deltaTime();
    if (loadingBar) loadingBar->fillAmount = LoadingFill(waited_, async ? async->progress : 0.0f, async != nullptr);
  }
  // Escape closes a full-screen ad; it must not also leave the screen under it.
  const bool adOnScreen = GarageAds::OverlayOnScreen();
  const bool adHadEscape = adOnScreen || adOnScreenLastFrame_;
  adOnScreenLastFrame_ = adOnScreen;
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape) && !adHadEscape) GoBack();
}

float MenuManager::LoadingFill(float waitedSeconds, float loadProgress, bool loadStarted) {
  if (!loadStarted) return kWaitShare * std::clamp(waitedSeconds / kLoadDelaySeconds, 0.0f, 1.0f);
  return kWaitShare + (1.0f - kWaitShare) * std::clamp(loadProgress, 0.0f, 1.0f);
}

void MenuManager::TrackSelector(int i) { trackIndex = i; }

void MenuManager::Play() {
  if (state == State::Loading) return;  // one launch at a time
  state = State::Loading;
  waited_ = 0.0f;
  RefreshWidgets();
  stored::PlayerVehicle.Set(stored::CurrentCarName.Get());
  stored::ChosenRaceType.Set(stored::ChosenRaceType.Get());
  // Every race started from the garage is raced against hard opponents,
  // whatever the entry says.
  stored::ChosenAiDifficulty.Set(AiDifficultyText(AiDifficulty::Hard));
  if (trackIndex >= 0 && trackIndex < int(menuTracks.size())) {
    const MenuTrack& track = menuTracks[size_t(trackIndex)];
    stored::Opponents.Set(track.aiCount);
    stored::Laps.Set(track.laps);
    if (loadingText)
      loadingText->text = GarageMenuController::ModeTitle(stored::ChosenRaceType.Get()) + "  ·  " + track.name;
  } else {
    engine::Log::Error("The chosen track entry " + std::to_string(trackIndex) + " is not in the garage's list.");
  }
  StartRoutine(LoadScene(), "LoadScene");
  GarageAds::HidePrimaryBannerTop();
}

engine::Routine MenuManager::LoadScene() {
  co_await engine::WaitForSeconds(kLoadDelaySeconds);
  const std::string scene = stored::SceneToLoad.Get();
  engine::Log::Info("Loading the race scene " + scene);
  async = engine::SceneManager::LoadSceneAsync(scene);
}

void MenuManager::OpenTrackSelect() {
  if (state == State::Loading) return;
  state = State::TrackSelect;
  RefreshWidgets();
}

void MenuManager::OpenRecords() {
  if (state == State::Loading) return;
  state = State::Records;
  RefreshWidgets();
}

void MenuManager::GoBack() {
  switch (state) {
    case State::Loading:
      return;
    case State::Main:
      // Nothing the player earned may be lost on the way out.
      engine::Prefs::Save();
      engine::Application::Quit();
      return;
    default:
      state = State::Main;
      RefreshWidgets();
      return;
  }
}

void MenuManager::RefreshWidgets() {
  if (state == State::TrackSelect || state == State::Records) {
    SetActive(mainPanel, false);
    SetActive(state == State::Records ? recordsPanel : trackSelectPanel, true);
  } else if (state == State::Main) {
    for (const auto* panel : {&trackSelectPanel, &recordsPanel})
      if (*panel && (*panel)->activeSelf()) {
        SetActive(*panel, false);
        SetActive(mainPanel, true);
      }
  }
  if (state == State::Loading) {
    SetActive(loadingScreen, true);
    if (loadingBar) loadingBar->fillAmount = 0.0f;
  }
}

}  // namespace game
