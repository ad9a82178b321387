// The marks on racers in a small race: the opponents' labels (reach, side,
// place and race state), the pointers' level flight over the minimap, and
// the arrow to the next path node between the start and the finish.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/quaternion.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/text_mesh.h"
#include "src/race/rank_manager.h"
#include "src/race_ui/racer_name.h"
#include "src/race_ui/racer_pointer.h"
#include "src/race_ui/waypoint_arrow.h"
#include "tests/src/race/race_fixture.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using game::RaceState;
using game::RacerName;

class RacerLabelsTest : public racetest::RaceTest {
 protected:
  void SetUp() override {
    racetest::TrackOptions o;
    o.slots = 5;
    LoadTrack(o);
    // Places are set by hand here, not by the standings.
    engine::Destroy(game::RankManager::instance.get());
    RunFrames(1, 0.001);
  }

  // Stands `racer` still at `at`, facing `yaw` degrees.
  static void Put(game::Statistics* racer, Vector3 at, float yaw = 0.0f) {
    racer->transform()->SetPositionAndRotation(at, Quaternion::Euler(0, yaw, 0));
    if (auto* body = racer->GetComponent<engine::Rigidbody>()) body->SetVelocity(Vector3::zero);
  }

  // A label over `opponent` as the race manager makes one: three lines
  // below it, its target set, then Initialize.
  RacerName* LabelOver(game::Statistics* opponent, RacerName::DisplayMode mode) {
    GameObject* root = GameObject::Create("RacerName");
    auto* label = root->AddComponent<RacerName>();
    label->displayMode = mode;
    for (auto [name, line] : {std::pair{"Position", &label->racerPosition}, std::pair{"Name", &label->racerName},
                              std::pair{"Distance", &label->racerDistance}}) {
      GameObject* o = GameObject::Create(name);
      o->transform()->SetParent(root->transform(), false);
      *line = o->AddComponent<engine::TextMesh>();
    }
    label->SetTarget(opponent->transform());
    label->Initialize();
    return label;
  }

  static bool Shown(const RacerName* label) {
    bool all = true, any = false;
    for (int i = 0; i < label->transform()->childCount(); ++i) {
      const bool on = label->transform()->GetChild(i)->gameObject()->activeSelf();
      all = all && on;
      any = any || on;
    }
    EXPECT_EQ(all, any) << "the lines show together";
    return all;
  }

  // One frame too short for a physics step, so nothing moves the racers.
  void Frame() { RunFrames(1, 0.001); }

  // The player at the origin facing +z, in Racing.
  game::Statistics* PlayerAtOrigin() {
    race()->SwitchRaceState(RaceState::Racing);
    Put(player(), Vector3::zero);
    return player();
  }
};

// ---- Labels ---------------------------------------------------------------------------------

TEST_F(RacerLabelsTest, ALabelShowsAnOpponentAheadWithinThirtyMetres) {
  PlayerAtOrigin();
  game::Statistics* rival = opponents().front();
  rival->racerDetails.racerName = "Ann";
  struct Case {
    Vector3 at;
    bool shown;
    const char* distance;
  };
  // The label hangs 1.5 m over the opponent and 0.5 m on along z.
  const Case cases[] = {
      {{0, 0, 25}, true, "25M"},
      {{0, 0, 29.2f}, true, "29M"},
      {{0, 0, 31}, false, ""},
      {{0, 0, -10}, false, ""},    // behind
      {{4, 0, 0}, true, "4M"},     // right beside: not behind
      {{4, 0, -0.2f}, false, ""},  // just behind the player's line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "opponent at z " << c.at.z << ", x " << c.at.x);
    Put(rival, c.at);
    RacerName* label = LabelOver(rival, RacerName::DisplayMode::AlwaysDisplay);
    rival->rank = 1;
    Frame();
    EXPECT_EQ(Shown(label), c.shown);
    if (c.shown) {
      EXPECT_EQ(label->racerPosition->text, "1");
      EXPECT_EQ(label->racerName->text, "Ann");
      EXPECT_EQ(label->racerDistance->text, c.distance);
    }
    engine::Destroy(label->gameObject());
    Frame();
  }
}

TEST_F(RacerLabelsTest, ALabelIsPlacedOverItsOpponentAndRidesWithIt) {
  game::Statistics* rival = opponents().front();
  Put(rival, {10, 0, 20}, 90.0f);
  RacerName* label = LabelOver(rival, RacerName::DisplayMode::AlwaysDisplay);
  EXPECT_EQ(label->transform()->parent(), rival->transform());
  EXPECT_LT(Vector3::Distance(label->transform()->position(), {10, 1.5f, 20.5f}), 1e-3f);
  EXPECT_NEAR(label->transform()->eulerAngles().y, 90.0f, 1e-3f) << "turned to the opponent's heading";
  Put(rival, {-5, 0, 3}, 90.0f);
  EXPECT_LT(Vector3::Distance(label->transform()->position(), {-5, 1.5f, 3.5f}), 1e-3f);
}

// In the default mode only the racer directly ahead in the standings is
// labelled: a player in 3rd sees the 2nd-placed racer's label alone.
TEST_F(RacerLabelsTest, OnlyTheRacerOnePlaceAheadIsLabelledByDefault) {
  PlayerAtOrigin()->rank = 3;
  std::vector<game::Statistics*> others = opponents();
  ASSERT_GE(others.size(), 3u);
  const int ranks[] = {1, 2, 4};
  std::vector<RacerName*> labels;
  for (int i = 0; i < 3; ++i) {
    Put(others[size_t(i)], {float(i * 4 - 4), 0, 12});
    others[size_t(i)]->rank = ranks[i];
    labels.push_back(LabelOver(others[size_t(i)], RacerName::DisplayMode::OnlyRankAhead));
  }
  Frame();
  EXPECT_FALSE(Shown(labels[0])) << "two places ahead";
  EXPECT_TRUE(Shown(labels[1])) << "one place ahead";
  EXPECT_FALSE(Shown(labels[2])) << "behind in the standings";
  // The racer ahead in the standings but behind on the road, or too far
  // ahead, shows nothing either.
  Put(others[1], {0, 0, -8});
  Frame();
  EXPECT_FALSE(Shown(labels[1]));
  Put(others[1], {0, 0, 40});
  Frame();
  EXPECT_FALSE(Shown(labels[1]));
}

TEST_F(RacerLabelsTest, LabelsShowOnlyWhileRacing) {
  PlayerAtOrigin();
  game::Statistics* rival = opponents().front();
  Put(rival, {0, 0, 10});
  RacerName* label = LabelOver(rival, RacerName::DisplayMode::AlwaysDisplay);
  struct Case {
    RaceState state;
    bool shown;
  };
  for (const Case c : {Case{RaceState::StartingGrid, false}, Case{RaceState::Racing, true},
                       Case{RaceState::Paused, false}, Case{RaceState::Complete, false},
                       Case{RaceState::Replay, false}, Case{RaceState::Racing, true}}) {
    race()->_raceState = c.state;
    Frame();
    EXPECT_EQ(Shown(label), c.shown) << "state " << int(c.state);
  }
}

// ---- Pointers -------------------------------------------------------------------------------

TEST_F(RacerLabelsTest, APointerSpawnedAtTwoMetresFliesAtTwentySevenAllRace) {
  game::Statistics* rival = opponents().front();
  Put(rival, {3, 2, 4});
  GameObject* o = GameObject::Create("Pointer");
  auto* pointer = o->AddComponent<game::RacerPointer>();
  GameObject::Create("Mark")->transform()->SetParent(o->transform(), false);
  pointer->SetTarget(rival->transform());
  Frame();
  EXPECT_FLOAT_EQ(pointer->flightHeight(), 27.0f);
  // Up a hill, turned and tilted: the pointer keeps its height and only the
  // heading.
  const Quaternion tilted = Quaternion::Euler(20, 135, 0);
  rival->transform()->SetPositionAndRotation({-40, 9, 60}, tilted);
  Frame();
  EXPECT_LT(Vector3::Distance(o->transform()->position(), {-40, 27, 60}), 1e-4f);
  Vector3 heading = tilted * Vector3::forward;
  heading.y = 0;
  EXPECT_GT(Vector3::Dot(o->transform()->forward(), heading.normalized()), 0.9999f);
  EXPECT_NEAR(Vector3::Dot(o->transform()->up(), Vector3::up), 1.0f, 1e-4f) << "level";
  // A racer switched off hides its mark; a racer gone takes it along.
  rival->gameObject()->SetActive(false);
  Frame();
  EXPECT_FALSE(o->transform()->GetChild(0)->gameObject()->activeSelf());
  rival->gameObject()->SetActive(true);
  Frame();
  EXPECT_TRUE(o->transform()->GetChild(0)->gameObject()->activeSelf());
  engine::Ref<GameObject> mark(o);
  engine::Destroy(rival->gameObject());
  Frame();
  Frame();
  EXPECT_FALSE(mark) << "no mark of nobody";
}

// ---- The waypoint arrow ---------------------------------------------------------------------

TEST_F(RacerLabelsTest, TheArrowPointsToTheNextNodeOnlyBetweenStartAndFinish) {
  GameObject* arrow = GameObject::Create("WaypointArrow");
  player()->gameObject()->AddComponent<game::WaypointArrow>();
  Frame();
  EXPECT_FALSE(arrow->activeSelf()) << "hidden before the start";
  for (int i = 0; i < 1000 && !race()->raceStarted; ++i) RunFrames(1);
  ASSERT_TRUE(race()->raceStarted);
  // Tilt it: the arrow keeps to the upright whatever it started as.
  arrow->transform()->SetPositionAndRotation({0, 1, 0}, Quaternion::Euler(30, 0, 20));
  Frame();
  EXPECT_TRUE(arrow->activeSelf());
  Run(6.0f, 0.02f);
  const Vector3 node = nodes()[size_t(player()->currentNodeNumber)]->transform()->position();
  Vector3 toNode = node - arrow->transform()->position();
  toNode.y = 0;
  EXPECT_GT(Vector3::Dot(arrow->transform()->forward(), toNode.normalized()), 0.99f) << "swung round to the node";
  EXPECT_NEAR(Vector3::Dot(arrow->transform()->up(), Vector3::up), 1.0f, 1e-4f) << "yaw only";
  race()->EndRace(1);
  Frame();
  EXPECT_FALSE(arrow->activeSelf()) << "hidden once the race is completed";
}

TEST_F(RacerLabelsTest, TheArrowStaysHiddenWhenSwitchedOff) {
  GameObject* arrow = GameObject::Create("WaypointArrow");
  player()->gameObject()->AddComponent<game::WaypointArrow>()->show = false;
  for (int i = 0; i < 1000 && !race()->raceStarted; ++i) RunFrames(1);
  Frame();
  EXPECT_FALSE(arrow->activeSelf());
}

}  // namespace
