// The replay on the HUD: the results offer it only when there is one, its
// panel's controls drive the replay, its bar follows the replay's progress and
// the finish word gives way to it.
#include <gtest/gtest.h>

#include "engine/audio/audio_listener.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/selectable.h"
#include "src/menus/stored_keys.h"
#include "src/replay/replay_manager.h"
#include "tests/src/race_ui/hud_fixture.h"

namespace {

using game::RaceState;
using game::ReplayManager;

// Plays a short race with or without a ReplayManager, brings it to Complete and clicks the HUD's
// buttons by object name, then reads back the race state, panels, playback speed, time scale and
// listener volume. LoadRace comes first in each test, because the race, the HUD and the replay the
// helpers reach exist only after it. The time scale is shared by the whole process, so the fixture
// puts it back.
class HudReplayTest : public hudtest::HudTest {
 protected:
  // Slow motion and pause set a static that outlives the fixture. A test that stops early on a
  // failed ASSERT while paused would otherwise leave the next one running at time scale 0.
  ~HudReplayTest() override { engine::Time::SetTimeScale(1.0f); }

  void LoadRace(bool withReplay) {
    racetest::TrackOptions o;
    o.opponentTemplates = 1;
    o.configure = [withReplay](game::RaceManager& r) {
      if (withReplay) r.gameObject()->AddComponent<ReplayManager>();
      r.showStartingGrid = true;
    };
    LoadHud(o);
    race()->StartRace();
  }
  static void Press(const char* button) {
    engine::GameObject* object = engine::GameObject::Find(button);
    // A failed ASSERT returns from this helper only, not from the calling test, so the test goes
    // on without the click.
    ASSERT_NE(object, nullptr) << button;
    object->GetComponent<engine::Button>()->onClick.Invoke();
  }
  ReplayManager* replay() const { return ReplayManager::instance.get(); }
  engine::GameObject* finishWord() const { return hud()->racingUI.finishedText->gameObject(); }
};

TEST_F(HudReplayTest, TheResultsOfferTheReplayOnlyWhenOneWasRecorded) {
  LoadRace(false);
  race()->EndRace(1);
  race()->SwitchRaceState(RaceState::Complete);
  EXPECT_FALSE(Shown(hud()->replayButton)) << "no replay manager";
}

TEST_F(HudReplayTest, TheReplayPanelsControlsDriveTheReplay) {
  LoadRace(true);
  race()->SwitchRaceState(RaceState::Complete);
  EXPECT_FALSE(Shown(hud()->replayButton)) << "nothing recorded yet";
  RunFrames(200);
  race()->EndRace(1);
  race()->SwitchRaceState(RaceState::Complete);
  ASSERT_TRUE(Shown(hud()->replayButton));
  ASSERT_GE(replay()->TotalFrames, 200);

  Press("Replay");
  EXPECT_EQ(race()->_raceState, RaceState::Replay);
  EXPECT_TRUE(Shown(hud()->replayPanel));
  EXPECT_FALSE(finishWord()->activeSelf()) << "the finish word gives way to the replay";
  // If each frame plays one recorded frame, 50 of 200 is 0.25; the 0.2 bound below leaves room for
  // up to 249 recorded frames.
  RunFrames(50);
  EXPECT_FLOAT_EQ(hud()->progressBar->fillAmount, replay()->ReplayPercent);
  EXPECT_GT(replay()->ReplayPercent, 0.2f);

  Press("SlowMotion");
  EXPECT_EQ(engine::Time::timeScale(), 0.5f);
  // Pressed out of slow motion, so the speed button has to bring the time scale back to 1 as well
  // as set the speed. Rewind then keeps the 4 and turns its sign, and Speed2 makes it positive
  // again.
  Press("Speed4");
  EXPECT_EQ(replay()->PlaybackSpeed(), 4);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  Press("Rewind");
  EXPECT_EQ(replay()->PlaybackSpeed(), -4);
  Press("Speed2");
  EXPECT_EQ(replay()->PlaybackSpeed(), 2);
  Press("PauseReplay");
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  Press("PauseReplay");
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);

  Press("ExitReplay");
  EXPECT_EQ(race()->_raceState, RaceState::Complete);
  EXPECT_TRUE(Shown(hud()->raceCompletePanel));
  EXPECT_TRUE(finishWord()->activeSelf());
}

TEST_F(HudReplayTest, WatchingTheReplayOpensNoFurtherLevel) {
  StoredPrefs({{"RaceType", std::string("LapKnockout")}, {"LapKnockoutUnlocked", 1}});
  LoadRace(true);
  RunFrames(100);
  race()->EndRace(1);
  race()->SwitchRaceState(RaceState::Complete);
  // Finishing raised the stored value from 1 to 2. Each exit below enters Complete again, so
  // counting every entry would give 5 after three rounds.
  ASSERT_EQ(game::stored::LapKnockoutUnlocked.Get(), 2);
  for (int i = 0; i < 3; ++i) {
    Press("Replay");
    RunFrames(10);
    Press("ExitReplay");
    ASSERT_EQ(race()->_raceState, RaceState::Complete);
  }
  EXPECT_EQ(game::stored::LapKnockoutUnlocked.Get(), 2);
}

// The results are silent; the race played again is heard at the player's
// stored volume, and leaving it silences the results again.
TEST_F(HudReplayTest, TheReplayIsHeardAtThePlayersVolumeAndTheResultsAreSilent) {
  StoredPrefs({{"SoundsVolume", 0.6f}});
  LoadRace(true);
  RunFrames(100);
  race()->EndRace(1);
  race()->SwitchRaceState(RaceState::Complete);
  EXPECT_FLOAT_EQ(engine::AudioListener::volume, 0.0f);
  // The second round starts with the listener already at 0, so the volume has to come from the
  // stored 0.6 and not from what the listener had before.
  for (int i = 0; i < 2; ++i) {
    Press("Replay");
    EXPECT_FLOAT_EQ(engine::AudioListener::volume, 0.6f);
    RunFrames(10);
    Press("ExitReplay");
    EXPECT_FLOAT_EQ(engine::AudioListener::volume, 0.0f);
  }
}

}  // namespace
