// Drift scoring: points above the minimum speed, the multiplier steps,
// banking after a quiet second, the crash guard and failure, the drift in
// progress at the finish, and the scorer's place on cars only.
#include <string>

#include "engine/core/game_object.h"
#include "src/race/drift_point_controller.h"
#include "src/race/race_manager.h"
#include "src/vehicles/motorbike_controller.h"
#include "tests/src/race/race_fixture.h"

namespace racetest {
namespace {

using game::DriftPointController;
using game::RaceManager;
using game::RaceType;

// Frames of 1/64 s: the points of a frame (500 / 64) add up without rounding.
constexpr float kFrame = 1.0f / 64.0f;
// One metre per second is 2.237 mph, so 50 mph comes to about 22.35 m/s.
constexpr float kMph = 1.0f / 2.237f;  // metres per second in one mile per hour

// Feeds the scorer of the player's car with hand-made frames through Score(), which gives exact
// control over time, speed and surface without driving a real race.
class DriftScoringTest : public RaceTest {
 protected:
  void SetUp() override {
    // The factory is a static hook, so the old one is kept for TearDown. Installing has to come
    // before LoadTrack, because the player's car is expected to carry the scorer once the track is
    // loaded.
    previous_ = game::RaceAdditions::driftPointController;
    game::InstallDriftPointController();
    LoadTrack({.opponentTemplates = 0, .configure = [](RaceManager& r) { r._raceType = RaceType::Drift; }});
    scorer = player()->GetComponent<DriftPointController>();
    ASSERT_NE(scorer, nullptr);
  }
  void TearDown() override { game::RaceAdditions::driftPointController = previous_; }

  // `seconds` of frames at `mph`, sliding or not.
  void Drive(float seconds, float mph, bool sliding, DriftPointController::Frame frame = {}) {
    scorer->drifting = sliding;
    frame.deltaTime = kFrame;
    frame.speed = mph * kMph;
    // Adding a half rounds to the nearest whole frame: 0.95 s is 60.8 frames and runs 61, 0.05 s
    // is 3.2 and runs 3, so the two together make exactly the 64 frames of one second.
    for (int i = 0; i < int(seconds / kFrame + 0.5f); ++i) scorer->Score(frame);
  }

  DriftPointController* scorer = nullptr;
  game::RaceAdditions::Factory previous_;
};

// Six seconds at 500 points a second give 3000, and the multiplier, 2 since the fifth second, is
// applied only on banking: 6000. The undoubled figure is what currentDriftPoints holds until then.
TEST_F(DriftScoringTest, ASixSecondDriftDoublesAndIsBankedASecondAfterItEnds) {
  Drive(6.0f, 50.0f, true);
  EXPECT_FLOAT_EQ(scorer->currentDriftPoints, 3000.0f);
  EXPECT_EQ(scorer->driftMultiplier, 2);
  Drive(0.95f, 50.0f, false);
  EXPECT_EQ(scorer->totalDriftPoints, 0.0f) << "banked before the quiet second was over";
  Drive(0.05f, 50.0f, false);
  EXPECT_EQ(scorer->totalDriftPoints, 6000.0f);
  EXPECT_EQ(scorer->bestDrift, 6000.0f);
  EXPECT_FLOAT_EQ(scorer->longestDrift, 6.0f);
  EXPECT_EQ(hud()->Starting("drift:"), std::vector<std::string>{"drift:+ 6,000:green"});
  // The next drift starts afresh.
  EXPECT_EQ(scorer->driftMultiplier, 1);
  EXPECT_EQ(scorer->currentDriftPoints, 0.0f);
  EXPECT_EQ(scorer->currentDriftTime, 0.0f);
  // Passing 5 s again is needed for a 2; had the step count survived the banking, this shorter
  // drift would have stayed at 1.
  Drive(5.5f, 50.0f, true);
  EXPECT_EQ(scorer->driftMultiplier, 2) << "the multiplier's next step starts again at 5 s";
}

// The steps come at 5 s and 10 s, and 30 s adds no further one.
TEST_F(DriftScoringTest, TheMultiplierStepsEveryFiveSecondsUpToThree) {
  struct Step {
    float after;
    int multiplier;
  };
  float driven = 0.0f;
  for (const Step& s : {Step{4.5f, 1}, Step{5.5f, 2}, Step{9.5f, 2}, Step{10.5f, 3}, Step{30.0f, 3}}) {
    // The step times are cumulative, so only the difference is driven: 4.5 s, then 1 s, 4 s, 1 s
    // and 19.5 s of a single drift.
    Drive(s.after - driven, 60.0f, true);
    driven = s.after;
    EXPECT_EQ(scorer->driftMultiplier, s.multiplier) << "after " << s.after << " s";
  }
  Drive(1.0f, 60.0f, false);
  // The final multiplier applies to the whole drift, not just to the part after each step: 3 times
  // 15000 is 45000.
  EXPECT_EQ(scorer->totalDriftPoints, 3.0f * 500.0f * 30.0f);
}

TEST_F(DriftScoringTest, SlidesThatDoNotCountScoreNothing) {
  struct Case {
    const char* name;
    float mph;
    bool wrongWay;
    bool penalty;
  };
  for (const Case& c : {Case{"at 39 mph", 39.0f, false, false},
                        Case{"going the wrong way", 60.0f, true, false},
                        Case{"on a penalty surface", 60.0f, false, true}}) {
    DriftPointController::Frame frame;
    frame.wrongWay = c.wrongWay;
    frame.penaltySurface = c.penalty;
    Drive(3.0f, c.mph, true, frame);
    // Two quiet seconds are more than banking needs, so points wrongly gathered by the slide would
    // show up in the total.
    Drive(2.0f, c.mph, false, frame);
    EXPECT_EQ(scorer->currentDriftPoints, 0.0f) << c.name;
    EXPECT_EQ(scorer->totalDriftPoints, 0.0f) << c.name;
  }
  EXPECT_TRUE(hud()->Starting("drift:").empty());
}

TEST_F(DriftScoringTest, APenaltySurfacePausesADriftWithoutEndingIt) {
  Drive(2.0f, 50.0f, true);
  DriftPointController::Frame offTrack;
  offTrack.penaltySurface = true;
  // Three seconds is well past the quiet second, so a pause counted as quiet time would have
  // banked the drift here.
  Drive(3.0f, 50.0f, true, offTrack);
  EXPECT_EQ(scorer->totalDriftPoints, 0.0f) << "the pause banked the drift";
  Drive(1.0f, 50.0f, true);
  // Only the 2 s before and the 1 s after the pause count: 3 times 500.
  EXPECT_FLOAT_EQ(scorer->currentDriftPoints, 1500.0f);
}

TEST_F(DriftScoringTest, AShortBreakContinuesTheSameDriftWithItsMultiplier) {
  Drive(6.0f, 50.0f, true);
  Drive(0.5f, 50.0f, false);
  Drive(1.0f, 50.0f, true);
  EXPECT_EQ(scorer->totalDriftPoints, 0.0f);
  EXPECT_EQ(scorer->driftMultiplier, 2);
  // The half-second break is left out of the drift time: 6 plus 1, not 7.5.
  EXPECT_FLOAT_EQ(scorer->currentDriftTime, 7.0f);
  // The break of 0.5 s and these 0.6 s would together pass a second, so no banking here proves
  // that sliding reset the quiet time.
  Drive(0.6f, 50.0f, false);
  EXPECT_EQ(scorer->totalDriftPoints, 0.0f) << "the quiet second starts again after the break";
  Drive(0.4f, 50.0f, false);
  // The 38 frames before and these 26 complete 64. Seven seconds give 3500 points, doubled to
  // 7000.
  EXPECT_EQ(scorer->totalDriftPoints, 7000.0f);
}

// CrashCheck takes the time of the knock and its strength. A strength of 4 is let through and 5
// fails the drift; a knock let through by the guard, even a soft one, starts a new guarded second.
TEST_F(DriftScoringTest, OnlyAHardKnockFailsADriftAndOnlyOncePerSecond) {
  Drive(2.0f, 50.0f, true);
  scorer->CrashCheck(10.0f, 4.0f);  // soft: the drift goes on, the guard starts
  EXPECT_FLOAT_EQ(scorer->currentDriftPoints, 1000.0f);
  scorer->CrashCheck(10.9f, 20.0f);  // within the guard: ignored
  EXPECT_FLOAT_EQ(scorer->currentDriftPoints, 1000.0f);
  // 1.1 s after the knock at 10.0, so the guard is over. The ignored knock at 10.9 did not extend
  // it, or this one would be ignored too.
  scorer->CrashCheck(11.1f, 6.0f);
  EXPECT_EQ(scorer->currentDriftPoints, 0.0f);
  EXPECT_EQ(scorer->currentDriftTime, 0.0f);
  EXPECT_EQ(hud()->Starting("drift:"), std::vector<std::string>{"drift:Drift Failed!:red"});
  Drive(2.0f, 50.0f, false);
  EXPECT_EQ(scorer->totalDriftPoints, 0.0f) << "a failed drift adds nothing";

  // A drift waiting to be banked is lost to a crash too; the guard then holds.
  Drive(6.0f, 50.0f, true);
  Drive(0.5f, 50.0f, false);
  scorer->CrashCheck(20.0f, 5.0f);
  EXPECT_EQ(scorer->driftMultiplier, 1);
  Drive(2.0f, 50.0f, true);
  // Half a second after the failure at 20.0, so even a strength of 30 leaves the new 1000 points
  // alone.
  scorer->CrashCheck(20.5f, 30.0f);
  EXPECT_FLOAT_EQ(scorer->currentDriftPoints, 1000.0f);
  EXPECT_EQ(hud()->Count("drift:Drift Failed!:red"), 2);
}

// Finishing banks at once, without the quiet second, but only the first time; sliding after that
// is scored as a drift of its own.
TEST_F(DriftScoringTest, ADriftInProgressAtTheFinishIsBankedOnce) {
  Drive(3.0f, 50.0f, true);
  DriftPointController::Frame finished;
  finished.finished = true;
  Drive(0.5f, 50.0f, true, finished);
  // Banked on the first finished frame, that frame's points included.
  EXPECT_EQ(scorer->totalDriftPoints, 1507.0f);
  EXPECT_EQ(hud()->Starting("drift:"), std::vector<std::string>{"drift:+ 1,508:green"});
  Drive(3.0f, 50.0f, true, finished);
  Drive(2.0f, 50.0f, false, finished);
  // The first finished frame went into the earlier bank, so 31 of those 32 frames and the 192 of
  // the next 3 s remain: 223 times 7.8125 is 1742.19, still at multiplier 1.
  EXPECT_EQ(hud()->Count("drift:+ 1,742:green"), 1);
  EXPECT_EQ(hud()->Starting("drift:").size(), 2u) << "later drifts still bank after the quiet second";
}

// Runs the race's own frames instead of calling Score() directly, to show that they leave the
// scorer alone before the start.
TEST_F(DriftScoringTest, TheRaceFeedsTheScorerOnlyWhileRacing) {
  scorer->drifting = true;
  Run(1.0f);  // starting grid: no scoring even when sliding
  EXPECT_EQ(scorer->currentDriftTime, 0.0f);
  EXPECT_EQ(DriftPointController::instance.get(), scorer);
}

TEST_F(DriftScoringTest, OnAMotorbikeTheScorerSwitchesItselfOff) {
  engine::GameObject* bike = engine::GameObject::Create("Bike");
  // The bike controller is added before the scorer, so it is already there to be found when the
  // scorer arrives.
  bike->AddComponent<game::Motorbike_Controller>();
  auto* onBike = bike->AddComponent<DriftPointController>();
  EXPECT_FALSE(onBike->enabled());
  // Switching off concerns the new component alone; the scorer on the player's car keeps running.
  EXPECT_TRUE(scorer->enabled());
}

}  // namespace
}  // namespace racetest
