// The minimap's follower, the pulsing text and the frame counter.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/quaternion.h"
#include "engine/core/transform.h"
#include "engine/ui/gui.h"
#include "engine/ui/text.h"
#include "src/race_ui/fps_display_script.h"
#include "src/race_ui/minimap_follow_target.h"
#include "src/race_ui/text_alpha.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

using RaceWidgetsTest = testsupport::EngineTest;

// Runs three small race widgets without a race around them: a map camera that follows the object
// tagged "Player", a text whose alpha pulses and a frame counter. The widgets are driven by frames
// of a chosen length, so their results can be worked out by hand. The pulse curve and the
// counter's label rectangle are static functions and are checked directly, without a scene.
TEST_F(RaceWidgetsTest, FollowsThePlayersPositionAndHeadingAsSet) {
  struct Case {
    bool position, rotation;
  };
  for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(testing::Message() << "position " << c.position << ", rotation " << c.rotation);
    GameObject* car = GameObject::Create("Car");
    car->tag = "Player";
    GameObject* map = GameObject::Create("Minimap");
    const Vector3 start(1, 50, 2);
    // A pitch of 90 degrees makes the map look straight down, so its up vector lies flat and is
    // the direction drawn at the top of the map.
    map->transform()->SetPositionAndRotation(start, Quaternion::Euler(90, 0, 0));
    auto* follow = map->AddComponent<game::MinimapFollowTarget>();
    follow->followPosition = c.position;
    follow->followRotation = c.rotation;
    // The car is pitched and rolled as well as turned. Only the 120 degrees of yaw may reach the
    // map, or it would no longer look straight down.
    car->transform()->SetPositionAndRotation({30, 7, -12}, Quaternion::Euler(10, 120, 5));
    RunFrames(2);
    ASSERT_EQ(follow->target.get(), car->transform()) << "found by its tag";
    const Vector3 at = map->transform()->position();
    // The expected height of 100 is neither the car's 7 nor the 50 the map started at: following
    // takes x and z from the car and the height from the follower.
    if (c.position)
      EXPECT_LT(Vector3::Distance(at, {30, 100, -12}), 1e-3f) << "over the car at its own height";
    else
      EXPECT_LT(Vector3::Distance(at, start), 1e-4f);
    EXPECT_GT(Vector3::Dot(map->transform()->forward(), Vector3::down), 0.9999f) << "still looking down";
    const Vector3 up = map->transform()->up();
    const Vector3 heading = Quaternion::Euler(0, 120, 0) * Vector3::forward;
    if (c.rotation)
      EXPECT_GT(Vector3::Dot(up, heading), 0.9999f) << "the car's heading up the map";
    else
      EXPECT_GT(Vector3::Dot(up, Vector3::forward), 0.9999f);
    engine::Destroy(car);
    engine::Destroy(map);
    // Lets the destruction take effect, so the next case finds its own car by the tag and not this
    // one.
    RunFrames(1);
  }
}

TEST(TextAlphaTest, PulsesZeroToOneAndBackOncePerTwoOverSpeed) {
  struct Case {
    float seconds, speed, alpha;
  };
  // The alpha is seconds * speed folded back and forth between 0 and 1: 0.75 * 2 = 1.5 folds to
  // 0.5, and 1.5 * 2 = 3 folds to 1. One full pulse takes 2 / speed seconds.
  for (const Case c : {Case{0.0f, 2.0f, 0.0f}, Case{0.25f, 2.0f, 0.5f}, Case{0.5f, 2.0f, 1.0f},
                       Case{0.75f, 2.0f, 0.5f}, Case{1.0f, 2.0f, 0.0f}, Case{1.5f, 2.0f, 1.0f},
                       Case{1.0f, 1.0f, 1.0f}, Case{3.0f, 0.5f, 0.5f}})
    EXPECT_NEAR(game::TextAlpha::PulseAlpha(c.seconds, c.speed), c.alpha, 1e-5f)
        << c.seconds << " s at " << c.speed;
}

TEST_F(RaceWidgetsTest, APulsingTextChangesOnlyItsAlphaAndOnlyWhileItShowsSomething) {
  auto* text = GameObject::Create("Line")->AddComponent<engine::Text>();
  text->color = engine::Color(0.2f, 0.4f, 0.6f, 1.0f);
  text->text = "REPLAY";
  text->gameObject()->AddComponent<game::TextAlpha>();
  RunFrames(13, 0.02);  // 0.26 s: half way up
  // 0.26 s at speed 2 gives 0.52. A frame more or less moves the alpha by 0.04, which is beyond
  // the 0.03 allowed.
  EXPECT_NEAR(text->color.a, game::TextAlpha::PulseAlpha(0.26f, 2.0f), 0.03f);
  EXPECT_LT(text->color.a, 0.9f);
  EXPECT_FLOAT_EQ(text->color.r, 0.2f);
  EXPECT_FLOAT_EQ(text->color.g, 0.4f);
  EXPECT_FLOAT_EQ(text->color.b, 0.6f);
  const float before = text->color.a;
  text->text.clear();
  RunFrames(5, 0.02);
  EXPECT_FLOAT_EQ(text->color.a, before) << "an empty text is left alone";
}

TEST_F(RaceWidgetsTest, TheFrameCounterShowsTheLastFullSecondsCount) {
  auto* counter = GameObject::Create("FPS")->AddComponent<game::FPSDisplayScript>();
  RunFrames(1, 0.1);
  EXPECT_EQ(counter->lastFPS, 0) << "no full second yet";
  RunFrames(10, 0.1);
  EXPECT_EQ(counter->lastFPS, 0) << "1 s since the counter started, not more";
  RunFrames(1, 0.1);
  EXPECT_EQ(counter->lastFPS, 12) << "the frame it started in and the one that passed 1 s included";
  // The running count restarts in the same frame that publishes lastFPS.
  EXPECT_EQ(counter->fps, 0);
  // 33 frames make 0.99 s and 34 make 1.02 s, so the 34th is the first to pass the second.
  RunFrames(34, 0.03);
  EXPECT_EQ(counter->lastFPS, 34) << "34 frames of 0.03 s pass 1 s";
}

TEST(FPSDisplayScriptTest, TheLabelKeepsClearOfTheHudOnAnyScreen) {
  // At 1280 x 720 the label sits where it was designed to; elsewhere it
  // scales with the height and keeps its place between the HUD's corners.
  const engine::Rect r = game::FPSDisplayScript::LabelRect(1280, 720);
  EXPECT_FLOAT_EQ(r.x, 600.0f);
  EXPECT_FLOAT_EQ(r.y, 50.0f);
  EXPECT_FLOAT_EQ(r.width, 60.0f);
  EXPECT_FLOAT_EQ(r.height, 60.0f);
  struct Screen {
    int w, h;
  };
  // At 1920 x 1080 the scale is 1.5, giving a height of 90 and a y of 75. 1024 x 768 is the
  // tightest: the label has to fit between about 246 and 602.
  for (const Screen s : {Screen{1920, 1080}, Screen{960, 540}, Screen{2400, 1080}, Screen{1024, 768}}) {
    const engine::Rect q = game::FPSDisplayScript::LabelRect(s.w, s.h);
    const float scale = float(s.h) / 720.0f;
    EXPECT_NEAR(q.height, 60.0f * scale, 1e-3f);
    EXPECT_NEAR(q.y, 50.0f * scale, 1e-3f);
    // Clear of the left panel (about 0.3 of the height wide from the left
    // edge) and of the pause button and times on the right.
    EXPECT_GT(q.x, 0.32f * float(s.h)) << s.w << "x" << s.h;
    EXPECT_LT(q.x + q.width, float(s.w) - 0.55f * float(s.h)) << s.w << "x" << s.h;
  }
}

}  // namespace
