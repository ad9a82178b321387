// The race launcher's loading bar: the wait fills the first part, the scene's
// own load the rest, and the bar shows it while the race scene loads.
#include <gtest/gtest.h>

#include "src/menus/stored_keys.h"
#include "tests/src/menus/garage_fixture.h"

namespace garagetest {
namespace {

TEST(MenuManagerLoadingFill, TheWaitFillsTheFirstPartAndTheLoadTheRest) {
  struct Case {
    float waited, progress;
    bool started;
    float fill;
  };
  const Case cases[] = {{0, 0, false, 0},       {1.5f, 0, false, 0.3f}, {9, 0, false, 0.6f},
                        {3, 0, true, 0.6f},     {3, 0.9f, true, 0.96f}, {3, 1, true, 1},
                        {-1, 0, false, 0},      {3, 2, true, 1}};
  for (const Case& c : cases)
    EXPECT_NEAR(game::MenuManager::LoadingFill(c.waited, c.progress, c.started), c.fill, 1e-5f)
        << c.waited << " " << c.progress << " " << c.started;
}

TEST_F(GarageTest, TheLoadingBarGrowsWhileTheRaceWaitsAndLoads) {
  OpenGarage();
  launcher->TrackSelector(15);
  garage->TrackSelection("TrackA");
  EXPECT_TRUE(Shown(launcher->loadingScreen));
  float last = -1;
  for (int frame = 0; frame < 149; ++frame) {
    RunFrames(1);
    EXPECT_GE(launcher->loadingBar->fillAmount, last);
    last = launcher->loadingBar->fillAmount;
  }
  EXPECT_NEAR(last, 0.6f, 0.02f);
  EXPECT_EQ(game::stored::Opponents.Get(), 0);
  RunFrames(5);
  EXPECT_EQ(SceneName(), "TrackA");
}

TEST_F(GarageTest, ASecondChoiceWhileLoadingKeepsTheFirstWait) {
  OpenGarage();
  garage->TrackSelection("TrackA");
  RunSeconds(1.0f);
  garage->TrackSelection("TrackB");
  RunSeconds(2.1f);
  RunFrames(3);
  EXPECT_EQ(SceneName(), "TrackB");
}

}  // namespace
}  // namespace garagetest
