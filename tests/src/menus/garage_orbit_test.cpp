// The garage's orbit camera: pinch and wheel zoom within its limits, the
// vertical angle's limits, the spin that coasts after a drag, and the
// distance it settles at.
#include "src/menus/garage_orbit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/mathf.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input_backend.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "src/menus/stored_keys.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Vector2;
using game::garageOrbit1;

// All frames run at this fixed step, so expectations stated per frame, such as how much spin is
// lost from one frame to the next, hold only at sixty frames a second.
constexpr double kFrame = 1.0 / 60.0;

// The tests build a pivot and camera scene, feed it scripted touches, wheel and pad values or call
// the components directly, then step frames and read the orbit's state back. Input takes effect in
// the frame that runs after it is scripted, so each scripted change is followed by RunFrames
// before anything is checked.
class GarageOrbitTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    // A fresh in-memory store for each test keeps a distance stored by one test from becoming the
    // starting distance of the next.
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
    engine::Input::Reset();
    runtime.AddSystem(&input);
  }
  // The runtime was given the address of a member of this fixture, so it has to let go of it
  // before the fixture is destroyed.
  void TearDown() override { runtime.RemoveSystem(&input); }

  // The pivot with the camera under it, as the garage has them; a stored
  // "distance" when given.
  void Build(std::optional<float> storedDistance = std::nullopt) {
    // This has to be written before the scene loads, because the orbit takes its starting target
    // from the store as it starts up. Without an argument nothing is written, and whatever the
    // store already holds stays in force.
    if (storedDistance) game::stored::OrbitDistance.Set(*storedDistance);
    // The scene function fills in pinch and orbit, so both are null until the load below has run
    // it, and each further Build points them at the newly made components.
    engine::SceneManager::Register("OrbitTest", [this](engine::Scene&) {
      engine::GameObject* pivot = engine::GameObject::Create("Pivot");
      pivot->transform()->SetPosition({0, 0.8f, 0});
      engine::GameObject* camera = engine::GameObject::Create("GarageCamera");
      camera->transform()->SetParent(pivot->transform(), false);
      auto* cam = camera->AddComponent<engine::Camera>();
      pinch = camera->AddComponent<game::PinchZoom>();
      pinch->nGuiCam = cam;
      orbit = camera->AddComponent<garageOrbit1>();
      orbit->nGuiCam = cam;
      orbit->target = pivot;
      orbit->touchZoom = pinch;
    });
    // An ASSERT in a helper leaves only the helper: after a failed load the calling test still
    // goes on, with pointers that were not set for this scene.
    ASSERT_TRUE(runtime.LoadSceneNow("OrbitTest"));
    RunFrames(1, kFrame);
  }

  engine::ScriptedInputBackend& in() { return *engine::Input::scriptedBackend(); }
  // The camera's angle above the pivot's horizon, degrees.
  float Elevation() const {
    // The pivot is the camera's parent, so the local position is already the offset from the
    // pivot. Height over horizontal length gives the angle: an offset of (0, 5, -5) is 45 degrees,
    // and one below the pivot comes out negative.
    const engine::Vector3 p = orbit->transform()->localPosition();
    return std::atan2(p.y, std::hypot(p.x, p.z)) * engine::Mathf::Rad2Deg;
  }

  engine::InputSystem input;
  garageOrbit1* orbit = nullptr;
  game::PinchZoom* pinch = nullptr;
};

TEST(GarageOrbitClampTest, ClampAngleWrapsOneTurnThenClamps) {
  struct Case {
    // Wrapping has to come before clamping: -370 becomes -10 and is kept, where clamping alone
    // would give -20. In the last case 725 loses 360 once and stays at 365, since that is inside
    // its limits of -720 and 720.
    float angle, min, max, expected;
  } cases[] = {
      {30, -20, 80, 30},  {90, -20, 80, 80},      {-45, -20, 80, -20},   {-370, -20, 80, -10},
      {370, -20, 80, 10}, {-400, -360, 360, -40}, {725, -720, 720, 365},  // only one turn is taken
                                                                          // off
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    EXPECT_FLOAT_EQ(garageOrbit1::ClampAngle(c.angle, c.min, c.max), c.expected);
  }
}

TEST_F(GarageOrbitTest, APinchOfTenPixelsMovesTheTargetHalfAMetreWithinItsLimits) {
  struct Case {
    // The rate is 0.05 metres a pixel, so ten pixels take 13 to 12.5 and forty take 5 to 3. The
    // cases at 0.7 and 14.8 would reach 0.2 and 15.3, and stop at the limits 0.5 and 15.
    float stored;  // the starting target distance
    float closer;  // pixels the fingers come together (negative: spread)
    float expected;
  } cases[] = {
      {13.0f, 10.0f, 12.5f},  {13.0f, -10.0f, 13.5f}, {0.7f, 10.0f, 0.5f},
      {14.8f, -10.0f, 15.0f}, {5.0f, 40.0f, 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stored << " " << c.closer);
    Build(c.stored);
    in().BeginTouch(0, {400, 300});
    in().BeginTouch(1, {800, 300});
    // The first frame with both fingers down only sets the gap to compare with, 400 pixels here,
    // so it must not zoom by itself.
    RunFrames(1, kFrame);
    EXPECT_FLOAT_EQ(pinch->touchWhell, 0.0f);
    EXPECT_FLOAT_EQ(orbit->targetDistance(), c.stored);
    // Each finger covers half the change. For ten pixels they go to 405 and 795, the gap shrinks
    // from 400 to 390, and the pinch value is the positive difference of 10.
    in().MoveTouch(0, {400 + c.closer / 2, 300});
    in().MoveTouch(1, {800 - c.closer / 2, 300});
    RunFrames(1, kFrame);
    EXPECT_FLOAT_EQ(pinch->touchWhell, c.closer);
    EXPECT_NEAR(orbit->targetDistance(), c.expected, 1e-4f);
    // Fingers at rest pinch no more; lifting them neither.
    RunFrames(1, kFrame);
    // The next case begins touches 0 and 1 again, so both have to end within this one.
    in().EndTouch(0, {400 + c.closer / 2, 300});
    in().EndTouch(1, {800 - c.closer / 2, 300});
    RunFrames(2, kFrame);
    EXPECT_NEAR(orbit->targetDistance(), c.expected, 1e-4f);
  }
}

TEST_F(GarageOrbitTest, OneFingerOrThreeDoNotZoomButTheMouseWheelDoes) {
  Build();
  in().BeginTouch(0, {400, 300});
  RunFrames(1, kFrame);
  // Taken as a pinch, these 100 pixels would be worth five metres.
  in().MoveTouch(0, {300, 300});
  RunFrames(1, kFrame);
  EXPECT_FLOAT_EQ(orbit->targetDistance(), 13.0f);
  in().BeginTouch(1, {800, 300});
  in().BeginTouch(2, {600, 500});
  RunFrames(1, kFrame);
  // The gap between the first two fingers shrinks from 500 to 200 here, so a pinch that ignored
  // the third finger would pull the target down to its near limit.
  in().MoveTouch(1, {500, 300});
  RunFrames(1, kFrame);
  EXPECT_FLOAT_EQ(orbit->targetDistance(), 13.0f);
  for (int f : {0, 1, 2}) in().EndTouch(f, {500, 300});
  RunFrames(2, kFrame);

  // One notch away from the player is a 40 pixel pinch: two metres closer.
  in().AddScroll({0, 1});
  RunFrames(1, kFrame);
  EXPECT_NEAR(orbit->targetDistance(), 11.0f, 1e-4f);
  // A second frame without new scrolling shows that one notch is spent once and not applied again.
  RunFrames(1, kFrame);
  EXPECT_NEAR(orbit->targetDistance(), 11.0f, 1e-4f);
}

TEST_F(GarageOrbitTest, TheVerticalAngleStaysWithinItsLimitsWhateverTheDrag) {
  Build();
  // The large values overshoot a limit in big steps, while 7 and -3 approach it gradually. The
  // signs alternate, so each pass has to cross the whole range from the limit where the last one
  // ended.
  for (float spin : {500.0f, -500.0f, 7.0f, -3.0f}) {
    SCOPED_TRACE(spin);
    for (int i = 0; i < 120; ++i) {
      // The spin fades by itself between frames, so it is set again before each one to act like a
      // finger that keeps dragging.
      orbit->SetSpin(0.0f, spin);
      RunFrames(1, kFrame);
      ASSERT_GE(orbit->rotationX(), -20.0f);
      ASSERT_LE(orbit->rotationX(), 80.0f);
    }
    // Held long enough, the drag reaches its limit, and the camera shows it.
    EXPECT_FLOAT_EQ(orbit->rotationX(), spin > 0 ? 80.0f : -20.0f);
    // The angle the orbit reports could be right while the camera stands elsewhere, so it is
    // compared with the angle measured from the transform.
    EXPECT_NEAR(Elevation(), orbit->rotationX(), 0.01f);
  }
}

TEST_F(GarageOrbitTest, AfterADragEndsTheSpinCoastsSmoothlyToRest) {
  Build();
  engine::GameObject* surface = engine::GameObject::Create("DragSurface");
  auto* drag = surface->AddComponent<game::UI_Drag1>();
  drag->Cam = orbit;
  engine::PointerEventData data;
  data.delta = Vector2(20.0f, 0.0f);
  // The handlers are called directly and no frame runs before the spin is read, so the value
  // checked below has not begun to fade.
  drag->OnDrag(data);
  EXPECT_TRUE(orbit->Drag);
  // 20 pixels at a speed of 120: 48 degrees a frame.
  EXPECT_FLOAT_EQ(orbit->spinX(), 20.0f * 120.0f * 0.02f);
  drag->OnEndDrag(data);
  EXPECT_FALSE(orbit->Drag);

  float lastSpin = orbit->spinX(), lastAngle = orbit->rotationY();
  for (int i = 0; i < 30; ++i) {
    RunFrames(1, kFrame);
    // Slower every frame, by a small step: no sudden stop.
    EXPECT_LT(orbit->spinX(), lastSpin);
    // The loss per frame is bounded on both sides: after a spin of 48 the next value must lie
    // above 43.2 and below 48.
    EXPECT_GT(orbit->spinX(), lastSpin * 0.9f);
    EXPECT_LT(orbit->rotationY(), lastAngle);  // still turning
    lastSpin = orbit->spinX();
    lastAngle = orbit->rotationY();
  }
  // Twenty seconds is ample time for the fade, but it may only approach zero, which is why the
  // checks below allow a small remainder.
  RunFrames(60 * 20, kFrame);
  EXPECT_NEAR(orbit->spinX(), 0.0f, 0.01f);
  const float rest = orbit->rotationY();
  RunFrames(10, kFrame);
  EXPECT_NEAR(orbit->rotationY(), rest, 0.05f);
}

TEST_F(GarageOrbitTest, TheCameraSettlesAtTheStoredDistanceOrThirteenWithoutOne) {
  struct Case {
    std::optional<float> stored;
    float expected;
  } cases[] = {{std::nullopt, 13.0f}, {6.0f, 6.0f}, {40.0f, 15.0f}, {0.1f, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.value_or(-1));
    // Build stores nothing for the case without a distance, so a value left by another case would
    // be picked up in place of the default of 13.
    engine::Prefs::DeleteAll();
    Build(c.stored);
    // The distance moves towards its target over several frames, so the camera needs time to
    // arrive before it is measured.
    RunFrames(60 * 5, kFrame);
    EXPECT_NEAR(orbit->distance, c.expected, 0.01f);
    EXPECT_NEAR(orbit->transform()->localPosition().magnitude(), c.expected, 0.01f);
    // It looks at the pivot.
    const engine::Vector3 toPivot = -orbit->transform()->localPosition().normalized();
    // The pivot is the local origin, so the negated position points at it. The dot product of two
    // unit vectors is 1 only when they point the same way, which makes this a check of the view
    // direction.
    EXPECT_NEAR(engine::Vector3::Dot(orbit->transform()->localRotation() * engine::Vector3::forward,
                                     toPivot),
                1.0f, 1e-4f);
  }
}

TEST_F(GarageOrbitTest, TheOrbitHoldsStillWithoutATargetOrWhenSwitchedOff) {
  Build();
  RunFrames(30, kFrame);
  for (bool targetless : {true, false}) {
    SCOPED_TRACE(targetless);
    if (targetless)
      orbit->target = nullptr;
    else
      orbit->enorbit = false;
    const engine::Vector3 before = orbit->transform()->localPosition();
    orbit->SetSpin(10.0f, 10.0f);
    RunFrames(10, kFrame);
    EXPECT_EQ(orbit->transform()->localPosition(), before);
    // The spin keeps its exact value, so while the orbit is held the fading stops along with the
    // movement.
    EXPECT_FLOAT_EQ(orbit->spinX(), 10.0f);
  }
}

TEST_F(GarageOrbitTest, ThePadsRightStickTurnsTheCameraAndItsTriggersZoom) {
  Build();
  in().SetPadConnected(true);
  in().SetPadAxis(engine::PadAxis::RightX, 1.0f);
  in().SetPadAxis(engine::PadAxis::TriggerRight, 1.0f);
  RunFrames(60, kFrame);
  // A positive spin lowers the horizontal angle, for the stick as for a drag to the right.
  EXPECT_LT(orbit->rotationY(), -60.0f);
  EXPECT_LT(orbit->targetDistance(), 8.0f);
  in().SetPadAxis(engine::PadAxis::RightX, 0.0f);
  in().SetPadAxis(engine::PadAxis::TriggerRight, 0.0f);
  // Only the zoom is expected to stop at once when the pad is released. The turn may still coast,
  // so its angle is not compared.
  const float zoom = orbit->targetDistance();
  RunFrames(10, kFrame);
  EXPECT_FLOAT_EQ(orbit->targetDistance(), zoom);
}

}  // namespace
