// The garage's records screen as the player meets it: reached from the mode
// panel with the keys, the stored records of the track in focus, "-" where
// nothing is set, and back by Escape or the pad's B.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/content.h"
#include "content/scenes/garage_scene.h"
#include "content/tracks/track_catalog.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input_backend.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "src/ads/ads_manager.h"
#include "src/menus/garage_menu_controller.h"
#include "src/menus/menu_manager.h"
#include "tests/content/garage_fixture.h"

namespace {

class RecordsScreenTest : public testsupport::GarageTest {
 protected:
  // Opens the garage on `stored` and goes to the mode panel.
  void OpenModes(engine::PrefMap stored) {
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>(std::move(stored)));
    OpenGarage();
    game::GarageMenuController::instance->BackToCarModeSelection();
    RunFrames(2);
  }
  static engine::GameObject* Panel() { return game::MenuManager::instace->recordsPanel.get(); }
  static std::string TextOf(const std::string& path) {
    engine::Transform* t = Panel()->transform()->Find(path);
    EXPECT_NE(t, nullptr) << path;
    return t ? t->gameObject()->GetComponent<engine::Text>()->text : "";
  }
  // Row `row` (1 = Circuit .. 7 = Drift): best lap, best result, set on.
  static std::string Row(int row) {
    const std::string name = "Table/Row" + std::to_string(row);
    return TextOf(name + "Lap") + " | " + TextOf(name + "Result") + " | " + TextOf(name + "SetOn");
  }
  // Goes from the mode panel to the records screen with the keys alone.
  void OpenRecordsByKeys() {
    Tap(engine::KeyCode::RightArrow);
    for (int i = 0; i < 4 && Selected() != "Records"; ++i) Tap(engine::KeyCode::UpArrow);
    ASSERT_EQ(Selected(), "Records");
    Tap(engine::KeyCode::Return);
    ASSERT_TRUE(Panel()->activeInHierarchy());
  }
};

TEST_F(RecordsScreenTest, ShowsTheStoredRecordsOfTheTrackInFocusAndADashWhereNothingIsSet) {
  const auto& tracks = content::Tracks();
  ASSERT_GE(tracks.size(), 2u);
  const std::string first = "Record." + tracks[0].scene + ".";
  const std::string second = "Record." + tracks[1].scene + ".";
  OpenModes({
      {first + "Circuit.BestLap", 62.5f},
      {first + "Circuit.Place", 2},
      {first + "Circuit.SetOn", std::string("2026-12-24")},
      {first + "TimeTrial.BestLap", 61.0f},
      // Damaged: counts as not set.
      {first + "Elimination.Place", std::string("first")},
      {second + "Drift.Score", 260000.0f},
      {second + "Drift.Place", 2},
      {second + "Drift.SetOn", std::string("2026-12-25")},
      {second + "SpeedTrap.Place", 1},
      {second + "SpeedTrap.Score", 312.4f},
      // The HUD's own best time is not the book's.
      {"BestTimeFloat" + tracks[1].scene, 50.0f},
  });
  OpenRecordsByKeys();
  EXPECT_EQ(Selected(), "Track1") << "the focus starts on the first track";
  EXPECT_EQ(TextOf("Table/Track"), tracks[0].name);
  EXPECT_EQ(Row(1), "01:02:50 | 2nd | 2026-12-24");
  EXPECT_EQ(Row(2), "- | - | -");
  EXPECT_EQ(Row(3), "01:01:00 | 01:01:00 | -") << "a record stored without its day";
  EXPECT_EQ(Row(6), "- | - | -");
  EXPECT_EQ(Row(7), "- | - | -");

  Tap(engine::KeyCode::DownArrow);
  EXPECT_EQ(Selected(), "Track2");
  EXPECT_EQ(TextOf("Table/Track"), tracks[1].name) << "the table follows the focus";
  EXPECT_EQ(Row(1), "- | - | -");
  EXPECT_EQ(Row(4), "- | 1st  ·  312 trap speed | -");
  EXPECT_EQ(Row(7), "- | Silver  ·  260,000 pts | 2026-12-25");
  EXPECT_TRUE(Panel()->transform()->Find("Track2/Shown")->gameObject()->activeSelf());
  EXPECT_FALSE(Panel()->transform()->Find("Track1/Shown")->gameObject()->activeSelf());
}

TEST_F(RecordsScreenTest, EscapeAndThePadsBGoBackToTheModesWithoutQuitting) {
  for (engine::KeyCode back : {engine::KeyCode::Escape, engine::KeyCode::JoystickButton1}) {
    OpenModes({});
    OpenRecordsByKeys();
    Tap(back);
    EXPECT_FALSE(runtime.quitRequested());
    EXPECT_FALSE(Panel()->activeInHierarchy());
    EXPECT_TRUE(game::GarageMenuController::instance->modeSelectionPanel->activeInHierarchy());
    EXPECT_EQ(game::MenuManager::instace->state, game::MenuManager::State::Main);
  }
}

// Records set while the garage was away (a race) show on the next visit.
TEST_F(RecordsScreenTest, TheScreenReadsTheBookEachTimeItOpens) {
  OpenModes({});
  OpenRecordsByKeys();
  EXPECT_EQ(Row(1), "- | - | -");
  Tap(engine::KeyCode::Escape);
  engine::Prefs::SetInt("Record." + content::Tracks()[0].scene + ".Circuit.Place", 1);
  OpenRecordsByKeys();
  EXPECT_EQ(Row(1), "- | 1st | -");
}

}  // namespace
