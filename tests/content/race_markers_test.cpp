// The race scene's marks in a real race: the label over the opponent ahead,
// the arrow over the chase view while racing, and the boost's blur on the
// player camera, off until a boost.
#include <gtest/gtest.h>

#include "content/content.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "packages/screen_filters/radial_blur.h"
#include "src/cameras/blur_manager.h"
#include "src/cameras/camera_manager.h"
#include "src/race/race_manager.h"
#include "src/race/statistics.h"
#include "src/race_ui/racer_name.h"
#include "src/race_ui/waypoint_arrow.h"
#include "tests/content/race_scene_fixture.h"

namespace {

using engine::GameObject;

using RaceMarkersTest = testsupport::RaceSceneFixture;

TEST_F(RaceMarkersTest, EveryOpponentCarriesALabelAndTheArrowShowsOnceRacing) {
  ASSERT_TRUE(runtime.LoadSceneNow("OldTown"));
  RunFrames(1, 1.0 / 60.0);
  GameObject* player = GameObject::FindWithTag("Player");
  ASSERT_NE(player, nullptr);
  ASSERT_NE(player->GetComponent<game::WaypointArrow>(), nullptr);
  const auto labels = engine::FindObjectsOfType<game::RacerName>();
  const auto racers = engine::FindObjectsOfType<game::Statistics>();
  ASSERT_EQ(labels.size(), racers.size() - 1) << "one per opponent";
  for (game::RacerName* label : labels) {
    ASSERT_TRUE(label->target);
    EXPECT_FALSE(label->target->gameObject()->CompareTag("Player"));
    EXPECT_EQ(label->transform()->parent(), label->target.get());
  }
  GameObject* arrow = GameObject::Find("WaypointArrow", true);
  ASSERT_NE(arrow, nullptr);
  EXPECT_FALSE(arrow->activeInHierarchy()) << "not before the start";
  player->GetComponent<game::Statistics>()->AIMode();
  for (int i = 0; i < 60 * 12 && !game::RaceManager::instance->raceStarted; ++i) RunFrames(1, 1.0 / 60.0);
  RunFrames(30, 1.0 / 60.0);
  EXPECT_TRUE(arrow->activeInHierarchy());
  // Over the chase view, in front of it.
  const engine::Transform* view = game::CameraManager::instance->playerCamera->transform();
  EXPECT_GT(view->InverseTransformPoint(arrow->transform()->position()).z, 1.0f);
  // The blur waits for a boost.
  auto* blur = view->gameObject()->GetComponent<screenfilters::RadialBlur>();
  ASSERT_NE(blur, nullptr);
  EXPECT_FALSE(blur->enabled());
  ASSERT_NE(game::BlurManager::instance.get(), nullptr);
}

}  // namespace
