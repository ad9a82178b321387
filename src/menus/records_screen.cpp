// The records screen's texts.
#include "src/menus/records_screen.h"

#include "engine/core/game_object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "src/menus/race_records.h"

namespace game {
namespace {

// Fills a table with one track's stored records, a row per race type. A focus change found in
// Update, or a direct call, goes through ShowTrack, which sets shownTrack_ and calls Refresh;
// OnEnable calls Refresh alone, so the chosen track is kept. Refresh reads the book anew and sends
// the row texts through Write, which skips rows without a widget.
void Write(const std::vector<engine::Ref<engine::Text>>& texts, size_t row,
           const std::string& value) {
  if (row < texts.size() && texts[row]) texts[row]->text = value;
}

}  // namespace

void RecordsScreen::ShowTrack(int index) {
  if (index < 0 || index >= int(trackScenes.size())) return;
  shownTrack_ = index;
  Refresh();
}

void RecordsScreen::OnEnable() { Refresh(); }

void RecordsScreen::Update() {
  // The table follows the keys' focus through the track list.
  const engine::GameObject* focused = engine::EventSystem::currentSelectedGameObject();
  if (!focused) return;
  for (size_t i = 0; i < trackButtons.size(); ++i)
    if (trackButtons[i] && trackButtons[i]->gameObject() == focused && int(i) != shownTrack_) {
      // Reached only for a track other than the shown one, so resting focus does not read the book
      // again each frame.
      ShowTrack(int(i));
      return;
    }
}

void RecordsScreen::Refresh() {
  for (size_t i = 0; i < shownMarks.size(); ++i)
    if (shownMarks[i]) shownMarks[i]->SetActive(int(i) == shownTrack_);
  // With no tracks, index 0 already stops here, and the texts stay as they were.
  if (shownTrack_ >= int(trackScenes.size())) return;
  const std::string& scene = trackScenes[size_t(shownTrack_)];
  if (trackTitle)
    trackTitle->text =
        shownTrack_ < int(trackNames.size()) ? trackNames[size_t(shownTrack_)] : scene;
  for (size_t row = 0; row < raceTypes.size(); ++row) {
    const RaceRecord record = RecordBook::Read(scene, raceTypes[row]);
    Write(lapTexts, row, RecordBook::LapText(record));
    Write(resultTexts, row, RecordBook::ResultText(raceTypes[row], record));
    Write(setOnTexts, row,
          record.empty() || record.setOn.empty() ? std::string("-") : record.setOn);
  }
}

}  // namespace game
