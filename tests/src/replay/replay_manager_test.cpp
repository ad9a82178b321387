// The replay: recording every racer each step until the player's race ends,
// playback with its loop, speeds (backwards too), pause and slow motion, the
// vehicles placed kinematically off normal speed, leaving to the results.
#include "src/replay/replay_manager.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "src/replay/replay_frames.h"
#include "src/vehicles/motorbike_controller.h"
#include "tests/src/replay/replay_fixture.h"

namespace replaytest {
namespace {

using game::RaceState;
using game::ReplayManager;

// ---- Recording ---------------------------------------------------------------------------

TEST_F(ReplayTest, RecordsEveryRacerEachStepFromTheReleaseToThePlayersFinish) {
  // No options are given, so the race is already released here and the very first physics step is
  // recorded as frame 0.
  LoadRace();
  ASSERT_EQ(manager()->replayState, ReplayManager::ReplayState::Recording);
  ASSERT_EQ(manager()->racers.size(), 4u) << "one record per racer, the spare records dropped";
  RecordSteps(120);
  race()->EndRace(1);
  EXPECT_EQ(manager()->replayState, ReplayManager::ReplayState::NONE);
  EXPECT_EQ(manager()->TotalFrames, 120);

  const std::vector<game::Statistics*> racers = Recorded();
  for (std::size_t i = 0; i < racers.size(); ++i) {
    const auto& frames = manager()->racers[i].vehicleState;
    ASSERT_EQ(frames.size(), 120u) << racers[i]->racerDetails.racerName;
    for (int step : {0, 57, 119}) {
      const game::VehicleState& f = frames[std::size_t(step)];
      // Exact equality holds because the expected steer comes from the same Mark call that set the
      // input: racer 2 at step 57 steers 2 + 0.057. Steps 0 and 119 are the two ends of the
      // recording, where an off-by-one would show.
      EXPECT_EQ(f.Steer, Mark(int(i), step));
      EXPECT_EQ(f.Throttle, 0.25f);
      EXPECT_EQ(f.Brake, 0.5f);
      EXPECT_EQ(f.Handbrake, 0.75f);
      EXPECT_EQ(f.Position.z, float(step));
      EXPECT_EQ(f.Position.x, float(i) * 10.0f);
    }
  }
  RunFrames(30);
  EXPECT_EQ(manager()->racers[0].vehicleState.size(), 120u)
      << "nothing is recorded after the finish";
}

TEST_F(ReplayTest, ARacerWithoutAControllerRecordsNothingAndIsSkippedInPlayback) {
  // The race is held back so that the controller is gone before recording begins; the step after
  // Destroy lets the removal take effect.
  LoadRace({}, false);
  game::Statistics* bare = opponents().back();
  engine::Destroy(CarOf(bare));
  RunFrames(1);
  race()->StartRace();
  RecordSteps(50);
  race()->EndRace(1);
  for (const auto& record : manager()->racers)
    EXPECT_EQ(record.vehicleState.size(), record.racer.get() == bare->gameObject() ? 0u : 50u);
  ASSERT_FALSE(manager()->racers.front().racer.get() == bare->gameObject())
      << "the first record sets the length";
  EXPECT_EQ(manager()->TotalFrames, 50);
  manager()->ViewReplay();
  // With 50 frames the index runs 1 to 48, goes back to 0 on step 49 and stands at 11 after step
  // 60, so the empty record has been passed over at the loop point too.
  RunFrames(60);  // a loop and more, reading the empty record never
  EXPECT_LT(manager()->CurrentFrame, 49);
}

TEST_F(ReplayTest, AFiveMinuteRecordingOfEightRacersStaysUnderTenMebibytes) {
  racetest::TrackOptions o;
  o.slots = 8;
  o.opponentTemplates = 3;
  // Seven opponents come from three templates, so the grid of eight fills only if duplicates are
  // allowed.
  o.configure = [](game::RaceManager& r) {
    r.totalRacers = 8;
    r.allowDuplicateRacers = true;
  };
  LoadRace(o);
  ASSERT_EQ(manager()->racers.size(), 8u);
  // Five minutes at 50 steps a second are 15000 steps. For eight racers that makes 120000 vehicle
  // frames, so the limit of 10 MiB leaves about 87 bytes for each. The race is not ended, so the
  // frame count below is read while recording is still running.
  RunFrames(5 * 60 * 50);
  EXPECT_EQ(manager()->GetTotalFrames(), 15000);
  EXPECT_LT(manager()->MemoryBytes(), std::size_t(10) << 20);
}

// ---- Playback ----------------------------------------------------------------------------

TEST_F(ReplayTest, ViewingWithNothingRecordedDoesNothing) {
  LoadRace();
  // The race ends before a single step has run, which leaves the records empty.
  race()->EndRace(1);
  manager()->ViewReplay();
  EXPECT_EQ(manager()->replayState, ReplayManager::ReplayState::NONE);
  EXPECT_NE(race()->_raceState, RaceState::Replay);
  // The emptiness check must come first, since back() on an empty list is undefined.
  EXPECT_TRUE(cameras()->calls.empty() || cameras()->calls.back() != "cinematic");
}

TEST_F(ReplayTest, ViewingFilmsWithTheCinematicCameraAndTakesTheRacersInputsAway) {
  LoadRace();
  RecordAndView(100);
  EXPECT_EQ(race()->_raceState, RaceState::Replay);
  EXPECT_TRUE(hud()->Has("panels:Replay"));
  EXPECT_EQ(cameras()->calls.back(), "cinematic");
  EXPECT_TRUE(manager()->IsReplayPlaying());
  for (game::Statistics* racer : Recorded()) {
    EXPECT_TRUE(racer->finishedRace);
    // Opponents and the player are steered by different components, so each is looked up and
    // tested only where the racer carries it.
    if (auto* driver = racer->GetComponent<racetest::TestDriver>()) EXPECT_FALSE(driver->enabled());
    if (auto* input = racer->GetComponent<racetest::TestPlayerInput>())
      EXPECT_FALSE(input->enabled());
  }
}

// The index starts at 0 and moves before a frame is shown, so the first step shows frame 1. The
// last index played is the frame count less two, here 298; the next step goes back to 0 instead of
// showing 299.
TEST_F(ReplayTest, ARecordingOf300FramesPlaysOneTo298ThenFadesAndStartsOver) {
  LoadRace();
  RecordAndView(300);
  for (int expected = 1; expected <= 298; ++expected) {
    RunFrames(1);
    ASSERT_EQ(manager()->CurrentFrame, expected);
    for (int i = 0; i < 4; ++i) ASSERT_EQ(ShownStep(i), expected) << "racer " << i;
  }
  EXPECT_FALSE(hud()->Has("fade:0.3"));
  RunFrames(1);
  EXPECT_EQ(manager()->CurrentFrame, 0);
  EXPECT_TRUE(hud()->Has("fade:0.3"));
  RunFrames(1);
  EXPECT_EQ(manager()->CurrentFrame, 1);
  EXPECT_EQ(ShownStep(), 1);
  // The percentage is the current frame over the total count, a fraction from 0 to 1 despite its
  // name.
  EXPECT_FLOAT_EQ(manager()->ReplayPercent, 1.0f / 300.0f);
}

// Whatever speed the controls offer, no frame outside the recording is read
// and the index stays inside it; backwards stops at the start at normal speed.
TEST_F(ReplayTest, EverySpeedKeepsTheFrameWithinTheRecording) {
  LoadRace();
  RecordAndView(200);
  RunFrames(100);
  ASSERT_EQ(manager()->CurrentFrame, 100);
  for (int speed : {2, 3, 4, 8, 64, 1000, -1, -2, -4, -64, -1000}) {
    SCOPED_TRACE(speed);
    manager()->AdjustPlaybackSpeed(speed);
    // 400 steps are enough for the slowest rewind: at -1 it needs 100 steps from frame 100 to the
    // start, and the rest play forwards through the loop point at 198 and on.
    for (int n = 0; n < 400; ++n) {
      RunFrames(1);
      ASSERT_GE(manager()->CurrentFrame, 0);
      ASSERT_LT(manager()->CurrentFrame, 199);
      ASSERT_GE(manager()->ReplayPercent, 0.0f);
      ASSERT_LE(manager()->ReplayPercent, 1.0f);
      // Frame 0 is left out because the index is set back to it at the loop point, where the cars
      // need not yet show that frame.
      if (manager()->CurrentFrame > 0) ASSERT_EQ(ShownStep(), manager()->CurrentFrame);
    }
    if (speed < 0)
      EXPECT_EQ(manager()->PlaybackSpeed(), 1) << "a rewind ends at the start at normal speed";
    // Every speed must begin alike, at normal speed and in the middle of the recording with room
    // in both directions.
    manager()->AdjustPlaybackSpeed(1);
    manager()->CurrentFrame = 100;
  }
}

TEST_F(ReplayTest, OffNormalSpeedTheVehiclesArePlacedKinematicallyAndBackAtOneTheyAreBodiesAgain) {
  LoadRace();
  RecordAndView(200);
  engine::Rigidbody* body = Recorded()[1]->GetComponent<engine::Rigidbody>();
  RunFrames(10);
  EXPECT_FALSE(body->isKinematic());
  manager()->AdjustPlaybackSpeed(4);
  RunFrames(1);
  EXPECT_TRUE(body->isKinematic());
  // Ten steps at normal speed and one at speed 4 give 10 + 4 = 14. RecordSteps set z to the step
  // number, so the position checked next names the frame as well.
  EXPECT_EQ(manager()->CurrentFrame, 14);
  EXPECT_EQ(Recorded()[1]->transform()->position().z, 14.0f) << "placed on the frame itself";
  manager()->AdjustPlaybackSpeed(4);
  EXPECT_EQ(manager()->PlaybackSpeed(), 1) << "the same speed twice is normal speed";
  RunFrames(1);
  EXPECT_FALSE(body->isKinematic());
}

TEST_F(ReplayTest, PauseStopsTimeAndASpeedControlResumesIt) {
  LoadRace();
  RecordAndView(200);
  RunFrames(20);
  manager()->PauseReplay();
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  // At time scale 0 no physics step runs, and playback advances only with those.
  RunFrames(30);
  EXPECT_EQ(manager()->CurrentFrame, 20) << "nothing moves while paused";
  manager()->PauseReplay();
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  RunFrames(1);
  EXPECT_EQ(manager()->CurrentFrame, 21);

  // Paused again at frame 21: the speed control has to lift the pause itself, and one step at
  // speed 2 then reaches 23.
  manager()->PauseReplay();
  manager()->AdjustPlaybackSpeed(2);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  RunFrames(1);
  EXPECT_EQ(manager()->CurrentFrame, 23);
}

TEST_F(ReplayTest, SlowMotionPlaysEveryFrameAtHalfTheRate) {
  LoadRace();
  RecordAndView(200);
  RunFrames(10);
  manager()->SlowMotion();
  EXPECT_EQ(engine::Time::timeScale(), 0.5f);
  RunFrames(20);
  // Twenty frames at half time hold ten physics steps, each still advancing one frame, so 10 + 10
  // = 20 and no frame is skipped.
  EXPECT_EQ(manager()->CurrentFrame, 20);
  EXPECT_EQ(ShownStep(), 20);
  manager()->SlowMotion();
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  manager()->SlowMotion();
  manager()->AdjustPlaybackSpeed(2);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "another speed leaves slow motion";
}

TEST_F(ReplayTest, ALoopStartsAtNormalSpeedWhateverSpeedReachedTheEnd) {
  LoadRace();
  RecordAndView(100);
  RunFrames(90);
  manager()->AdjustPlaybackSpeed(4);
  // From 90 the steps reach 94 and 98, the last playable index of 100 frames; the third would pass
  // it and so starts the loop over at 0.
  RunFrames(3);
  EXPECT_EQ(manager()->CurrentFrame, 0);
  RunFrames(1);
  EXPECT_EQ(manager()->CurrentFrame, 1);
  EXPECT_EQ(manager()->PlaybackSpeed(), 1);
}

TEST_F(ReplayTest, LeavingShowsTheResultsWhilePlaybackGoesOnBehindThem) {
  LoadRace();
  RecordAndView(200);
  RunFrames(10);
  manager()->PauseReplay();
  manager()->ExitReplay();
  EXPECT_EQ(race()->_raceState, RaceState::Complete);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f)
      << "a paused replay left does not leave the game paused";
  RunFrames(5);
  // Frames 11 to 15 play behind the results, and viewing again keeps the index, so the next step
  // shows 16.
  EXPECT_EQ(manager()->CurrentFrame, 15);
  manager()->ViewReplay();
  EXPECT_EQ(race()->_raceState, RaceState::Replay);
  RunFrames(1);
  EXPECT_EQ(manager()->CurrentFrame, 16) << "viewing again carries on where it was";
}

}  // namespace
}  // namespace replaytest

namespace replaytest {
namespace {

// ---- The motorbike's lean ------------------------------------------------------------------

TEST_F(ReplayTest, AMotorbikesLeanIsRecordedAndReplayedFromItsChassisFrames) {
  // The car is swapped for a motorbike before the release, so that the racer's record picks up the
  // bike and its chassis when recording starts.
  LoadRace({}, false);
  engine::GameObject* vehicle = player()->gameObject();
  engine::Destroy(CarOf(player()));
  auto part = [&](const char* name, engine::Vector3 at) {
    engine::GameObject* o = engine::GameObject::Create(name);
    o->transform()->SetParent(vehicle->transform(), false);
    o->transform()->SetLocalPosition(at);
    return o;
  };
  auto* bike = vehicle->AddComponent<game::Motorbike_Controller>();
  bike->frontWheelCollider = part("Front", {0, 0.4f, 0.7f})->AddComponent<engine::WheelCollider>();
  bike->rearWheelCollider = part("Rear", {0, 0.4f, -0.7f})->AddComponent<engine::WheelCollider>();
  engine::GameObject* chassis = part("Chassis", {0, 0.5f, 0});
  bike->chassis = chassis;
  RunFrames(1);
  race()->StartRace();
  // This points into the manager's own list, so it is taken only after the release and is valid
  // only while that list is not resized.
  const game::ReplayManager::Racer* record = nullptr;
  for (const auto& r : manager()->racers)
    if (r.racer.get() == vehicle) record = &r;
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->motorbikeChassis.get(), chassis);

  // Neighbouring steps differ by one degree, so a frame shifted by one is noticed. Step 0 leans
  // -20 degrees, step 33 leans 13 and step 79 leans 19.
  auto lean = [](int step) { return engine::Quaternion::Euler(0, 0, float(step % 40) - 20.0f); };
  // The steps are driven by hand because RecordSteps passes over a racer without a TestCar.
  for (int step = 0; step < 80; ++step) {
    chassis->transform()->SetLocalRotation(lean(step));
    RunFrames(1);
  }
  race()->EndRace(1);
  ASSERT_EQ(record->motorbikeChassisState.size(), 80u);
  ASSERT_EQ(record->vehicleState.size(), 80u);
  for (int step : {0, 33, 79})
    EXPECT_TRUE(game::replayframes::SameBits(record->motorbikeChassisState[std::size_t(step)],
                                             game::MotorbikeChassisState{lean(step)}))
        << step;
  EXPECT_EQ(record->vehicleState[5].Handbrake, 0.0f) << "a motorbike has no handbrake";

  manager()->ViewReplay();
  EXPECT_TRUE(bike->chassisPlayback) << "the bike's own lean stands aside";
  for (int frame = 1; frame <= 30; ++frame) {
    RunFrames(1);
    ASSERT_EQ(manager()->CurrentFrame, frame);
    // Frames 1 to 30 lean from -19 to 10 degrees, and no lean repeats within 40 steps, so a match
    // identifies the frame.
    EXPECT_EQ(chassis->transform()->localRotation(), lean(frame)) << frame;
  }
}

}  // namespace
}  // namespace replaytest
