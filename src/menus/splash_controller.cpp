// The splash screen: privacy terms, the player's name, and the way into "Menu".
#include "src/menus/splash_controller.h"

#include <algorithm>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/platform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "settings/build_settings.h"
#include "src/menus/menu_music.h"
#include "src/menus/stored_keys.h"

namespace game {

void SplashController::Start() {
  if (stored::PrivacyAccepted.IsSet()) {
    // Nothing else happens until Next: the bar fills behind the name panel.
    startLoading_ = true;
    ShowPanel(kNamePanel, true);
    return;
  }
  ShowPanel(kPrivacyPanel, true);
  Invoke("AcceptPrivacyBtn", &SplashController::AcceptPrivacyBtn, kPrivacyAutoAcceptSeconds);
}

void SplashController::Update() {
  if (startLoading_ && loadingBar)
    loadingBar->fillAmount = std::min(1.0f, loadingBar->fillAmount + kFillPerFrame);
  if (next && nameField && !nameField->text().empty()) next->interactable = true;
}

void SplashController::ShowPanel(int index, bool shown) {
  if (index < 0 || index >= int(panels.size()) || !panels[size_t(index)]) return;
  panels[size_t(index)]->SetActive(shown);
}

void SplashController::AcceptPrivacyBtn() {
  // A press before the 25 s are up makes the timed acceptance unnecessary.
  CancelInvoke("AcceptPrivacyBtn");
  ShowPanel(kPrivacyPanel, false);
  ShowPanel(kNamePanel, true);
  stored::SoundsVolume.Set(kFirstSoundsVolume);
  stored::PrivacyAccepted.Set();
  // The music, silent until now on a first launch, comes up to that volume.
  if (engine::AudioSource* music = MenuMusic::FindSource()) music->volume = kFirstSoundsVolume;
}

void SplashController::ReadPrivacyPlocyBtn() {
  engine::Platform::OpenURL(BuildSettings::Get().web.privacyPolicy);
}

void SplashController::NextBtn() {
  if (loadingStarted_) return;
  loadingStarted_ = true;
  stored::PlayerName.Set(nameField ? nameField->text() : std::string());
  startLoading_ = true;
  ShowPanel(kLoadingPanel, true);
  StartRoutine(StartLoading(), "StartLoading");
}

engine::Routine SplashController::StartLoading() {
  co_await engine::WaitForSeconds(kLoadingSeconds);
  engine::SceneManager::LoadSceneAsync(kMenuScene);
}

}  // namespace game
