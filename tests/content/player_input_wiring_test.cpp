// The player's input in a real race scene: the input map is there, the
// player's car carries the desktop input, and held keys drive it off the grid.
#include <gtest/gtest.h>

#include <memory>

#include "content/content.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input_backend.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_store.h"
#include "packages/kit_car/kit_car_controller.h"
#include "src/control/auto_pause.h"
#include "src/control/input_manager.h"
#include "src/control/player_control.h"
#include "src/race/race_manager.h"
#include "src/race/race_scene.h"
#include "src/race/statistics.h"
#include "tests/content/race_scene_fixture.h"

namespace {

// Follows held arrow keys from the scripted input backend through the player's control component
// to the kit car's inputs, and then to real movement. The inputs are checked first and the
// movement only after the race has started, so a failure tells wiring from driving.
class PlayerInputWiringTest : public testsupport::DrivenRaceSceneFixture {
 protected:
};

TEST_F(PlayerInputWiringTest, HeldKeysDriveThePlayersCarOffTheGrid) {
  ASSERT_TRUE(runtime.LoadSceneNow("HarbourOval"));
  RunFrames(2);
  ASSERT_NE(game::InputManager::instance.get(), nullptr);
  EXPECT_NE(engine::FindObjectOfType<game::AutoPause>(), nullptr);
  game::Statistics* player = game::PlayerRacer();
  ASSERT_NE(player, nullptr);
  auto* control = player->GetComponent<game::PlayerControl>();
  ASSERT_NE(control, nullptr);
  EXPECT_TRUE(control->enabled());
  // The input type has to be Desktop here, as the rest of the test drives with keys alone.
  EXPECT_EQ(control->inputType, game::PlayerControl::InputTypes::Desktop);
  auto* car = player->GetComponent<kitcar::KitCarController>();
  ASSERT_NE(car, nullptr);

  engine::ScriptedInputBackend* keys = engine::Input::scriptedBackend();
  keys->PressKey(engine::KeyCode::UpArrow);
  keys->PressKey(engine::KeyCode::LeftArrow);
  // The checks below want the full values, 1 for throttle and -1 for left, so any build-up must be
  // over within 30 frames.
  RunFrames(30);
  EXPECT_FLOAT_EQ(car->motorInput, 1.0f);
  EXPECT_FLOAT_EQ(car->steerInput, -1.0f);

  // Noted before the wait for the start, as the distance at the end is measured from here.
  const engine::Vector3 grid = player->transform()->position();
  game::RaceManager* race = game::RaceManager::instance.get();
  for (int i = 0; i < 600 && !race->raceStarted; ++i) RunFrames(1);
  ASSERT_TRUE(race->raceStarted);
  // Only the steering is let go; the throttle stays down, so the car pulls away without turning in
  // a circle.
  keys->ReleaseKey(engine::KeyCode::LeftArrow);
  RunFrames(100);  // two seconds flat out
  EXPECT_GT(car->currentSpeed, 20.0f) << "km/h";
  EXPECT_GT(engine::Vector3::Distance(grid, player->transform()->position()), 5.0f);
}

}  // namespace
