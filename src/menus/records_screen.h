// RecordsScreen: the garage's records screen. A list of tracks on one side
// and, for the track shown, one row per race type with the player's best lap,
// best result and the day it was set (RecordBook), "-" where nothing is set.
//
// The track shown follows the keys' focus on the track buttons and a click
// on one; the texts are read from the book whenever the screen comes to the
// front and when the track changes. Scene data (every list may be shorter
// than another: missing widgets are skipped).
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "src/core/race_enums.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class RecordsScreen : public engine::Behaviour {
 public:
  // The tracks: race scene names (the book's keys) and the names shown.
  std::vector<std::string> trackScenes, trackNames;
  // One button per track, and the mark that shows on the shown track's.
  std::vector<engine::Ref<engine::Button>> trackButtons;
  std::vector<engine::Ref<engine::GameObject>> shownMarks;
  // The shown track's name over the table.
  engine::Ref<engine::Text> trackTitle;
  // The table's rows: their race types and, per row, the three texts.
  std::vector<RaceType> raceTypes;
  std::vector<engine::Ref<engine::Text>> lapTexts, resultTexts, setOnTexts;

  // Button handler: shows track `index`.
  void ShowTrack(int index);
  // The track whose records show.
  int shownTrack() const { return shownTrack_; }

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  void Refresh();
  int shownTrack_ = 0;
};

}  // namespace game
