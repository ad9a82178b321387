// The garage scene as the player meets it: every screen wired, the track
// entries behind the level and free-race screens, the track pictures, and the
// way from the showroom to a race with the keys alone.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "content/content.h"
#include "content/scenes/garage_scene.h"
#include "content/scenes/garage_track_map.h"
#include "content/tracks/track_catalog.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input_backend.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_system.h"
#include "src/ads/ads_manager.h"
#include "src/menus/car_manager.h"
#include "src/menus/garage_menu_controller.h"
#include "src/menus/menu_manager.h"
#include "src/menus/stored_keys.h"
#include "src/race/race_manager.h"
#include "tests/content/garage_fixture.h"

namespace {

namespace stored = game::stored;

// Drives the garage from its showroom through the mode, level and free-race screens by scripted
// keys and pad buttons, then checks which widget has the focus, what is stored and which scene is
// active. The base fixture puts in a memory preference store and the input, interface and physics
// systems, so a test opens the garage first and then presses. Screens and races are reached
// through the singletons the scene creates, which exist only after that opening. The entry list
// and the track pictures are tested straight from the content functions, with no scene loaded.
class GarageSceneTest : public testsupport::GarageTest {
 protected:
  // Counts 50 frames to the second, and the added half rounds to the nearest frame instead of
  // cutting down: 3.1 s gives 155 frames.
  void RunSeconds(float seconds) { RunFrames(int(seconds * 50.0f + 0.5f)); }
  static std::string SceneName() { return engine::SceneManager::GetActiveScene()->name(); }
};

TEST_F(GarageSceneTest, EveryModeHasALevelPerTrackAndEveryRaceTypeIsAFreeRaceOnEveryTrack) {
  const std::vector<game::MenuTrack> entries = content::GarageTracks();
  const auto& tracks = content::Tracks();
  const size_t levels = content::GarageModes().size() * tracks.size();
  // The list has two parts: a level for each mode and track, then seven free races per track. The
  // loop tells them apart by index alone, so a wrong total has to stop the test here.
  ASSERT_EQ(entries.size(), levels + tracks.size() * 7);
  std::set<std::pair<std::string, game::RaceType>> free;
  for (size_t i = 0; i < entries.size(); ++i) {
    const game::MenuTrack& e = entries[i];
    SCOPED_TRACE(e.sceneName + " " + std::string(game::RaceTypeName(e.raceType)));
    const content::TrackDefinition* track = content::FindTrack(e.sceneName);
    ASSERT_NE(track, nullptr);
    EXPECT_TRUE(engine::SceneManager::IsRegistered(e.sceneName));
    // Strictly fewer opponents than grid slots, which leaves a slot for the player.
    EXPECT_LT(e.aiCount, track->gridSlots);
    EXPECT_GE(e.laps, 1);
    EXPECT_NE(e.image, nullptr);
    EXPECT_FALSE(e.trackLength.empty());
    // Levels are laid out mode by mode, so the index divided by the track count is the mode and
    // the remainder is the track. With five tracks, entry 7 is mode 1 on track 2, both counted
    // from zero.
    if (i < levels) {
      // Level l of mode m races on track l.
      EXPECT_EQ(e.raceType, *game::ParseRaceType(content::GarageModes()[i / tracks.size()]));
      EXPECT_EQ(e.sceneName, tracks[i % tracks.size()].scene);
    } else {
      free.insert({e.sceneName, e.raceType});
      if (e.raceType == game::RaceType::Drift || e.raceType == game::RaceType::TimeTrial) {
        EXPECT_EQ(e.aiCount, 0) << "driven alone";
      }
      if (e.raceType == game::RaceType::LapKnockout || e.raceType == game::RaceType::Elimination) {
        EXPECT_GE(e.aiCount, 1);
      }
    }
  }
  // The set swallows duplicates. Given the total asserted above, it can reach this size only if no
  // pair of track and race type repeats.
  EXPECT_EQ(free.size(), tracks.size() * 7) << "each race type once on each track";
}

TEST_F(GarageSceneTest, TheSceneWiresEveryScreenTheGarageNeeds) {
  OpenGarage();
  game::GarageMenuController* garage = game::GarageMenuController::instance.get();
  game::CarManager* cars = game::CarManager::instance.get();
  game::MenuManager* launcher = game::MenuManager::instace.get();
  // The three pointers are dereferenced from here on, so a missing one ends the test instead of
  // crashing it.
  ASSERT_TRUE(garage && cars && launcher);
  EXPECT_EQ(cars->carsName, (std::vector<std::string>{"Comet", "Falcon", "Viper"}));
  ASSERT_EQ(cars->cars.size(), 3u);
  EXPECT_TRUE(cars->cars[0]->activeSelf());
  EXPECT_FALSE(cars->cars[1]->activeSelf());
  EXPECT_EQ(cars->buyBtn.size(), 3u);
  EXPECT_EQ(garage->modeLockeBtn.size(), 2u);
  EXPECT_EQ(garage->levelLockeBtn.size(), content::Tracks().size());
  EXPECT_EQ(garage->Enoughcoinspanel.size(), 2u);
  EXPECT_TRUE(garage->modeSelectionCanvas && garage->loadingPanel && garage->loadingBar && garage->Nointernet);
  EXPECT_TRUE(launcher->trackSelectPanel && launcher->loadingScreen && launcher->mainPanel);
  EXPECT_FALSE(garage->modeSelectionCanvas->activeSelf());
  EXPECT_EQ(launcher->menuTracks.size(), content::GarageTracks().size());
  // The fixture starts each test on a new memory store, so no earlier balance can show here.
  for (const auto& text : garage->garageTexts) EXPECT_EQ(text->text, "0");
}

TEST_F(GarageSceneTest, TheKeysAloneTakeThePlayerFromTheShowroomToALapKnockoutRace) {
  OpenGarage();
  EXPECT_EQ(Selected(), "Continue");
  Tap(engine::KeyCode::Return);
  // The mode screen doesn't take the focus at once; the wait lets the change of screen finish
  // before the next key, which would otherwise go to the wrong widget.
  RunSeconds(3.1f);
  EXPECT_EQ(Selected(), "Mode1");
  Tap(engine::KeyCode::Return);
  // Read before the next wait: the choice is stored on the key press itself, not when the race
  // loads.
  EXPECT_EQ(stored::ChosenRaceType.Get(), "LapKnockout");
  RunSeconds(3.1f);
  EXPECT_EQ(Selected(), "Level1");
  Tap(engine::KeyCode::Return);
  EXPECT_EQ(stored::SceneToLoad.Get(), content::Tracks().front().scene);
  EXPECT_EQ(stored::PlayerVehicle.Get(), "Comet");
  RunSeconds(3.2f);
  EXPECT_EQ(SceneName(), content::Tracks().front().scene);
  ASSERT_NE(game::RaceManager::instance.get(), nullptr);
  // The mode picked two screens earlier has to survive the scene change and reach the race's own
  // manager.
  EXPECT_EQ(game::RaceManager::instance->_raceType, game::RaceType::LapKnockout);
}

TEST_F(GarageSceneTest, ThePadReachesTheFreeRaceScreenAndItsBGoesBackWithoutQuitting) {
  constexpr int kA = 0, kB = 1, kDPadDown = 11;
  OpenGarage();
  // Holds the button for two frames and releases it for two, so that pressing the same button
  // again counts as a new press.
  auto press = [this](int button) {
    engine::Input::scriptedBackend()->SetPadButton(button, true);
    RunFrames(2);
    engine::Input::scriptedBackend()->SetPadButton(button, false);
    RunFrames(2);
  };
  engine::Input::scriptedBackend()->SetPadConnected(true);
  press(kA);  // Continue
  RunSeconds(3.1f);
  EXPECT_EQ(Selected(), "Mode1");
  press(kDPadDown);
  EXPECT_EQ(Selected(), "FreeRace");
  press(kA);
  EXPECT_EQ(game::MenuManager::instace->state, game::MenuManager::State::TrackSelect);
  EXPECT_EQ(Selected(), "Race1");
  // B steps back one screen at a time: first from the free races to the modes, then from the modes
  // to the showroom. Neither press may end in a quit request.
  press(kB);
  EXPECT_EQ(game::MenuManager::instace->state, game::MenuManager::State::Main);
  EXPECT_EQ(Selected(), "Mode1");
  press(kB);  // the modes' back button: the showroom
  EXPECT_FALSE(game::GarageMenuController::instance->modeSelectionCanvas->activeSelf());
  EXPECT_FALSE(runtime.quitRequested());
}

TEST_F(GarageSceneTest, ALockedCarsPurchaseWithTooFewCoinsShowsTheNoticeAndTheFocusComesBack) {
  OpenGarage();
  Tap(engine::KeyCode::UpArrow);
  Tap(engine::KeyCode::UpArrow);
  ASSERT_EQ(Selected(), "NextCar");
  Tap(engine::KeyCode::Return);
  // Moving on to the second car, which isn't owned, must block the way to a race until it is
  // bought.
  EXPECT_FALSE(game::CarManager::instance->startBtn->interactable);
  Tap(engine::KeyCode::DownArrow);
  ASSERT_EQ(Selected(), "BuyCar");
  Tap(engine::KeyCode::Return);
  engine::GameObject* notice = engine::GameObject::Find("NotEnoughCoins");
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->activeSelf());
  EXPECT_EQ(Selected(), "OK");
  Tap(engine::KeyCode::Return);
  // The pointer found while the notice was showing is kept, so its state can still be read after
  // it closes.
  EXPECT_FALSE(notice->activeSelf());
  EXPECT_EQ(Selected(), "BuyCar");
  // Checks that the key was never written, which is stricter than reading a false value from it.
  EXPECT_FALSE(stored::Car2Bought.IsSet());
}

TEST_F(GarageSceneTest, OnTheFreeRaceScreenTheArrowsPickARaceAndEscapeGoesBack) {
  OpenGarage();
  // Calls the controller directly to skip the timed change from the showroom, which the key and
  // pad tests already cover.
  game::GarageMenuController::instance->BackToCarModeSelection();
  RunFrames(2);
  game::MenuManager::instace->OpenTrackSelect();
  RunFrames(2);
  Tap(engine::KeyCode::DownArrow);
  // Down and then up must land on the first race again, so the grid's links work in both
  // directions.
  Tap(engine::KeyCode::UpArrow);
  EXPECT_EQ(Selected(), "Race1");
  Tap(engine::KeyCode::RightArrow);
  EXPECT_EQ(Selected(), "Race2");
  Tap(engine::KeyCode::Escape);
  EXPECT_FALSE(runtime.quitRequested());
  EXPECT_EQ(game::MenuManager::instace->state, game::MenuManager::State::Main);
  // Looks at the whole hierarchy, because the panel's own flag could be on while a parent keeps it
  // hidden.
  EXPECT_TRUE(game::GarageMenuController::instance->modeSelectionPanel->activeInHierarchy());
  // Back on the screen, the focus starts on its first race again.
  game::MenuManager::instace->OpenTrackSelect();
  RunFrames(2);
  EXPECT_EQ(Selected(), "Race1");
  Tap(engine::KeyCode::Return);
  EXPECT_EQ(stored::ChosenRaceType.Get(), "Circuit");
}

TEST_F(GarageSceneTest, ATimeTrialOnTheFreeRaceScreenIsChosenAndDrivenAlone) {
  OpenGarage();
  game::GarageMenuController::instance->BackToCarModeSelection();
  RunFrames(2);
  game::MenuManager::instace->OpenTrackSelect();
  RunFrames(2);
  Tap(engine::KeyCode::RightArrow);
  Tap(engine::KeyCode::RightArrow);
  ASSERT_EQ(Selected(), "Race3");
  const engine::GameObject* button = engine::GameObject::Find("Race3");
  ASSERT_NE(button, nullptr);
  const auto* type = button->transform()->Find("Type")->gameObject()->GetComponent<engine::Text>();
  ASSERT_NE(type, nullptr);
  // The button shows a spaced, upper-case label, while the stored value below is the race type's
  // own name, "TimeTrial".
  EXPECT_EQ(type->text, "TIME TRIAL");
  Tap(engine::KeyCode::Return);
  EXPECT_EQ(stored::ChosenRaceType.Get(), "TimeTrial");
  EXPECT_EQ(stored::Opponents.Get(), 0);
  EXPECT_EQ(stored::SceneToLoad.Get(), content::Tracks().front().scene);
}

TEST(GarageTrackMap, ThePictureHoldsTheWholeLapInsideItsMargin) {
  for (const content::TrackDefinition& track : content::Tracks()) {
    SCOPED_TRACE(track.scene);
    auto picture = content::DrawTrackMap(track, 128);
    ASSERT_EQ(picture->width(), 128);
    int road = 0, start = 0, outside = 0;
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) {
        const engine::Color32 c = picture->GetPixel(x, y);
        // Fully transparent pixels are background; whatever is drawn counts as road, the start
        // mark included.
        if (c.a == 0) continue;
        ++road;
        if (c.r == 255 && c.g == 140) ++start;
        // The margin is six pixels on each side, columns and rows 0 to 5 and 122 to 127.
        const bool inMargin = x < 6 || y < 6 || x >= 122 || y >= 122;
        if (inMargin) ++outside;
      }
    EXPECT_GT(road, 500);
    // The upper bound is 8192 of 16384 pixels, so a picture filled in solid fails as surely as an
    // empty one.
    EXPECT_LT(road, 128 * 128 / 2);
    EXPECT_GT(start, 0);
    EXPECT_EQ(outside, 0);
  }
}

TEST(GarageTrackMap, LengthsReadInMetresOrKilometres) {
  EXPECT_EQ(content::TrackLengthText(850.2f), "850 m");
  EXPECT_EQ(content::TrackLengthText(999.4f), "999 m");
  // The unit follows the rounded length: 999.6 rounds to 1000 and so reads in kilometres, where
  // 999.4 stays at 999 m. This avoids a label of "1000 m".
  EXPECT_EQ(content::TrackLengthText(999.6f), "1.0 km");
  EXPECT_EQ(content::TrackLengthText(2345.0f), "2.3 km");
}

}  // namespace
