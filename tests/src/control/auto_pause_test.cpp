// The race pausing by itself: the window losing the focus (as the stored
// setting allows) and the game pad pulled out, only while the race runs, and
// never resuming by itself.
#include <functional>
#include <string>
#include <vector>

#include "tests/src/control/player_input_fixture.h"

namespace controltest {
namespace {

using engine::KeyCode;
using engine::ScriptedInputBackend;
using game::RaceState;

// One row of the table: before runs once the scene has had its first frame, event follows it, and
// expected is the race's state one frame later.
struct PauseCase {
  const char* name;
  // Before the event: the stored setting, the race's state, the component.
  std::function<void(game::RaceManager&, game::AutoPause&)> before;
  // The event itself.
  std::function<void(ScriptedInputBackend&)> event;
  RaceState expected;
};

void LoseFocus(ScriptedInputBackend& s) { s.SetFocused(false); }
void Unplug(ScriptedInputBackend& s) { s.SetPadConnected(false); }
void Nothing(game::RaceManager&, game::AutoPause&) {}

TEST_F(PlayerInputTest, TheRacePausesByItselfOnlyWhileItRuns) {
  // The first row stores no setting, so a missing PauseOnFocusLoss has to count as on. After the
  // finish the expected state is still Racing, because raceCompleted is a flag apart from
  // _raceState.
  const std::vector<PauseCase> cases = {
      {"focus lost mid-race", Nothing, LoseFocus, RaceState::Paused},
      {"focus lost with the setting on",
       [](auto&, auto&) { engine::Prefs::SetInt("PauseOnFocusLoss", 1); }, LoseFocus,
       RaceState::Paused},
      {"focus lost with the setting off",
       [](auto&, auto&) { engine::Prefs::SetInt("PauseOnFocusLoss", 0); }, LoseFocus,
       RaceState::Racing},
      {"focus lost on the grid",
       [](auto& race, auto&) { race._raceState = RaceState::StartingGrid; }, LoseFocus,
       RaceState::StartingGrid},
      {"focus lost after the finish", [](auto& race, auto&) { race.raceCompleted = true; },
       LoseFocus, RaceState::Racing},
      {"focus lost while knocked out",
       [](auto& race, auto&) { race._raceState = RaceState::KnockedOut; }, LoseFocus,
       RaceState::KnockedOut},
      {"focus lost while paused", [](auto& race, auto&) { race.PauseRace(); }, LoseFocus,
       RaceState::Paused},
      {"focus lost in the frame the player pauses", Nothing,
       [](auto& s) {
         // Escape and the focus loss arrive in the same frame. Both ask for a pause, and together
         // they must not cancel out into a running race.
         s.TapKey(KeyCode::Escape);
         s.SetFocused(false);
       },
       RaceState::Paused},
      {"pad unplugged mid-race", Nothing, Unplug, RaceState::Paused},
      {"pad unplugged, told not to pause",
       [](auto&, auto& pause) { pause.pauseOnPadUnplug = false; }, Unplug, RaceState::Racing},
      {"no pad to unplug", Nothing, [](auto&) {}, RaceState::Racing},
  };
  for (const PauseCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Input::Reset();
    // Fetched again after the reset, so that the pointer does not depend on the reset keeping the
    // same backend.
    script = engine::Input::scriptedBackend();
    // An empty store for each row, or the 0 written by the row with the setting off would keep
    // later rows from pausing.
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
    // A row that ended paused leaves the time scale at 0.
    engine::Time::SetTimeScale(1);
    script->SetPadConnected(true);
    Load({.raceManager = true});
    game::AutoPause* pause = engine::FindObjectOfType<game::AutoPause>();
    ASSERT_NE(pause, nullptr);
    // The component sees the focus and the connected pad in this frame, so that the event is a
    // change from them.
    Frame();
    c.before(*race(), *pause);
    c.event(*script);
    Frame();
    EXPECT_EQ(race()->_raceState, c.expected);
  }
}

TEST_F(PlayerInputTest, APauseOnFocusLossWaitsForThePlayer) {
  Load({.raceManager = true});
  // Started after loading, so that only messages from the focus loss onwards are counted.
  engine::LogCapture log;
  script->SetFocused(false);
  Frame();
  ASSERT_EQ(race()->_raceState, RaceState::Paused);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_EQ(log.Count("The race is paused: the game window lost the focus"), 1);
  script->SetFocused(true);
  // Several frames, so that a resume that came late would show as well.
  RunFrames(10);
  EXPECT_EQ(race()->_raceState, RaceState::Paused) << "the focus back does not resume";
  script->TapKey(KeyCode::Escape);
  Frame();
  EXPECT_EQ(race()->_raceState, RaceState::Racing);
}

TEST_F(PlayerInputTest, APadUnpluggedMidRacePausesAndEscapeResumes) {
  script->SetPadConnected(true);
  Load({.raceManager = true});
  // Using the trigger makes the pad the active device. Only then does the Keyboard expected after
  // the unplugging show a real switch.
  script->SetPadAxis(engine::PadAxis::TriggerRight, 1);
  Frame();
  ASSERT_EQ(control->inputController, Device::XboxController);
  engine::LogCapture log;
  script->SetPadConnected(false);
  Frame();
  EXPECT_EQ(race()->_raceState, RaceState::Paused);
  EXPECT_EQ(control->inputController, Device::Keyboard);
  EXPECT_EQ(log.Count("The race is paused: the game pad was unplugged"), 1);
  RunFrames(5);
  // The pad is still unplugged when the race resumes. The pause has to come from the moment of
  // unplugging and not from the pad being absent, or the race would stop again at once.
  script->TapKey(KeyCode::Escape);
  Frame();
  EXPECT_EQ(race()->_raceState, RaceState::Racing);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace controltest
