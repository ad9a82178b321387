// RaceUI panels by race state, the results, the finish, reward and failure
// texts, the end-panel banners and the panel buttons.
#include <cmath>
#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/platform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "settings/build_settings.h"
#include "src/ads/ad_screen_hooks.h"
#include "src/ads/ads_manager.h"
#include "src/menus/stored_keys.h"
#include "src/race/race_ads.h"
#include "src/race/race_manager.h"
#include "src/race/race_text.h"
#include "src/race/rank_manager.h"
#include "src/race/sound_manager.h"
#include "src/race/statistics.h"
#include "src/replay/replay_manager.h"
#include "src/race_ui/race_ui.h"

#include <cstdio>
#include "src/race_ui/race_ui_internal.h"

namespace game {

using raceui::MarkRow;
using raceui::SetText;

namespace {

// The modes whose completed races open their next level.
void RaiseModeUnlockCounter() {
  for (RaceType mode : {RaceType::LapKnockout, RaceType::Drift, RaceType::Checkpoints, RaceType::Elimination}) {
    if (stored::ChosenRaceType.Get() != RaceTypeName(mode)) continue;
    const std::optional<stored::IntKey> counter = stored::ModeUnlockCounter(mode);
    if (counter && counter->Get() <= stored::kModeUnlockCounterMax - 1) counter->Set(counter->Get() + 1);
  }
}

}  // namespace

void RaceUI::UpdateUIPanels() {
  RaceManager* race = RaceManager::instance.get();
  if (!race) return;
  const RaceState state = race->_raceState;
  SetActive(startingGridPanel, state == RaceState::StartingGrid);
  SetActive(racePanel, state == RaceState::Racing);
  SetActive(pausePanel, state == RaceState::Paused);
  // A knock-out leaves the fail panel as it is: Failed shows it later.
  if (state != RaceState::KnockedOut) SetActive(failRacePanel, false);
  SetActive(raceCompletePanel, state == RaceState::Complete);
  SetActive(replayPanel, state == RaceState::Replay);
  // The finish word stays over the results, not over the race played again.
  if (engine::Text* word = racingUI.finishedText.get()) word->gameObject()->SetActive(state != RaceState::Replay);
  if (state == RaceState::Complete) {
    const ReplayManager* replay = ReplayManager::instance.get();
    SetActive(replayButton, replay && replay->TotalFrames > 0);
  }

  // Back from watching the replay the results show again, but the race is
  // the same one: it opens no further level.
  const bool backFromReplay = shownState_ == RaceState::Replay;
  shownState_ = state;
  if (state == RaceState::Complete && raceCompletePanel) {
    if (!backFromReplay) RaiseModeUnlockCounter();
    SoundManager::SetMasterVolume(0.0f);
    Invoke("CompleteLevelAds", &RaceUI::CompleteLevelAds, 0.5f);
  } else if (state == RaceState::Replay) {
    // The results are silent, but the race played again is heard: its
    // engines and tyres at the player's own volume.
    if (SoundManager* sounds = SoundManager::instance.get())
      sounds->SetVolume();
    else
      SoundManager::ApplyStoredVolume();
  } else if (state == RaceState::KnockedOut) {
    SetFinishedText("KNOCKED OUT");
    if (failRacePanel) Invoke("Failed", &RaceUI::Failed, 3.5f);
    SoundManager::SetMasterVolume(0.0f);
  }
}

void RaceUI::Failed() {
  SetActive(failRacePanel, true);
  Invoke("FailLevelAds", &RaceUI::FailLevelAds, 0.53f);
  SoundManager::SetMasterVolume(0.0f);
}

void RaceUI::CompleteLevelAds() { RaceAds::ShowBannerRectangle(); }
void RaceUI::FailLevelAds() { RaceAds::ShowBannerRectangle(); }

void RaceUI::SetRewardText(std::string_view currency, std::string_view vehicleUnlock,
                           std::string_view trackUnlock) {
  if (!currency.empty()) SetText(rewardTexts.rewardCurrency, "You won : " + std::string(currency) + " Cr");
  if (!vehicleUnlock.empty()) SetText(rewardTexts.rewardVehicle, "You Unlocked : " + std::string(vehicleUnlock));
  if (!trackUnlock.empty()) SetText(rewardTexts.rewardTrack, "You Unlocked : " + std::string(trackUnlock));
}

void RaceUI::SetFinishedText(std::string_view word) { SetText(racingUI.finishedText, word); }

void RaceUI::SetFailRace(std::string_view title, std::string_view reason) {
  SetText(failTitle, title);
  SetText(failReason, reason);
}

void RaceUI::ShowRaceResults() {
  RankManager* ranks = RankManager::instance.get();
  if (raceResults.empty() || !ranks) return;
  for (int i = 0; i < ranks->totalRacers && i < int(raceResults.size()); ++i) {
    Statistics* racer = ranks->RacerAt(i);
    if (!racer) break;
    const RacerInfoUI& row = raceResults[size_t(i)];
    SetText(row.position, std::to_string(racer->rank));
    SetText(row.name, RowName(*racer, i));
    SetText(row.totalTime, racer->knockedOut      ? "Knocked Out"
                           : racer->finishedRace ? racer->totalRaceTime
                                                 : "Running...");
    SetText(row.bestLapTime, racer->bestLapTime.empty() ? "--:--:--" : racer->bestLapTime);
    SetText(row.vehicleName, racer->racerDetails.vehicleName);
    // The player finds their own line at a glance.
    const bool player = racer == player_.get();
    const engine::Color colour = player ? racingUI.playerColor : racingUI.normalColor;
    for (const auto* text : {&row.position, &row.name, &row.vehicleName, &row.bestLapTime, &row.totalTime})
      if (engine::Text* t = text->get()) MarkRow(*t, colour, player);
  }
}

void RaceUI::ShowDriftResults() {
  const DriftScore* drift = driftpointcontroller;
  if (!drift || !player_) return;
  SetText(driftResults.totalPoints, "Total Points : " + FormatThousands(std::llround(drift->TotalDriftPoints())));
  SetText(driftResults.driftRaceTime, "Time : " + player_->totalRaceTime);
  SetText(driftResults.bestDrift, "Best Drift : " + FormatThousands(std::llround(drift->BestDrift())) + " pts");
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.2f", double(drift->LongestDrift()));
  SetText(driftResults.longestDrift, "Longest Drift : " + std::string(seconds) + " s");
  const int rank = player_->rank;
  if (engine::Image* i = driftResults.gold.get()) i->SetEnabled(rank == 1);
  if (engine::Image* i = driftResults.silver.get()) i->SetEnabled(rank == 2);
  if (engine::Image* i = driftResults.bronze.get()) i->SetEnabled(rank > 2);
}

void RaceUI::ShowReplayUI() {
  const ReplayManager* replay = ReplayManager::instance.get();
  if (engine::Image* bar = progressBar.get(); bar && replay) bar->fillAmount = replay->ReplayPercent;
}

// ---- Buttons ------------------------------------------------------------------

void RaceUI::PauseResume() {
  if (RaceManager* race = RaceManager::instance.get()) race->PauseRace();
}

namespace {

bool Paused() {
  RaceManager* race = RaceManager::instance.get();
  return race && race->_raceState == RaceState::Paused;
}

std::string ActiveScene() {
  engine::Scene* scene = engine::SceneManager::GetActiveScene();
  return scene ? scene->name() : std::string();
}

}  // namespace

void RaceUI::LoadScene(const std::string& scene, float fadeMultiplier, bool completeWithoutFade) {
  if (fadeOnExit && screenFade) {
    ScreenFadeIn(fadeMultiplier * fadeSpeed, scene);
    return;
  }
  if (completeWithoutFade)
    if (RaceManager* race = RaceManager::instance.get()) race->SwitchRaceState(RaceState::Complete);
  engine::SceneManager::LoadScene(scene);
}

void RaceUI::Restart() {
  // The pause ends first, or a fade at time scale 0 would never end.
  if (Paused()) PauseResume();
  LoadScene(ActiveScene(), 2.0f, false);
}

void RaceUI::Exit() {
  if (Paused()) PauseResume();
  LoadScene(menuScene, 2.0f, true);
}

void RaceUI::GoToHome() {
  // Offered on the end panels; should it come during a pause, the pause ends
  // as for the other ways out.
  if (Paused()) PauseResume();
  LoadScene(menuScene, 7.0f, true);
  stored::GoToNextLevel.Set();
  stored::GoToModeNow.Set();
}

void RaceUI::NextLevel() {
  stored::GoToNextLevel.Set();
  stored::GoToModeNow.Set();
  Exit();
}

void RaceUI::SkipLevel() {
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowRewardBasedVideo(1);
}

void RaceUI::CustomeAds(int i) {
  const std::vector<std::string>& pages = BuildSettings::Get().web.crossPromotion;
  if (i < 0 || i > 3 || i >= int(pages.size())) return;
  // A page that does not open is no concern of the race.
  if (!engine::Platform::OpenURL(pages[size_t(i)]))
    engine::Log::Info("Could not open " + pages[size_t(i)]);
}

void RaceUI::RegisterHome() {
  AdScreenHooks::RegisterRaceHome(this, [this] { GoToHome(); });
}

void RaceUI::OnDestroyPanels() { AdScreenHooks::Unregister(this); }

}  // namespace game
