// RaceUI start-up and the per-frame refresh: racing panel by race type,
// racer lists by race state, the vehicle panel.
#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "packages/second_car/second_car_controller.h"
#include "src/core/hud_palette.h"
#include "src/core/scene_objects.h"
#include "src/core/tags_and_layers.h"
#include "src/menus/stored_keys.h"
#include "src/race/race_ads.h"
#include "src/race/race_manager.h"
#include "src/race/race_text.h"
#include "src/race/rank_manager.h"
#include "src/race/statistics.h"
#include "src/race_ui/race_ui.h"
#include "src/race_ui/race_ui_internal.h"
#include "src/vehicles/vehicle_controller.h"

namespace game {

// Fills the widgets of RaceUI. StartUp runs once and blanks the texts and picks the panels. After
// that Update waits for the tagged player and then, frame by frame, runs UpdateUI and VehicleGUI.
// UpdateUI writes the racing panel by race type, then the list or results by race state. Its panel
// writers dereference player_ and RaceManager::instance without a test of their own, so they may
// be called only after UpdateUI has checked both. Texts go through SetText, which skips a widget
// that is absent.
engine::Ref<RaceUI> RaceUI::instance;

namespace raceui {

// An unassigned or destroyed widget is passed over, so callers need not know which texts a scene
// has.
void SetText(const engine::Ref<engine::Text>& widget, std::string_view text) {
  if (engine::Text* t = widget.get()) t->text = std::string(text);
}

// A row holds no reference to its own object, so the parent of its position text stands for it.
// That text must therefore be a direct child of the row object: showing or hiding the row switches
// the whole parent.
engine::GameObject* RowContainer(const RacerInfoUI& row) {
  engine::Text* position = row.position.get();
  if (!position) return nullptr;
  engine::Transform* parent = position->transform()->parent();
  return parent ? parent->gameObject() : nullptr;
}

// Sets the style in both directions, because the player moves between rows as places change and
// the row left behind must return to normal. Bold needs the palette's playerRowBold as well.
void MarkRow(engine::Text& text, const engine::Color& colour, bool player) {
  text.color = colour;
  text.fontStyle = player && HudColours().playerRowBold ? engine::FontStyle::Bold : engine::FontStyle::Normal;
}

// For example 123.46 becomes 1234.6, rounds to 1235 and is formatted as 123.5.
std::string PlainSpeed(float speed) {
  // Tenths at most: the dashboard's unrounded reading without float noise.
  return FormatDecimal(std::round(speed * 10.0f) / 10.0f);
}

}  // namespace raceui

using raceui::MarkRow;
using raceui::SetText;

namespace {

// Stands in for a previous or best lap that does not exist yet.
constexpr char kNoTime[] = "--:--:--";

std::string ActiveSceneName() {
  engine::Scene* scene = engine::SceneManager::GetActiveScene();
  return scene ? scene->name() : std::string();
}

}  // namespace

void RaceUI::Awake() { instance = this; }

void RaceUI::OnDestroy() {
  // Only the current instance clears the pointer. If another RaceUI has already woken and taken it
  // over, destroying this one must not take it away.
  if (instance.get() == this) instance = nullptr;
  OnDestroyPanels();
}

void RaceUI::OnEnable() {
  // OnEnable comes again whenever the object is switched back on. Without the flag, StartUp would
  // blank the texts and hide the standings rows in the middle of a race.
  if (startedUp_) return;
  startedUp_ = true;
  StartUp();
}

void RaceUI::StartUp() {
  if (fadeOnStart && screenFade) ScreenFadeOut(fadeSpeed);
  // True means the info panel is still waiting to be shown: DriftRaceUI switches it on at its
  // first run and sets this to false.
  driftPanelActivited = true;
  ClearUI();
  ConfigureUiBasedOnRaceType();
  UpdateUIPanels();
  RaceAds::HideAdaptiveBannerTop();
  RaceAds::HidePrimaryBannerRectangle();
  const bool showCustomAds = stored::SpecialPanelCustomAds.IsSet();
  for (const auto& button : Customads) SetActive(button, showCustomAds);
  RegisterHome();
}

void RaceUI::ClearUI() {
  for (const RacerInfoUI& row : startingGrid) {
    SetText(row.position, "");
    SetText(row.name, "");
    SetText(row.vehicleName, "");
  }
  // The places 1, 2, 3 and so on are written here once. ShowInRaceStandings changes only names,
  // colours and styles, since row i holds the racer at index i throughout. The rows stay hidden
  // until RefreshInRaceStandings shows as many as there are racers.
  int k = 1;
  for (const RacerInfoUI& row : racingUI.inRaceStandings) {
    SetText(row.position, std::to_string(k++));
    if (engine::GameObject* container = raceui::RowContainer(row)) container->SetActive(false);
  }
  for (const RacerInfoUI& row : raceResults) {
    SetText(row.position, "");
    SetText(row.name, "");
    SetText(row.vehicleName, "");
    SetText(row.bestLapTime, "");
    SetText(row.totalTime, "");
  }
  SetText(racingUI.raceInfo, "");
  SetText(racingUI.countdown, "");
  SetText(racingUI.finishedText, "");
  SetText(rewardTexts.rewardCurrency, "");
  SetText(rewardTexts.rewardVehicle, "");
  SetText(rewardTexts.rewardTrack, "");
}

// Without a race manager the panels stay as the scene set them. Otherwise exactly one of the two
// results panels is chosen.
void RaceUI::ConfigureUiBasedOnRaceType() {
  RaceManager* race = RaceManager::instance.get();
  if (!race) return;
  const bool drift = race->_raceType == RaceType::Drift;
  SetActive(driftUI.driftPanel, drift);
  SetActive(raceResultsPanel, !drift);
  SetActive(driftResultsPanel, drift);
  if (drift) {
    // Fixed medal lines, whatever the race's own thresholds.
    SetText(driftUI.goldPoints, "500,000");
    SetText(driftUI.silverPoints, "250,000");
    SetText(driftUI.bronzePoints, "100,000");
  }
}

// Only switches rows on: with 5 racers and 8 rows the first five appear and the last three stay as
// ClearUI left them. A race with a single racer shows no standings.
void RaceUI::RefreshInRaceStandings() {
  RankManager* ranks = RankManager::instance.get();
  if (!ranks || ranks->totalRacers < 2) return;
  for (int i = 0; i < int(racingUI.inRaceStandings.size()) && i < ranks->totalRacers; ++i)
    if (engine::GameObject* container = raceui::RowContainer(racingUI.inRaceStandings[size_t(i)]))
      container->SetActive(true);
}

Statistics* RaceUI::player() const { return player_.get(); }

void RaceUI::Update() {
  // Nothing is refreshed until an object with the player tag carries a Statistics. The frame that
  // finds it stops here too, so drawing starts on the next one.
  if (!player_) {
    engine::GameObject* tagged = engine::GameObject::FindWithTag(tags::Player);
    Statistics* stats = tagged ? tagged->GetComponent<Statistics>() : nullptr;
    if (!stats) return;
    player_ = stats;
    driftpointcontroller = tagged->GetComponent<DriftScore>();
    driftScorer_ = AsBehaviour(driftpointcontroller);
    return;
  }
  // A drift scorer added after the player was found (the race adds it at spawn).
  if (!driftScorer_) {
    driftpointcontroller = player_->gameObject()->GetComponent<DriftScore>();
    driftScorer_ = AsBehaviour(driftpointcontroller);
  }
  // DriftRaceUI tests only driftpointcontroller, so the pointer must be dropped as soon as
  // driftScorer_ no longer refers to a scorer.
  if (!driftScorer_) driftpointcontroller = nullptr;
  UpdateUI();
  VehicleGUI();
}

void RaceUI::UpdateUI() {
  RaceManager* race = RaceManager::instance.get();
  if (!race || !player_) return;
  // Runs in every race state, so the panel goes on updating on the grid and after the finish.
  // Types without a case, SpeedTrap among them, use the default panel.
  switch (race->_raceType) {
    case RaceType::TimeTrial: TimeTrialUI(); break;
    case RaceType::Checkpoints: CheckpointRaceUI(); break;
    case RaceType::Elimination: EliminationRaceUI(); break;
    case RaceType::Drift: DriftRaceUI(); break;
    default: DefaultUI(); break;
  }
  switch (race->_raceState) {
    case RaceState::StartingGrid: ShowStartingGrid(); break;
    case RaceState::Racing:
      ShowInRaceStandings();
      WrongwayUI();
      break;
    case RaceState::Complete:
      if (race->_raceType == RaceType::Drift)
        ShowDriftResults();
      else
        ShowRaceResults();
      break;
    case RaceState::Replay: ShowReplayUI(); break;
    default: break;
  }
}

namespace {

int CurrentRacers() {
  RankManager* ranks = RankManager::instance.get();
  return ranks ? ranks->currentRacers : 0;
}

// Counts currentRacers, while the lists go by totalRacers, so the two can differ. Rank 2 with 6
// current racers gives "Pos 2/6"; without a rank manager the count is 0.
std::string RankLine(const Statistics& p) {
  return "Pos " + std::to_string(p.rank) + "/" + std::to_string(CurrentRacers());
}

}  // namespace

std::string RaceUI::GetPrevLapTime() const {
  if (player_ && !player_->prevLapTime.empty()) return "Last " + player_->prevLapTime;
  return std::string("Last ") + kNoTime;
}

// Looks the record up under the active scene's name on each call, so a newly stored record appears
// at the next refresh. What is shown is the stored text; the stored seconds only decide whether it
// counts.
std::string RaceUI::GetBestLapTime() const {
  const std::string scene = ActiveSceneName();
  // A record whose seconds are absent, zero, negative or unreadable is no
  // record, and neither is its text.
  if (stored::StoredBestLapSeconds(scene) && stored::BestTime(scene).Has())
    return "Best " + stored::BestTime(scene).Get();
  return std::string("Best ") + kNoTime;
}

void RaceUI::DefaultUI() {
  const Statistics& p = *player_;
  const RaceManager& race = *RaceManager::instance;
  SetText(racingUI.rank, RankLine(p));
  SetText(racingUI.lap, "Lap " + std::to_string(p.lap) + "/" + std::to_string(race.totalLaps));
  SetText(racingUI.currentLapTime, "Current " + p.currentLapTime);
  SetText(racingUI.totalTime, "Total " + p.totalRaceTime);
  SetText(racingUI.previousLapTime, GetPrevLapTime());
  SetText(racingUI.bestLapTime, GetBestLapTime());
}

// Differs from DefaultUI only in the lap line, which gives no total.
void RaceUI::TimeTrialUI() {
  const Statistics& p = *player_;
  SetText(racingUI.rank, RankLine(p));
  SetText(racingUI.lap, "Lap " + std::to_string(p.lap));
  SetText(racingUI.currentLapTime, "Current " + p.currentLapTime);
  SetText(racingUI.totalTime, "Total " + p.totalRaceTime);
  SetText(racingUI.previousLapTime, GetPrevLapTime());
  SetText(racingUI.bestLapTime, GetBestLapTime());
}

void RaceUI::CheckpointRaceUI() {
  const Statistics& p = *player_;
  const RaceManager& race = *RaceManager::instance;
  SetText(racingUI.rank, RankLine(p));
  // The total covers the whole race, not one lap: 8 checkpoints over 3 laps give "/24".
  SetText(racingUI.lap, "CP " + std::to_string(p.checkpoint) + "/" +
                            std::to_string(int(p.checkpoints.size()) * race.totalLaps));
  SetText(racingUI.currentLapTime, "Time : " + p.currentLapTime);
  // These lines have no use in this race type, and blanking them removes whatever text the widgets
  // held.
  SetText(racingUI.totalTime, "");
  SetText(racingUI.previousLapTime, "");
  SetText(racingUI.bestLapTime, GetBestLapTime());
}

void RaceUI::EliminationRaceUI() {
  const Statistics& p = *player_;
  const RaceManager& race = *RaceManager::instance;
  SetText(racingUI.rank, RankLine(p));
  SetText(racingUI.lap, "Lap " + std::to_string(p.lap) + "/" + std::to_string(race.totalLaps));
  // The line for the current lap shows the race's eliminationCounter here instead of the player's
  // lap time.
  SetText(racingUI.currentLapTime, "Time : " + RaceManager::FormatTime(race.eliminationCounter));
  SetText(racingUI.totalTime, "Total " + p.totalRaceTime);
  SetText(racingUI.previousLapTime, GetPrevLapTime());
  SetText(racingUI.bestLapTime, GetBestLapTime());
}

void RaceUI::DriftRaceUI() {
  const Statistics& p = *player_;
  const RaceManager& race = *RaceManager::instance;
  // Done once rather than every frame, so that code which hides the info panel later is not
  // overruled at the next refresh.
  if (driftPanelActivited) {
    SetActive(infoPanel, true);
    driftPanelActivited = false;
  }
  if (const DriftScore* drift = driftpointcontroller) {
    SetText(driftUI.totalDriftPoints, FormatThousands(std::llround(drift->TotalDriftPoints())) + " Pts");
    // The sign is tested before rounding: 1234.6 is shown as 1235 points, 0.3 still shows a line
    // with 0, and exactly 0 leaves the line blank.
    const float current = drift->CurrentDriftPoints();
    SetText(driftUI.currentDriftPoints,
            current > 0.0f ? "+ " + FormatThousands(std::llround(current)) + " Pts" : std::string());
    // A factor below 2 changes nothing worth showing, so the text stays blank until "x 2".
    const int multiplier = drift->DriftMultiplier();
    SetText(driftUI.driftMultiplier, multiplier < 2 ? std::string() : "x " + std::to_string(multiplier));
  }
  SetText(racingUI.rank, "");
  SetText(racingUI.lap, "Lap " + std::to_string(p.lap) + "/" + std::to_string(race.totalLaps));
  SetText(racingUI.currentLapTime, "Time " + p.currentLapTime);
  SetText(racingUI.totalTime, "Total " + p.totalRaceTime);
  SetText(racingUI.previousLapTime, GetPrevLapTime());
  SetText(racingUI.bestLapTime, GetBestLapTime());
}

void RaceUI::WrongwayUI() {
  // Text and sign are written in both cases, so the warning goes away in the first refresh after
  // the player turns round.
  const bool wrong = player_ && player_->goingWrongway;
  SetText(racingUI.wrongwayText, wrong ? "Wrong Way!" : "");
  if (engine::Image* sign = racingUI.wrongwayImage.get()) sign->SetEnabled(wrong);
}

void RaceUI::ShowStartingGrid() {
  RankManager* ranks = RankManager::instance.get();
  if (startingGrid.empty() || !ranks) return;
  // Stops at the shorter of racers and rows, and at the first place with no racer; rows beyond
  // that keep their text. The printed place is the racer's own rank, not the row number.
  for (int i = 0; i < ranks->totalRacers && i < int(startingGrid.size()); ++i) {
    Statistics* racer = ranks->RacerAt(i);
    if (!racer) break;
    const RacerInfoUI& row = startingGrid[size_t(i)];
    SetText(row.position, std::to_string(racer->rank));
    SetText(row.name, racer->racerDetails.racerName);
    SetText(row.vehicleName, racer->racerDetails.vehicleName);
  }
}

// The name comes from `racer` but the speed from racerRanks[entry], so `entry` must be the
// non-negative index that gave the racer. Outside a speed trap race, or when the index lies past
// the end of racerRanks, the plain name is returned.
std::string RaceUI::RowName(const Statistics& racer, int entry) const {
  RaceManager* race = RaceManager::instance.get();
  RankManager* ranks = RankManager::instance.get();
  if (!race || race->_raceType != RaceType::SpeedTrap || !ranks ||
      entry >= int(ranks->racerRanks.size()))
    return racer.racerDetails.racerName;
  return racer.racerDetails.racerName + " [" + FormatDecimal(ranks->racerRanks[size_t(entry)].speedRecord) +
         " " + std::string(SecondCarSpeedUnitName()) + "]";
}

void RaceUI::ShowInRaceStandings() {
  RankManager* ranks = RankManager::instance.get();
  auto& rows = racingUI.inRaceStandings;
  // The same limit of two racers as in RefreshInRaceStandings, which makes these rows visible.
  if (rows.empty() || !ranks || ranks->totalRacers < 2) return;
  for (int i = 0; i < ranks->totalRacers && i < int(rows.size()); ++i) {
    Statistics* racer = ranks->RacerAt(i);
    if (!racer) break;
    const RacerInfoUI& row = rows[size_t(i)];
    SetText(row.name, RowName(*racer, i));
    // Compared by identity, so a rival with the same name as the player is not highlighted.
    const bool player = racer == player_.get();
    const engine::Color colour = player ? racingUI.playerColor : racingUI.normalColor;
    if (engine::Text* t = row.position.get()) MarkRow(*t, colour, player);
    if (engine::Text* t = row.name.get()) MarkRow(*t, colour, player);
  }
}

void RaceUI::VehicleGUI() {
  engine::GameObject* vehicle = player_ ? player_->gameObject() : nullptr;
  // Looked up afresh each frame, so a controller that is added, removed or swapped on the vehicle
  // is noticed.
  const VehicleController controller = VehicleController::Find(vehicle);
  VehicleUI& v = vehicleUI;
  const bool secondCar = controller.kind() == ControllerKind::SecondCar;
  const std::string unit(controller.speedUnitName());
  // With no controller the panel texts and the bar keep their last values. A speed of 99.6 reads
  // 100 for the second car but 99 for the others, where the fraction is cut off.
  if (controller) {
    // The second car shows its speed rounded here and unrounded on the dashboard.
    // The kit car and the motorbike show their whole km/h or mph on the panel.
    const std::string panelSpeed = secondCar ? std::to_string(std::lround(controller.currentSpeed()))
                                             : std::to_string(int(controller.currentSpeed()));
    SetText(v.currentSpeed, panelSpeed + unit);
    SetText(v.currentGear, std::to_string(controller.currentGear()));
    // The second car's bar is its boost amount (0..100).
    const auto* second = dynamic_cast<const secondcar::SecondCarController*>(controller.component());
    // A boost amount of 45 fills the bar to 0.45. Any other controller supplies its own fill
    // through nitroFill.
    if (engine::Image* bar = v.nitroBar.get())
      bar->fillAmount =
          second ? std::clamp(second->nitroAmount / 100.0f, 0.0f, 1.0f) : controller.nitroFill();
  }
  // The speed is divided by maxNeedleAngle, which must not be zero and which also acts as
  // full-scale speed while the multiplier is 1. With angles 20 to 220, multiplier 1 and speed 110,
  // the fraction is 0.5 and the needle stands at 20 + 200 * 0.5 = 120. Without a controller it
  // rests at minNeedleAngle.
  const float fraction = controller ? controller.currentSpeed() / v.maxNeedleAngle : 0.0f;
  v.needleRotation = v.minNeedleAngle + (v.maxNeedleAngle - v.minNeedleAngle) *
                                            std::clamp(fraction * v.rotationMultiplier, 0.0f, 1.0f);
  if (engine::RectTransform* needle = v.needle.get()) {
    // Only z is replaced, so a tilt given to the needle in the scene survives. The minus sign
    // makes z fall as the speed rises.
    engine::Vector3 angles = needle->transform()->localEulerAngles();
    angles.z = -v.needleRotation;
    needle->transform()->SetLocalEulerAngles(angles);
  }

  // The dashboard texts are searched for by name until found and then kept, so a dashboard that
  // enters the scene later is still picked up. The search repeats every frame while either is
  // absent.
  if (!v.speedText3D)
    if (engine::GameObject* o = engine::GameObject::Find("3DSpeedText")) v.speedText3D = o->GetComponent<engine::TextMesh>();
  if (!v.gearText3D)
    if (engine::GameObject* o = engine::GameObject::Find("3DGearText")) v.gearText3D = o->GetComponent<engine::TextMesh>();
  // Comes after the needle, which must drop back to rest even without a controller.
  if (!controller) return;
  if (engine::TextMesh* t = v.speedText3D.get()) t->text = raceui::PlainSpeed(controller.currentSpeed()) + unit;
  if (engine::TextMesh* t = v.gearText3D.get()) t->text = std::to_string(controller.currentGear());
}

}  // namespace game
