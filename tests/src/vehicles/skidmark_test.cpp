// Skid marks: strips of quads between a wheel's points, the ring of sections
// and its wrap-around, each mark's alpha, the once-a-frame upload, clearing,
// and the drift flag in a drift event.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/prefs/prefs.h"
#include "engine/render/mesh.h"
#include "src/race/drift_point_controller.h"
#include "src/vehicles/skidmark.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Vector3;
using game::Skidmark;

constexpr Vector3 kUp(0, 1, 0);

class SkidmarkTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    engine::Prefs::DeleteAll();
    marks = engine::GameObject::Create("Skidmarks")->AddComponent<Skidmark>();
    RunFrames(1);
  }
  void TearDown() override { engine::Prefs::DeleteAll(); }

  // A strip of `points` marks along x, 2 m apart, starting at `x0`; returns
  // the last section.
  int Strip(int points, float x0 = 0.0f, float intensity = 0.5f) {
    int last = -1;
    for (int i = 0; i < points; ++i) last = marks->AddSkidMark(Vector3(x0 + 2.0f * float(i), 0, 0), kUp, intensity, last);
    return last;
  }
  Vector3 Vertex(int slot, int corner) const { return marks->vertices()[std::size_t(slot * 4 + corner)]; }
  bool Drawn(int slot) const {
    const auto& t = marks->triangles();
    return t[std::size_t(slot * 6)] != t[std::size_t(slot * 6 + 1)];
  }

  Skidmark* marks = nullptr;
};

TEST_F(SkidmarkTest, AStripOfNPointsDrawsNMinusOneQuadsTheFirstOfNoLength) {
  EXPECT_EQ(Strip(4), 3);
  EXPECT_FALSE(Drawn(0)) << "the strip's first section draws nothing";
  for (int slot = 1; slot <= 3; ++slot) EXPECT_TRUE(Drawn(slot)) << slot;
  // The first quad has the second section's edges at both ends.
  EXPECT_EQ(Vertex(1, 0), Vertex(1, 2));
  EXPECT_EQ(Vertex(1, 1), Vertex(1, 3));
  // Later quads run 2 m along the strip, 0.35 m wide, 0.02 m above the ground.
  EXPECT_NEAR((Vertex(2, 2) - Vertex(2, 0)).magnitude(), 2.0f, 1e-5f);
  EXPECT_NEAR((Vertex(2, 0) - Vertex(2, 1)).magnitude(), Skidmark::MARK_WIDTH, 1e-5f);
  EXPECT_NEAR(Vertex(2, 0).y, Skidmark::GROUND_OFFSET, 1e-6f);
  EXPECT_NEAR(Vertex(2, 0).x, 2.0f, 1e-5f);
  const auto& t = marks->triangles();
  EXPECT_EQ((std::vector<int>(t.begin() + 12, t.begin() + 18)), (std::vector<int>{8, 10, 9, 10, 11, 9}));
}

TEST_F(SkidmarkTest, APointTooCloseToTheStripsLastSectionIsDropped) {
  const int last = Strip(2);
  ASSERT_EQ(last, 1);
  EXPECT_EQ(marks->AddSkidMark(Vector3(2.9f, 0, 0), kUp, 0.5f, last), last);
  EXPECT_EQ(marks->markIndex(), 2) << "no slot was taken";
  EXPECT_EQ(marks->AddSkidMark(Vector3(3.1f, 0, 0), kUp, 0.5f, last), 2);
}

TEST_F(SkidmarkTest, IntensityBecomesTheVertexAlpha) {
  struct Case {
    float intensity;
    int returned;  // -1: nothing laid
    int alpha;
  };
  float x = 0.0f;
  for (const Case& c : {Case{0.5f, 1, 127}, Case{1.0f, 1, 255}, Case{3.0f, 1, 255}, Case{0.0f, 1, 0},
                        Case{-0.1f, -1, 0}}) {
    const int before = marks->markIndex();
    const int first = marks->AddSkidMark(Vector3(x, 0, 0), kUp, c.intensity, -1);
    const int second = marks->AddSkidMark(Vector3(x + 2.0f, 0, 0), kUp, c.intensity, first);
    x += 10.0f;
    if (c.returned < 0) {
      EXPECT_EQ(first, -1) << c.intensity;
      EXPECT_EQ(marks->markIndex(), before) << c.intensity;
      continue;
    }
    ASSERT_GE(second, 0);
    EXPECT_EQ(marks->section(second).Intensity, c.alpha) << c.intensity;
    EXPECT_EQ(marks->colors()[std::size_t(second * 4 + 3)].a, c.alpha) << c.intensity;
    EXPECT_EQ(marks->colors()[std::size_t(second * 4 + 3)].r, 0) << "marks are black";
  }
}

TEST_F(SkidmarkTest, WhenTheRingWrapsOnlyAContinuingSectionReplacesTheOldQuad) {
  // Fill the ring with one long strip; slot 1 then holds a drawn quad.
  const int last = Strip(Skidmark::MAX_MARKS);
  ASSERT_EQ(last, Skidmark::MAX_MARKS - 1);
  ASSERT_EQ(marks->markIndex(), 0);
  const Vector3 oldSlot1 = Vertex(1, 2);

  // A section starting a strip takes slot 0 and draws nothing there.
  const int start = marks->AddSkidMark(Vector3(0, 0, 50), kUp, 0.5f, -1);
  EXPECT_EQ(start, 0);
  EXPECT_FALSE(Drawn(0));
  // Slot 1 is next: continuing from slot 0 replaces the old quad with the new one.
  EXPECT_EQ(marks->AddSkidMark(Vector3(2, 0, 50), kUp, 0.5f, start), 1);
  EXPECT_NE(Vertex(1, 2), oldSlot1);
  EXPECT_NEAR(Vertex(1, 2).z, 50.0f, Skidmark::MARK_WIDTH);
  // A new strip starting in slot 2 leaves its old quad drawn where it was.
  const Vector3 oldSlot2 = Vertex(2, 2);
  EXPECT_EQ(marks->AddSkidMark(Vector3(0, 0, 90), kUp, 0.5f, -1), 2);
  EXPECT_TRUE(Drawn(2));
  EXPECT_EQ(Vertex(2, 2), oldSlot2);
}

TEST_F(SkidmarkTest, TheMeshIsUploadedOnceInAFrameThatChangedIt) {
  const int before = marks->uploads();
  Strip(5);
  RunFrames(1);
  EXPECT_EQ(marks->uploads(), before + 1);
  EXPECT_EQ(marks->mesh()->vertices().size(), std::size_t(Skidmark::MAX_MARKS * 4));
  RunFrames(3);
  EXPECT_EQ(marks->uploads(), before + 1) << "nothing changed";
}

TEST_F(SkidmarkTest, ClearingEmptiesTheMeshAndTheRingCarriesOn) {
  Strip(5);
  RunFrames(1);
  marks->ClearSkidmarks();
  EXPECT_TRUE(marks->mesh()->vertices().empty());
  for (int slot = 0; slot < 5; ++slot) EXPECT_FALSE(Drawn(slot)) << slot;
  EXPECT_EQ(marks->markIndex(), 5);
  EXPECT_EQ(Strip(2, 100.0f), 6);
  EXPECT_TRUE(Drawn(6));
}

TEST_F(SkidmarkTest, InADriftEventTheScorerDriftsWhileTyresMark) {
  for (bool driftEvent : {false, true}) {
    if (driftEvent) engine::Prefs::SetString("RaceType", "Drift");
    auto* scorer = engine::GameObject::Create("Car")->AddComponent<game::DriftPointController>();
    auto* drawn = engine::GameObject::Create("Marks")->AddComponent<Skidmark>();
    RunFrames(1);
    ASSERT_EQ(game::DriftPointController::instance.get(), scorer);
    int last = -1;
    last = drawn->AddSkidMark(Vector3(0, 0, 0), kUp, 0.5f, last);
    RunFrames(1);
    EXPECT_EQ(scorer->drifting, driftEvent);
    // The strip goes on in the next frame.
    last = drawn->AddSkidMark(Vector3(2, 0, 0), kUp, 0.5f, last);
    RunFrames(1);
    EXPECT_EQ(scorer->drifting, driftEvent);
    RunFrames(1);
    EXPECT_FALSE(scorer->drifting) << "no marks this frame";
  }
}

}  // namespace
