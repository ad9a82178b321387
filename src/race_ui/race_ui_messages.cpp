// RaceUI race messages with their queue, drift status, countdown, the race
// panel at the finish, and the two screen fades.
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "src/race/race_manager.h"
#include "src/race_ui/race_ui.h"
#include "src/race_ui/race_ui_internal.h"

namespace game {

namespace {

const engine::Color kQueuedColour{1.0f, 1.0f, 1.0f, 1.0f};
// Seconds a queued message shows, whatever it was sent with.
constexpr float kQueuedSeconds = 2.0f;
constexpr float kDriftStatusSeconds = 2.0f;

}  // namespace

void RaceUI::ShowRaceInfo(std::string_view info, float seconds, engine::Color c) {
  RaceInfo(info, seconds, c);
}

void RaceUI::RaceInfo(std::string_view info, float seconds, engine::Color c) {
  engine::Text* line = racingUI.raceInfo.get();
  if (!line) return;
  // The line's own text is the busy flag. A message that finds it taken is queued as text alone,
  // so its seconds and colour are dropped.
  if (!line->text.empty()) {
    raceInfos.emplace_back(info);
    return;
  }
  StartRoutine(RaceInfoRoutine(std::string(info), seconds, c), "RaceInfo");
}

// Takes the message as its own string, since a view could dangle across the waits. The widget is
// tested again after each wait because it may be gone by then.
engine::Routine RaceUI::RaceInfoRoutine(std::string info, float seconds, engine::Color c) {
  engine::Ref<engine::Text> line = racingUI.raceInfo;
  engine::Color colour = c;
  colour.a = 1.0f;
  line->text = info;
  line->color = colour;
  co_await engine::WaitForSeconds(seconds);
  // About half a second of fading out.
  while (colour.a > 0.0f) {
    colour.a -= 2.0f * engine::Time::deltaTime();
    if (line) line->color = colour;
    co_await engine::NextFrame();
  }
  // The text must be cleared before the queue is checked, or RaceInfo would find the line busy and
  // queue the message again.
  if (line) line->text.clear();
  CheckRaceInfoList();
}

// Each message shown from here ends by calling this again, so the queue drains one at a time. With
// B then C waiting, C shows first.
void RaceUI::CheckRaceInfoList() {
  if (raceInfos.empty()) return;
  // The newest waiting message goes next.
  std::string next = std::move(raceInfos.back());
  raceInfos.pop_back();
  RaceInfo(next, kQueuedSeconds, kQueuedColour);
}

void RaceUI::ShowDriftRaceInfo(std::string_view info, engine::Color c) {
  if (!driftUI.driftStatus) return;
  StartRoutine(DriftInfoRoutine(std::string(info), c));
}

engine::Routine RaceUI::DriftInfoRoutine(std::string info, engine::Color c) {
  engine::Ref<engine::Text> status = driftUI.driftStatus;
  status->text = info;
  status->color = c;
  co_await engine::WaitForSeconds(kDriftStatusSeconds);
  if (status) status->text.clear();
}

void RaceUI::SetCountDownText(std::string_view value) { raceui::SetText(racingUI.countdown, value); }

void RaceUI::StartCountDown(float time) {
  // The panel holds the countdown text, so it is opened even when there is no race manager to
  // count.
  SetActive(infoPanel, true);
  if (RaceManager* race = RaceManager::instance.get()) race->Countdown(time);
}

namespace {

// Switches off every descendant one by one, so turning the parent back on does not bring them
// back. Only `keep` and what lies below it are skipped; its ancestors are not, so it belongs
// directly under `parent`.
void HideBelow(engine::Transform* parent, const engine::GameObject* keep) {
  for (int i = 0; i < parent->childCount(); ++i) {
    engine::Transform* child = parent->GetChild(i);
    if (child->gameObject() == keep) continue;
    child->gameObject()->SetActive(false);
    HideBelow(child, keep);
  }
}

}  // namespace

void RaceUI::DisableRacePanelChildren() {
  engine::Text* word = racingUI.finishedText.get();
  engine::GameObject* panel = racePanel.get();
  if (!word || !panel) return;
  HideBelow(panel->transform(), word->gameObject());
}

void RaceUI::ScreenFadeOut(float speed) {
  engine::Image* fade = screenFade.get();
  // Already (partly) covering the screen: another fade owns it.
  if (!fade || fade->color.a > 0.0f) return;
  // ScreenFadeIn stops this routine by the same name; keep the two in step.
  StartRoutine(FadeOutRoutine(speed), "ScreenFadeOut");
}

// Starts fully covered and clears the screen. Speed is alpha per second, so 0.5 takes about two
// seconds.
engine::Routine RaceUI::FadeOutRoutine(float speed) {
  engine::Ref<engine::Image> fade = screenFade;
  engine::Color colour = fade->color;
  colour.a = 1.0f;
  fade->color = colour;
  while (colour.a > 0.0f) {
    co_await engine::NextFrame();
    if (!fade) co_return;
    colour.a -= engine::Time::deltaTime() * speed;
    if (colour.a < 0.0f) colour.a = 0.0f;
    fade->color = colour;
  }
}

void RaceUI::ScreenFadeIn(float speed, std::string scene) {
  // A second button pressed during the fade does not start another one.
  if (leaving_) return;
  if (!screenFade) {
    engine::SceneManager::LoadScene(scene);
    return;
  }
  // A fade-out still running would keep lowering the alpha of the same image.
  StopRoutine("ScreenFadeOut");
  leaving_ = true;
  StartRoutine(FadeInRoutine(speed, std::move(scene)), "ScreenFadeIn");
}

// Covers the screen, then loads the scene. Restart passes 2 x fadeSpeed, so the default 0.5 takes
// about one second.
engine::Routine RaceUI::FadeInRoutine(float speed, std::string scene) {
  engine::Ref<engine::Image> fade = screenFade;
  engine::Color colour = fade->color;
  colour.a = 0.0f;
  fade->color = colour;
  while (true) {
    // Tested before the step, so the full cover is set a frame before the load.
    if (colour.a >= 1.0f) {
      engine::SceneManager::LoadScene(scene);
      co_return;
    }
    colour.a += engine::Time::deltaTime() * speed;
    // If the image goes away, the local alpha still climbs and the scene still loads.
    if (fade) fade->color = colour;
    co_await engine::NextFrame();
  }
}

}  // namespace game
