// The motorbike controller on flat ground: its gear table and shifting,
// reversing, coasting, the slipstream, nitro, the lean and the lights, crash
// sounds, and its roles through VehicleController.
#include "src/vehicles/motorbike_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/audio_synth.h"
#include "engine/core/layer_mask.h"
#include "engine/core/mathf.h"
#include "engine/core/quaternion.h"
#include "engine/core/scene.h"
#include "src/core/tags_and_layers.h"
#include "src/race/sound_manager.h"
#include "src/race/statistics.h"
#include "src/vehicles/vehicle_controller.h"
#include "tests/src/vehicles/motorbike_fixture.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

// Each case builds its own bike, usually lets it settle for 25 steps (half a second), then writes
// the controller's public inputs directly and reads the result after a counted number of 0.02 s
// steps. The two helpers split the work: one forces a road speed on the body, the other lets go
// and measures what the controller's own forces do to it. Effects too small to read directly, such
// as coasting drag and slipstream, are found by running the same measurement twice and
// subtracting. The order within a case matters, because gear, nitro and wheel spin carry over from
// one step to the next.
class MotorbikeControllerTest : public MotorbikeTest {
 protected:
  // Holds the bike at `kph` along its heading for `frames` frames.
  void HoldAt(float kph, int frames) {
    for (int i = 0; i < frames; ++i) {
      // Written before each step, so the forces of a single step never add up. The whole vector is
      // replaced, sideways and vertical motion included. A negative speed backs the bike up.
      body->SetVelocity(bike->transform()->forward() * (kph / 3.6f));
      Steps(1);
    }
  }
  // The forward acceleration over `steps` physics steps, m/s².
  float Acceleration(int steps) {
    // Signed speed along the heading, so slowing gives a negative result. This is the average over
    // the span: 25 steps last 0.5 s, and a gain of 1 m/s in them reads as 2 m/s².
    const float before = ForwardKph() / 3.6f;
    Steps(steps);
    return (ForwardKph() / 3.6f - before) / (0.02f * float(steps));
  }
};

TEST_F(MotorbikeControllerTest, TheGearTableSpreadsTheTopSpeedAndTheLastGearReachesBeyondIt) {
  MakeBike();
  c->topSpeed = 150.0f;
  // The top speed has to be in place before this first step, which starts the controller and fills
  // the table.
  Steps(1);
  // Six entries spaced 150 / 6 = 25 apart, except the last, which is 150 + 60 = 210 rather than
  // 125.
  EXPECT_EQ(c->gearSpeeds, (std::vector<float>{0, 25, 50, 75, 100, 210}));
  EXPECT_EQ(c->currentGear, 1);
  EXPECT_EQ(c->topspeedCache, 150.0f);
  EXPECT_EQ(c->speedLimit, 150.0f);
  EXPECT_EQ(c->nitroTopSpeed, 170.0f);
}

TEST_F(MotorbikeControllerTest, GearsShiftWithTheSpeedShownAndOnlyWhileTheRearWheelTurnsForward) {
  MakeBike();
  c->controllable = false;  // rolling only: the speeds are set by hand
  Steps(25);
  c->speedLimit = 1000.0f;  // the limiter would hold the bike at its top speed
  // The cases run in order on one bike, so each starts in the gear the one before left. A gear n
  // begins at entry n - 1 of the table: 80 has passed 0, 25, 50 and 75, hence gear 4.
  struct Case {
    float kph;
    int gear;
    const char* why;
  } cases[] = {
      {26.4f, 2, "26 is past the second gear's 25"},
      {24.0f, 1, "back below 25"},
      {0.0f, 1, "standing"},
      {-30.0f, 1, "backing up never shifts up"},
      {60.0f, 3, "one gear a frame up to the third"},
      {250.0f, 5, "above top speed + 60 the gear stays at the table's last index"},
      {80.0f, 4, "down one gear a frame"},
  };
  for (const Case& k : cases) {
    HoldAt(k.kph, 40);  // long enough for the heavy wheels to catch up
    EXPECT_EQ(c->currentGear, k.gear) << k.kph << " km/h: " << k.why;
    // The speed shown carries no sign: backing up at 30 shows 30, which is past the second gear's
    // 25, and yet the gear must stay at 1.
    EXPECT_NEAR(c->currentSpeed, std::fabs(k.kph), 3.0f) << k.kph;
    EXPECT_EQ(c->currentSpeed, std::round(c->currentSpeed)) << "a whole number";
  }
}

TEST_F(MotorbikeControllerTest, FullThrottleRunsToTheTopSpeedAndNoFurther) {
  MakeBike();
  Steps(25);
  c->motorInput = 1.0f;
  float fastest = 0.0f;
  for (int i = 0; i < 500; ++i) {
    Steps(1);
    fastest = std::max(fastest, c->currentSpeed);
  }
  // Exact equality works because the speed shown is rounded to a whole number.
  EXPECT_EQ(c->currentSpeed, 150.0f);
  EXPECT_LE(fastest, 151.0f) << "the limiter holds the speed shown";
  // 150 lies past the fifth gear's 100 and short of the 210 at the table's end.
  EXPECT_EQ(c->currentGear, 5);
  EXPECT_NEAR(bike->transform()->eulerAngles().z, 0.0f, 0.01f) << "the body never rolls";
  // Euler angles may read 358 for a pitch of -2, so the angle is brought into the signed range
  // before its size is compared.
  const float pitch = engine::Mathf::DeltaAngle(0.0f, bike->transform()->eulerAngles().x);
  EXPECT_LT(std::fabs(pitch), 5.0f) << "no wheelie";
  EXPECT_GT(rear->rpm(), 0.0f);
}

TEST_F(MotorbikeControllerTest, BrakeAtStandstillReversesCappedAtTenAndTheBrakeLightShowsWhileBraking) {
  MakeBike();
  Steps(25);
  c->motorInput = 1.0f;
  Steps(100);
  EXPECT_FALSE(lights->activeSelf());
  c->motorInput = 0.0f;
  c->brakeInput = 1.0f;
  Steps(1);
  EXPECT_TRUE(lights->activeSelf());
  EXPECT_FALSE(c->reversing) << "still rolling forward: braking";
  const int stopped = StepsUntil([&] { return c->reversing; }, 500);
  // The condition is tested before each step, and the full 500 comes back if it was never seen to
  // hold, so a smaller count proves that reverse began.
  ASSERT_LT(stopped, 500) << "reverse begins once the bike no longer moves forward";
  float fastest = 0.0f;
  for (int i = 0; i < 250; ++i) {
    Steps(1);
    // The speed shown is positive in reverse too, so a plain maximum finds the fastest moment.
    fastest = std::max(fastest, c->currentSpeed);
  }
  EXPECT_TRUE(c->reversing);
  EXPECT_EQ(c->speedLimit, 10.0f);
  EXPECT_LT(ForwardKph(), -3.0f) << "backing up";
  EXPECT_LE(fastest, 11.0f) << "capped at 10 (a step's gain shows before the limiter acts)";
  EXPECT_TRUE(lights->activeSelf());

  c->brakeInput = 0.0f;
  Steps(1);
  EXPECT_FALSE(c->reversing) << "releasing the brake ends reverse";
  EXPECT_EQ(c->speedLimit, 150.0f);
  EXPECT_FALSE(lights->activeSelf());
}

TEST_F(MotorbikeControllerTest, CoastingSlowsUnderA250ForceAboveOneMetrePerSecondAndJustRollsBelow) {
  // The same bike rolling with and without permission (without it there is no
  // coasting drag): the difference is the coasting force alone.
  auto slowing = [&](float kph, bool controllable) {
    MakeBike({controllable ? 5.0f : -5.0f, 0.02f, -500.0f});
    c->controllable = controllable;
    Steps(25);
    HoldAt(kph, 50);  // the heavy wheels spin up to the road speed
    const float a = Acceleration(25);
    engine::Destroy(bike);
    Steps(1);
    return a;
  };
  // Both runs share rolling losses, which cancel here. The result must lie between -250 / 300 =
  // -0.83 and -250 / 460 = -0.54 m/s²: the wheels' spin resists as extra mass, so the bike slows
  // less than its 300 kg alone would.
  const float coasting = slowing(40.0f, true) - slowing(40.0f, false);
  // 250 N on 300 kg, and on the spin of its two 150 kg wheels.
  EXPECT_LT(coasting, -250.0f / 460.0f);
  EXPECT_GT(coasting, -250.0f / 300.0f);
  EXPECT_NEAR(slowing(0.8f * 3.6f, true) - slowing(0.8f * 3.6f, false), 0.0f, 0.05f)
      << "below 1 m/s the bike just rolls";

  // Not while either pedal is pressed: the brake slows it far harder.
  MakeBike();
  Steps(25);
  HoldAt(40.0f, 50);
  c->brakeInput = 0.1f;
  // Five steps are 0.1 s, so even a tenth of the brake must take off more than 2 m/s.
  EXPECT_LT(Acceleration(5), -20.0f);
}

TEST_F(MotorbikeControllerTest, SlipstreamPushesOnlyAboveFortyOnThrottleBehindARacerWithinReach) {
  struct Case {
    const char* what;
    float kph;
    float throttle;
    float gap;          // metres to the object ahead; 0: none
    bool racer;         // it carries racer statistics
    bool ignored;       // it is on the "IgnoreCollision" layer
    bool pushed;
  } cases[] = {
      {"a racer ahead", 60, 1, 10, true, false, true},
      {"below 40", 30, 1, 10, true, false, false},
      {"off the throttle", 60, 0, 10, true, false, false},
      {"beyond the ray's reach", 60, 1, 26, true, false, false},
      {"not a racer", 60, 1, 10, false, false, false},
      {"a racer out of the race", 60, 1, 10, true, true, false},
  };
  static const int ignoreLayer = engine::LayerMask::NameToLayer(layers::IgnoreCollision);
  float x = -200.0f;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Each case twice, alone and with the object ahead, on a fresh bike.
    float accel[2] = {0, 0};
    for (int withObject = 0; withObject < 2; ++withObject) {
      // Every run gets a lane of its own, 20 m from the last.
      x += 20.0f;
      MakeBike({x, 0.02f, -400.0f});
      c->enableSlipstream = true;
      Steps(25);
      GameObject* ahead = nullptr;
      // The object is added after the bike has settled, so both runs of a case go through the same
      // start.
      if (withObject && k.gap > 0) {
        ahead = testsupport::MakeBox("Ahead", {x, 1.0f, -400.0f + k.gap}, {1.8f, 1.2f, 4.0f}, 0);
        ahead->SetLayer(k.ignored ? ignoreLayer : engine::LayerMask::NameToLayer(layers::Default));
        if (k.racer) ahead->AddComponent<Statistics>();
      }
      // Only three frames, because the bike closes in on the standing object: at 60 km/h these and
      // the four measured steps cover about 2.3 m of the gap.
      HoldAt(k.kph, 3);
      c->motorInput = k.throttle;
      accel[withObject] = Acceleration(4);
      c->motorInput = 0.0f;
      engine::Destroy(bike);
      if (ahead) engine::Destroy(ahead);
      Steps(1);
    }
    // Engine thrust and rolling losses are in both runs, so the difference is the slipstream
    // alone.
    if (k.pushed) EXPECT_NEAR(accel[1] - accel[0], 2.5f, 0.3f);
    else EXPECT_NEAR(accel[1] - accel[0], 0.0f, 0.1f);
  }
}

TEST_F(MotorbikeControllerTest, NitroBurnsOnThrottleRaisesTheTopSpeedAndRefillsOnlyWhenReleased) {
  MakeBike();
  c->enableNitro = true;
  Steps(25);
  EXPECT_TRUE(nitro->activeSelf());
  EXPECT_FALSE(flame->emission.enabled) << "flames come one a step while burning";

  c->usingNitro = true;
  Steps(50);
  EXPECT_FLOAT_EQ(c->nitroCapacity, 1.0f) << "no burn off the throttle, and no refill while held";
  EXPECT_EQ(c->topSpeed, 150.0f);

  c->motorInput = 1.0f;
  // The fixture's flame particles live 10 s and may number 10000, so none expire or hit the cap
  // here and the growth in count equals the number emitted.
  const int particles = flame->particleCount();
  Steps(100);  // 2 s at 0.25 a second
  EXPECT_NEAR(c->nitroCapacity, 0.5f, 0.01f);
  EXPECT_EQ(c->topSpeed, 170.0f) << "top speed + the nitro's added speed";
  EXPECT_EQ(flame->particleCount() - particles, 100) << "one flame particle a step";
  // 110 steps would burn 0.55, more than the half tank left, so the amount has to stop at exactly
  // zero.
  Steps(110);
  EXPECT_FLOAT_EQ(c->nitroCapacity, 0.0f);
  EXPECT_EQ(c->topSpeed, 150.0f) << "an empty tank gives the top speed back";
  Steps(50);
  EXPECT_FLOAT_EQ(c->nitroCapacity, 0.0f) << "a held request with an empty tank does not refill";

  c->usingNitro = false;
  Steps(100);
  EXPECT_NEAR(c->nitroCapacity, 0.2f, 0.005f) << "0.1 a second once released";
  EXPECT_EQ(c->topSpeed, 150.0f);
  // A table rebuilt at the boosted 170 would have ended at 230.
  EXPECT_EQ(c->gearSpeeds.back(), 210.0f) << "the gear table stays as built";
}

TEST_F(MotorbikeControllerTest, TheChassisLeansIntoBendsUnlessPlaybackWritesIt) {
  MakeBike();
  Steps(25);
  c->motorInput = 0.6f;
  Steps(150);
  c->steerInput = 0.6f;  // to the right
  Steps(100);
  EXPECT_GT(body->angularVelocity().y, 0.2f);
  EXPECT_LT(c->lean, -5.0f) << "into a right-hand bend";
  EXPECT_GE(c->lean, -40.0f);
  // The local angle reads from 0 to 360, so a lean of -12 appears as 348.
  EXPECT_NEAR(chassis->transform()->localEulerAngles().z, 360.0f + c->lean, 0.1f);
  EXPECT_NEAR(bike->transform()->eulerAngles().z, 0.0f, 0.01f) << "only the chassis leans";
  // The bars turn with the front wheel.
  const Vector3 barsAhead = bike->transform()->InverseTransformDirection(bars->transform()->forward());
  EXPECT_GT(barsAhead.x, 0.05f);
  EXPECT_GT(front->steerAngle, 1.0f);

  c->steerInput = -0.6f;
  // The steering is reversed at the same moment, so a lean still being computed would move away
  // from the kept value.
  c->chassisPlayback = true;
  chassis->transform()->SetLocalRotation(engine::Quaternion::Euler(0, 0, 15.0f));
  const float kept = c->lean;
  Steps(100);
  EXPECT_NEAR(chassis->transform()->localEulerAngles().z, 15.0f, 0.01f) << "playback's rotation stands";
  EXPECT_EQ(c->lean, kept);
  c->chassisPlayback = false;
  Steps(100);
  EXPECT_GT(c->lean, 5.0f) << "leaning again, into the left-hand bend";
}

TEST_F(MotorbikeControllerTest, WheelModelsSpinWithTheirWheelsAndTheFrontOneSteers) {
  MakeBike();
  Steps(25);
  c->motorInput = 0.5f;
  Steps(100);
  engine::Transform* frontModel = c->frontWheelTransform->transform();
  engine::Transform* rearModel = c->rearWheelTransform->transform();
  const engine::Quaternion rearBefore = rearModel->localRotation();
  Steps(1);
  EXPECT_GT(engine::Quaternion::Angle(rearBefore, rearModel->localRotation()), 1.0f) << "spinning";
  c->steerInput = -0.5f;
  for (int i = 0; i < 60; ++i) {
    Steps(1);
    // However far the wheel has spun, its heading in the chassis is the steer angle.
    const Vector3 ahead = frontModel->localRotation() * Vector3::right;
    // Spin turns the model about its own right axis and leaves that axis in place, so only
    // steering moves it. At a steer of -10 degrees the axis is about (0.98, 0, 0.17), and
    // atan2(-0.17, 0.98) gives -10 again.
    const float heading = std::atan2(-ahead.z, ahead.x) * engine::Mathf::Rad2Deg;
    ASSERT_NEAR(heading, front->steerAngle, 0.5f) << "step " << i;
  }
  EXPECT_LT(front->steerAngle, -5.0f);
}

TEST_F(MotorbikeControllerTest, WithoutPermissionTheBikeTakesNoInputsButStillRolls) {
  MakeBike();
  c->controllable = false;
  Steps(25);
  c->motorInput = 1.0f;
  c->brakeInput = 0.5f;
  c->steerInput = 1.0f;
  Steps(50);
  EXPECT_LT(body->speed(), 0.1f);
  EXPECT_EQ(front->steerAngle, 0.0f);
  EXPECT_FALSE(lights->activeSelf());
  // The throttle, half brake and full steer written above are still set while the bike rolls.
  HoldAt(30.0f, 50);
  Steps(25);
  EXPECT_GT(ForwardKph(), 28.0f) << "it rolls on, neither braked nor coasting to a stop";
}

TEST_F(MotorbikeControllerTest, HardContactsPlayACrashClipThroughTheSoundManager) {
  GameObject::Create("Sound")->AddComponent<SoundManager>();
  MakeBike({0, 0.02f, -100.0f});
  c->crashSounds = {engine::AudioSynth::Crash()};
  c->controllable = false;
  testsupport::MakeBox("Wall", {0, 1.0f, -90.0f}, {10.0f, 2.0f, 1.0f}, 0);
  Steps(25);
  auto shots = [] {
    int n = 0;
    for (GameObject* o : engine::SceneManager::GetActiveScene()->GetRootGameObjects()) n += o->name == "One shot audio";
    return n;
  };
  HoldAt(2.0f * 3.6f, 1);  // a touch at 2 m/s makes no sound
  Steps(300);
  // The wall's near face is at -90.5 and the body reaches 1 m ahead of the bike's origin, so
  // contact comes near -91.5. Without this check, silence could just mean the bike never arrived.
  EXPECT_GT(bike->transform()->position().z, -92.5f) << "at the wall";
  EXPECT_EQ(shots(), 0);
  bike->transform()->SetPosition({0, 0.02f, -100.0f});
  HoldAt(60.0f, 1);
  // At 60 km/h the 8.5 m to the wall take about 26 steps. Stopping at the first shot reads the
  // count while its object still exists.
  StepsUntil([&] { return shots() > 0; }, 50);
  EXPECT_GT(shots(), 0);
}

TEST_F(MotorbikeControllerTest, VehicleControllerServesTheBikesRoles) {
  MakeBike();
  Steps(1);
  const VehicleController v = VehicleController::Find(bike);
  ASSERT_TRUE(v);
  EXPECT_EQ(v.kind(), ControllerKind::Motorbike);
  EXPECT_EQ(v.component(), c);

  // The order is throttle, brake, steer, handbrake; the last value is dropped for a bike.
  v.SetInputs(0.7f, 0.2f, -0.4f, 1.0f);
  EXPECT_EQ(c->motorInput, 0.7f);
  EXPECT_EQ(c->brakeInput, 0.2f);
  EXPECT_EQ(c->steerInput, -0.4f);
  EXPECT_EQ(v.inputs().handbrake, 0.0f) << "no handbrake on a bike";
  v.SetNitroRequest(true);
  EXPECT_TRUE(c->usingNitro);
  EXPECT_TRUE(v.nitroRequest());
  c->nitroCapacity = 0.3f;
  EXPECT_EQ(v.nitroFill(), 0.3f);
  v.SetCanDrive(false);
  EXPECT_FALSE(c->controllable);
  v.SetCanDrive(true);
  EXPECT_TRUE(v.canDrive());
  EXPECT_FALSE(v.hasAiDrivenFlag());

  // No step runs after these writes, so the controller cannot replace them before they are read
  // back.
  c->currentSpeed = 87.0f;
  c->currentGear = 4;
  EXPECT_EQ(v.currentSpeed(), 87.0f);
  EXPECT_EQ(v.displaySpeed(), 87.0f);
  EXPECT_EQ(v.topSpeed(), c->topSpeed);
  EXPECT_EQ(v.currentGear(), 4);
  c->_speedUnit = Motorbike_Controller::SpeedUnit::KPH;
  EXPECT_EQ(v.speedUnitName(), "KPH");
  c->_speedUnit = Motorbike_Controller::SpeedUnit::MPH;
  EXPECT_EQ(v.speedUnitName(), "MPH");
  // Miles per hour in one metre per second, for the unit chosen just above.
  EXPECT_FLOAT_EQ(c->UnitFactor(), 2.237f);
}

}  // namespace
}  // namespace game
