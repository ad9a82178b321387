// RaceUI: the race scene's one interface component. It holds the widgets of
// the head-up display and of the race's panels, and
// - every frame rewrites the racing panel in the variant of the race type,
//   the vehicle panel (speed, gear, needle, nitro) and the racer list of the
//   race state (grid, live standings, results, replay progress)
//   (race_ui_refresh.cpp);
// - shows the panels of each race state, the finish, reward and failure
//   texts, and answers the panel buttons (race_ui_panels.cpp);
// - shows race messages one after another, the countdown, and fades the
//   screen in and out (race_ui_messages.cpp).
//
// It only reads race data (race manager, standings, the player's Statistics
// and drive controller); the race calls it through the RaceHud hook. Every
// widget reference may be left empty: the steps that would write it skip it.
//
// Start-up runs when the component is first enabled: build the widgets with
// its object inactive, assign them, then activate it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "src/race/race_hooks.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
class TextMesh;
}  // namespace engine

namespace game {

class DriftScore;
class Statistics;

// One row of a racer list (grid, standings, results). The row's container is
// the parent object of its `position` text.
struct RacerInfoUI {
  engine::Ref<engine::Text> position;
  engine::Ref<engine::Text> name;
  engine::Ref<engine::Text> vehicleName;
  // Results only.
  engine::Ref<engine::Text> bestLapTime;
  engine::Ref<engine::Text> totalTime;
};

// The racing panel.
struct RacingUI {
  engine::Ref<engine::Text> rank;
  engine::Ref<engine::Text> lap;
  engine::Ref<engine::Text> currentLapTime;
  engine::Ref<engine::Text> previousLapTime;
  engine::Ref<engine::Text> bestLapTime;
  engine::Ref<engine::Text> totalTime;
  engine::Ref<engine::Text> countdown;
  // The race message line.
  engine::Ref<engine::Text> raceInfo;
  // The end-of-race word.
  engine::Ref<engine::Text> finishedText;
  // Live standings rows, top row first.
  std::vector<RacerInfoUI> inRaceStandings;
  engine::Color playerColor{0.0f, 1.0f, 0.0f, 1.0f};
  engine::Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
  engine::Ref<engine::Text> wrongwayText;
  engine::Ref<engine::Image> wrongwayImage;
};

// The drift panel (filled by the drift scorer's race type).
struct DriftingUI {
  engine::Ref<engine::GameObject> driftPanel;
  engine::Ref<engine::Text> totalDriftPoints;
  engine::Ref<engine::Text> currentDriftPoints;
  engine::Ref<engine::Text> driftMultiplier;
  engine::Ref<engine::Text> driftStatus;
  engine::Ref<engine::Text> goldPoints;
  engine::Ref<engine::Text> silverPoints;
  engine::Ref<engine::Text> bronzePoints;
};

// The results of a drift event.
struct DriftResults {
  engine::Ref<engine::Text> totalPoints;
  engine::Ref<engine::Text> driftRaceTime;
  engine::Ref<engine::Text> bestDrift;
  engine::Ref<engine::Text> longestDrift;
  engine::Ref<engine::Image> gold;
  engine::Ref<engine::Image> silver;
  engine::Ref<engine::Image> bronze;
};

// The vehicle panel.
struct VehicleUI {
  engine::Ref<engine::Text> currentSpeed;
  engine::Ref<engine::Text> currentGear;
  engine::Ref<engine::Image> nitroBar;
  // The dashboard texts of the player's vehicle model (found by name once
  // it has spawned: "3DSpeedText", "3DGearText").
  engine::Ref<engine::TextMesh> speedText3D;
  engine::Ref<engine::TextMesh> gearText3D;
  // The speedometer needle, turned about the screen's depth axis.
  engine::Ref<engine::RectTransform> needle;
  float minNeedleAngle = -20.0f;
  // Also the speed that stands for a full turn in the needle step.
  float maxNeedleAngle = 220.0f;
  float rotationMultiplier = 0.85f;
  // The last needle angle, degrees.
  float needleRotation = 0.0f;
};

// The reward lines of the results.
struct Rewards {
  engine::Ref<engine::Text> rewardCurrency;
  engine::Ref<engine::Text> rewardVehicle;
  engine::Ref<engine::Text> rewardTrack;
};

class RaceUI : public engine::Behaviour, public RaceHud {
 public:
  RaceUI() = default;
  RaceUI(const RaceUI&) = default;

  // The scene's HUD; empty when the scene has none.
  static engine::Ref<RaceUI> instance;

  engine::Ref<engine::GameObject> startingGridPanel;
  std::vector<RacerInfoUI> startingGrid;
  engine::Ref<engine::GameObject> racePanel;
  engine::Ref<engine::GameObject> pausePanel;
  RacingUI racingUI;
  DriftingUI driftUI;
  VehicleUI vehicleUI;
  engine::Ref<engine::GameObject> failRacePanel;
  engine::Ref<engine::Text> failTitle;
  engine::Ref<engine::Text> failReason;
  engine::Ref<engine::GameObject> raceCompletePanel;
  engine::Ref<engine::GameObject> raceResultsPanel;
  engine::Ref<engine::GameObject> driftResultsPanel;
  // Holds the countdown and the message line.
  engine::Ref<engine::GameObject> infoPanel;
  std::vector<RacerInfoUI> raceResults;
  DriftResults driftResults;
  Rewards rewardTexts;
  engine::Ref<engine::GameObject> replayPanel;
  engine::Ref<engine::Image> progressBar;
  // The results' replay control: shown only when there is a replay to watch.
  engine::Ref<engine::GameObject> replayButton;
  // The full-screen image the fades animate (its colour is kept, its alpha
  // animated; it starts clear).
  engine::Ref<engine::Image> screenFade;
  float fadeSpeed = 0.5f;
  bool fadeOnStart = true;
  bool fadeOnExit = true;
  // The scene the exit, home and next-level buttons load.
  std::string menuScene = "Menu";
  // Messages waiting for the message line, oldest first.
  std::vector<std::string> raceInfos;
  // Cross-promotion buttons, shown only when "specialpanel_CustomAds" is "yes".
  std::vector<engine::Ref<engine::GameObject>> Customads;

  // ---- Refresh (race_ui_refresh.cpp) ----
  void RefreshInRaceStandings() override;
  void ClearUI();
  void ConfigureUiBasedOnRaceType();
  void UpdateUI();
  void VehicleGUI();
  // "Last " + the previous lap, or "Last --:--:--".
  std::string GetPrevLapTime() const;
  // "Best " + the stored best lap of this track, or "Best --:--:--".
  std::string GetBestLapTime() const;

  // ---- Panels and buttons (race_ui_panels.cpp) ----
  void UpdateUIPanels() override;
  void SetRewardText(std::string_view currency, std::string_view vehicleUnlock,
                     std::string_view trackUnlock) override;
  void SetFinishedText(std::string_view word) override;
  void SetFailRace(std::string_view title, std::string_view reason) override;
  void ShowRaceResults();
  void ShowDriftResults();
  void ShowReplayUI();
  // Timed calls.
  void Failed();
  void CompleteLevelAds();
  void FailLevelAds();
  // Buttons.
  void PauseResume();
  void Restart();
  void Exit();
  void GoToHome();
  void NextLevel();
  void SkipLevel();
  // Opens the store page of cross-promoted game i (0..3); others do nothing.
  void CustomeAds(int i);

  // ---- Messages, countdown and fades (race_ui_messages.cpp) ----
  void ShowRaceInfo(std::string_view info, float seconds, engine::Color c) override;
  void RaceInfo(std::string_view info, float seconds, engine::Color c) override;
  void CheckRaceInfoList();
  // A drift status for 2 s; the drift scorer runs the returned routine on its
  // own object when it likes (here it runs on this component).
  void ShowDriftRaceInfo(std::string_view info, engine::Color c) override;
  void SetCountDownText(std::string_view value) override;
  void StartCountDown(float time);
  void DisableRacePanelChildren() override;
  void ScreenFadeOut(float speed) override;
  void ScreenFadeIn(float speed, std::string scene);

  // The player's racer once found (tests, probes).
  Statistics* player() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void StartUp();
  void DefaultUI();
  void TimeTrialUI();
  void CheckpointRaceUI();
  void EliminationRaceUI();
  void DriftRaceUI();
  void ShowStartingGrid();
  void ShowInRaceStandings();
  void WrongwayUI();
  // A racer's name as the standings and results show it (with its speed-trap
  // total in a SpeedTrap race).
  std::string RowName(const Statistics& racer, int entry) const;
  void LoadScene(const std::string& scene, float fadeMultiplier, bool completeWithoutFade);
  // The skip-level reward goes home through this screen.
  void RegisterHome();
  void OnDestroyPanels();

  engine::Routine RaceInfoRoutine(std::string info, float seconds, engine::Color c);
  engine::Routine DriftInfoRoutine(std::string info, engine::Color c);
  engine::Routine FadeOutRoutine(float speed);
  engine::Routine FadeInRoutine(float speed, std::string scene);

  engine::Ref<Statistics> player_;
  // The race state the panels last showed.
  RaceState shownState_ = RaceState::StartingGrid;
  // The player's drift scorer, if any.
  DriftScore* driftpointcontroller = nullptr;
  engine::Ref<engine::Behaviour> driftScorer_;
  // Set while the first Drift frame is still pending.
  bool driftPanelActivited = false;
  bool startedUp_ = false;
  // A fade to a scene load is running: the way out is chosen.
  bool leaving_ = false;
};

}  // namespace game
