// The records screen: the tracks down the left, the shown track's table of
// race types on the right. 1920x1080 canvas units; every text is 30 units or
// more so that it still reads on a 960x540 window.
#include "content/scenes/records_screen.h"

#include <string>

#include "content/scenes/garage_widgets.h"
#include "content/tracks/track_catalog.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/focus_scope.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "src/menus/garage_menu_controller.h"
#include "src/menus/menu_manager.h"
#include "src/menus/records_screen.h"

namespace content::garage {
namespace {

using namespace engine;

// Lays out a two-part screen and hands its pieces to a RecordsScreen component. Track buttons fill
// the left side and a card with one row per race type fills the right. The builder fills parallel
// lists on the component: one set runs by track index, the index each button passes to ShowTrack,
// and the other by table row. An entry pushed to one list of a set needs its partner in the
// others. The launcher receives the panel, which starts hidden, and the mode panel gets a button
// wired to OpenRecords.
const Vector2 kTopLeft(0, 1), kTopRight(1, 1), kTop(0.5f, 1), kLeft(0, 0.5f);

// Heights are offsets down from a top edge, so they are negative. Track buttons are 110 high at a
// step of 130, which leaves 20 between them.
constexpr float kListTop = -236.0f;
constexpr float kTrackStep = 130.0f;
// Measured to the middle of the first row. Row 7 sits at -200 - 6 * 80 = -680 and ends at -717,
// inside the card's 760; an eighth row would end at -797 and run out of it.
constexpr float kRowTop = -200.0f;
constexpr float kRowStep = 80.0f;
constexpr float kRowHeight = 74.0f;

// The table's columns: left edge and width inside the card.
struct Column {
  const char* heading;
  float x, width;
};
// Each column starts where the one before ends: 40 + 380 = 420, 420 + 270 = 690, 690 + 430 = 1120.
// The last ends at 1320, the right edge of the row bands, so widening one means moving those after
// it.
constexpr Column kColumns[] = {{"RACE TYPE", 40, 380},
                               {"BEST LAP", 420, 270},
                               {"BEST RESULT", 690, 430},
                               {"SET ON", 1120, 200}};

}  // namespace

void BuildRecordsScreen(Transform* canvas, game::GarageMenuController& garage,
                        game::MenuManager& launcher, std::vector<Button*>& backButtons) {
  // The way in, beside the modes: the top right of the mode panel, left of the wallet.
  if (GameObject* modes = garage.modeSelectionPanel.get()) {
    // Anchor and pivot are both the top right corner, so the button covers 344 to 644 units in
    // from the panel's right edge.
    Button* open = DarkButton(modes->transform(), "Records", "RECORDS", kTopRight,
                              Vector2(-344, -28), Vector2(300, 84), kTopRight, 34);
    open->onClick.AddListener(&launcher, &game::MenuManager::OpenRecords);
  }

  GameObject* panel = Group(canvas, "RecordsPanel");
  launcher.recordsPanel = panel;
  Transform* p = panel->transform();
  auto* screen = panel->AddComponent<game::RecordsScreen>();

  Button* back =
      DarkButton(p, "Back", "BACK", kTopLeft, Vector2(28, -28), Vector2(200, 84), kTopLeft);
  back->onClick.AddListener(&launcher, &game::MenuManager::GoBack);
  backButtons.push_back(back);
  Label(p, "Title", "RECORDS", 64, kTop, Vector2(0, -96), Vector2(1100, 84),
        TextAnchor::UpperCenter, Color::white, true);
  Label(p, "Subtitle", "Your best on every track", 32, kTop, Vector2(0, -176), Vector2(800, 44),
        TextAnchor::UpperCenter, kDim);

  // The tracks.
  Button* first = nullptr;
  const std::vector<TrackDefinition>& tracks = Tracks();
  for (size_t i = 0; i < tracks.size(); ++i) {
    // The first button starts 30 below the table's top edge, at -266, and the next at -396.
    const float y = kListTop - 30.0f - kTrackStep * float(i);
    Button* track = DarkButton(p, "Track" + std::to_string(i + 1), "", kTopLeft, Vector2(60, y),
                               Vector2(440, 110), kTopLeft);
    Label(track->transform(), "Name", tracks[i].name, 36, kLeft, Vector2(40, 0), Vector2(380, 60),
          TextAnchor::MiddleLeft, Color::white, true);
    Image* mark =
        Card(track->transform(), "Shown", kAccent, kLeft, Vector2(10, 0), Vector2(12, 74), kLeft);
    // Only the first track's mark starts visible, and the others are created switched off.
    mark->gameObject()->SetActive(i == 0);
    // The bound index is the track's place in the four lists below, so the pushes must keep
    // catalogue order and none may be skipped.
    track->onClick.AddListener(screen, &game::RecordsScreen::ShowTrack, int(i));
    screen->trackScenes.push_back(tracks[i].scene);
    screen->trackNames.push_back(tracks[i].name);
    screen->trackButtons.push_back(track);
    screen->shownMarks.push_back(mark->gameObject());
    // Stays null when the catalogue is empty, which the focus choice at the end relies on.
    if (!first) first = track;
  }

  // The shown track's table.
  Image* card =
      Card(p, "Table", kCard, kTopRight, Vector2(-60, kListTop), Vector2(1340, 760), kTopRight);
  Transform* c = card->transform();
  screen->trackTitle = Label(c, "Track", "", 48, kTopLeft, Vector2(40, -24), Vector2(1260, 64),
                             TextAnchor::UpperLeft, kAccent, true);
  for (const Column& column : kColumns)
    Label(c, column.heading, column.heading, 30, kTopLeft, Vector2(column.x, -116),
          Vector2(column.width, 44), TextAnchor::UpperLeft, kDim, true);
  // The order here is the order of the rows, and the same list goes to the screen below so that a
  // row number finds its race type.
  const std::vector<game::RaceType> types = {
      game::RaceType::Circuit,   game::RaceType::LapKnockout, game::RaceType::TimeTrial,
      game::RaceType::SpeedTrap, game::RaceType::Checkpoints, game::RaceType::Elimination,
      game::RaceType::Drift};
  for (size_t row = 0; row < types.size(); ++row) {
    const float y = kRowTop - kRowStep * float(row);
    // Every other row on a lighter band, so a row reads across (band and texts
    // are placed by their left middle).
    if (row % 2 == 0)
      Card(c, "Band" + std::to_string(row + 1), kBarBack, kTopLeft, Vector2(20, y),
           Vector2(1300, kRowHeight), kLeft);
    // Object names count from 1 while the lists count from 0: lapTexts[0] is the text named
    // "Row1Lap".
    const std::string rowName = "Row" + std::to_string(row + 1);
    Label(c, rowName + "Type",
          game::GarageMenuController::ModeTitle(game::RaceTypeName(types[row])), 34, kTopLeft,
          Vector2(kColumns[0].x, y), Vector2(kColumns[0].width, kRowHeight), TextAnchor::MiddleLeft,
          Color::white, true);
    // The dash stands in the cell until something writes a record there.
    screen->lapTexts.push_back(
        Label(c, rowName + "Lap", "-", 34, kTopLeft, Vector2(kColumns[1].x, y),
              Vector2(kColumns[1].width, kRowHeight), TextAnchor::MiddleLeft, Color::white));
    screen->resultTexts.push_back(
        Label(c, rowName + "Result", "-", 34, kTopLeft, Vector2(kColumns[2].x, y),
              Vector2(kColumns[2].width, kRowHeight), TextAnchor::MiddleLeft, kGold, true));
    screen->setOnTexts.push_back(
        Label(c, rowName + "SetOn", "-", 30, kTopLeft, Vector2(kColumns[3].x, y),
              Vector2(kColumns[3].width, kRowHeight), TextAnchor::MiddleLeft, kDim));
  }
  screen->raceTypes = types;

  // Keys and pad start on the first track, or on BACK when there are no tracks, so the focus still
  // has a target.
  panel->AddComponent<FocusScope>()->defaultFocus = first ? first : back;
  panel->SetActive(false);
}

}  // namespace content::garage
