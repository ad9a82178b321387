// The pad's rumble in a real race: a hard crash of the player's car shakes
// the pad (an opponent's crash does not), the wheels on a kerb buzz it, and
// it stays still with the rumble switched off, with the keys in use, in a
// pause, after the race and once the scene is gone.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input_backend.h"
#include "engine/physics/collision.h"
#include "engine/physics/physic_material.h"
#include "engine/physics/primitive_colliders.h"
#include "src/control/pad_rumble.h"
#include "src/menus/stored_keys.h"
#include "src/race/race_manager.h"
#include "src/race/race_scene.h"
#include "src/race/statistics.h"
#include "src/race_ui/race_ui.h"
#include "src/vehicles/wheels.h"
#include "tests/content/race_scene_fixture.h"

namespace {

using engine::GameObject;
using engine::PadAxis;
using engine::PadRumble;

// Counts the contacts of the object it sits on that would be crashes.
class HardContacts final : public engine::Behaviour {
 public:
  HardContacts() = default;
  HardContacts(const HardContacts&) = default;
  int count = 0;

 protected:
  void OnCollisionEnter(const engine::Collision& collision) override {
    if (collision.relativeVelocity.magnitude() >= game::PadRumble::kCrashSpeed) ++count;
  }
};

class PadRumbleRaceTest : public testsupport::DrivenRaceSceneFixture {
 protected:
  engine::ScriptedInputBackend& pad() { return *engine::Input::scriptedBackend(); }
  const std::vector<PadRumble>& rumbles() { return pad().rumbles(); }
  game::RaceManager* race() { return game::RaceManager::instance.get(); }
  game::PadRumble* rumble() { return game::PadRumble::instance.get(); }

  void LoadAndStart(int opponents) {
    game::stored::Opponents.Set(opponents);
    ASSERT_TRUE(runtime.LoadSceneNow("HarbourOval"));
    RunFrames(2);
    ASSERT_NE(rumble(), nullptr);
    for (int i = 0; i < 600 && !race()->raceStarted; ++i) RunFrames(1);
    ASSERT_TRUE(race()->raceStarted);
    ASSERT_NE(game::PlayerRacer(), nullptr);
    pad().ClearRumbles();  // the scene before stopped the pad on its way out
  }
  // The player drives with the pad's right trigger (and so uses the pad).
  void Throttle(float v) { pad().SetPadAxis(PadAxis::TriggerRight, v); }
  // Runs frames until `done` (at most `seconds`).
  void RunUntil(const std::function<bool()>& done, float seconds) {
    for (int i = 0; i < int(seconds * 50) && !done(); ++i) RunFrames(1);
  }
  // A solid wall across the road `ahead` metres in front of `racer`.
  static void WallAhead(GameObject* racer, float ahead) {
    GameObject* wall = GameObject::Create("TestWall");
    const engine::Transform* t = racer->transform();
    wall->transform()->SetPosition(t->position() + t->forward() * ahead + engine::Vector3(0, 1, 0));
    wall->transform()->SetRotation(t->rotation());
    wall->AddComponent<engine::BoxCollider>()->SetSize(engine::Vector3(16.0f, 2.0f, 1.0f));
  }
  // The ground under the player's wheels becomes kerb.
  static bool KerbUnderPlayer() {
    for (game::Wheels* wheel : game::PlayerRacer()->GetComponentsInChildren<game::Wheels>()) {
      engine::Collider* ground = wheel->wheelHit.collider.get();
      if (!ground) continue;
      auto kerb = std::make_shared<engine::PhysicMaterial>(
          ground->sharedMaterial() ? *ground->sharedMaterial() : engine::PhysicMaterial{});
      kerb->name = "Kerb";
      ground->SetSharedMaterial(kerb);
      return true;
    }
    return false;
  }
  // The last request is the kerb's buzz.
  bool Buzzing() {
    if (rumbles().empty()) return false;
    const PadRumble& r = rumbles().back();
    return r.low == 0.0f && r.high == rumble()->kerbHigh && r.durationMs > 0;
  }
};

TEST_F(PadRumbleRaceTest, OnlyThePlayersCrashShakesThePadTheHarderTheStronger) {
  LoadAndStart(1);
  GameObject* player = game::PlayerRacer()->gameObject();
  GameObject* opponent = nullptr;
  for (game::Statistics* s : engine::FindObjectsOfType<game::Statistics>())
    if (!s->IsPlayer()) opponent = s->gameObject();
  ASSERT_NE(opponent, nullptr);
  auto* opponentHits = opponent->AddComponent<HardContacts>();
  // The player looks round with the pad's right stick, standing still, while
  // the opponent runs into a wall.
  pad().SetPadAxis(PadAxis::RightX, 1.0f);
  RunFrames(2);
  ASSERT_TRUE(engine::Input::padInUse());
  WallAhead(opponent, 25.0f);
  WallAhead(player, 25.0f);
  RunUntil([&] { return opponentHits->count > 0; }, 8.0f);
  ASSERT_GT(opponentHits->count, 0) << "the opponent crashed";
  EXPECT_TRUE(rumbles().empty()) << "an opponent's crash is not the player's";

  pad().SetPadAxis(PadAxis::RightX, 0.0f);
  Throttle(1.0f);
  RunUntil([&] { return !rumbles().empty(); }, 8.0f);
  ASSERT_FALSE(rumbles().empty()) << "the player's crash shakes the pad";
  const PadRumble& pulse = rumbles().front();
  EXPECT_GT(pulse.low, 0.0f) << "a crash works the heavy motor";
  EXPECT_GE(pulse.low, rumble()->crashLow * rumble()->weakestCrash - 1e-4f);
  EXPECT_EQ(pulse.durationMs, rumble()->crashMilliseconds);

  // The strength follows the impact, from the weakest crash to full.
  EXPECT_EQ(rumble()->CrashStrength(game::PadRumble::kCrashSpeed - 0.1f), 0.0f);
  EXPECT_FLOAT_EQ(rumble()->CrashStrength(game::PadRumble::kCrashSpeed), rumble()->weakestCrash);
  EXPECT_LT(rumble()->CrashStrength(10.0f), rumble()->CrashStrength(20.0f));
  EXPECT_FLOAT_EQ(rumble()->CrashStrength(200.0f), 1.0f);
}

TEST_F(PadRumbleRaceTest, AKerbBuzzesThePadOnlyWhileThePadDrivesARaceUnderWay) {
  struct Case {
    const char* what;
    bool switchedOn;
    bool keys;  // driven with the keys, the pad plugged in
    bool buzzes;
  } cases[] = {
      {"pad, rumble on", true, false, true},
      {"rumble switched off", false, false, false},
      {"keys in use", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Input::Reset();
    game::stored::PadRumble.Set(c.switchedOn ? 1 : 0);
    LoadAndStart(0);
    if (c.keys) {
      pad().SetPadConnected(true);
      pad().PressKey(engine::KeyCode::UpArrow);
    } else {
      Throttle(1.0f);
    }
    RunFrames(75);
    ASSERT_TRUE(KerbUnderPlayer());
    RunFrames(25);
    EXPECT_EQ(Buzzing(), c.buzzes);
    if (!c.buzzes) EXPECT_TRUE(rumbles().empty());
    pad().ReleaseKey(engine::KeyCode::UpArrow);
  }
}

TEST_F(PadRumbleRaceTest, APauseTheRaceEndAndLeavingTheSceneStopThePad) {
  enum class Stop { Pause, RaceOver, SceneLeft };
  struct Case {
    const char* what;
    Stop stop;
  } cases[] = {
      {"pause", Stop::Pause}, {"race over", Stop::RaceOver}, {"scene left", Stop::SceneLeft}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Input::Reset();
    LoadAndStart(0);
    Throttle(1.0f);
    RunFrames(75);
    ASSERT_TRUE(KerbUnderPlayer());
    RunUntil([&] { return Buzzing(); }, 1.0f);
    ASSERT_TRUE(Buzzing());
    switch (c.stop) {
      case Stop::Pause:
        game::RaceUI::instance->PauseResume();
        break;
      case Stop::RaceOver:
        race()->SwitchRaceState(game::RaceState::Complete);
        break;
      case Stop::SceneLeft:
        ASSERT_TRUE(runtime.LoadSceneNow("Menu"));
        break;
    }
    RunFrames(2);
    ASSERT_FALSE(rumbles().empty());
    const PadRumble& last = rumbles().back();
    EXPECT_EQ(last.low + last.high, 0.0f) << "the pad is stopped";
    const size_t before = rumbles().size();
    RunFrames(30);
    EXPECT_EQ(rumbles().size(), before) << "and stays still";
    if (c.stop == Stop::SceneLeft) EXPECT_EQ(rumble(), nullptr);
    if (c.stop == Stop::Pause) {
      game::RaceUI::instance->PauseResume();
      RunUntil([&] { return Buzzing(); }, 1.0f);
      EXPECT_TRUE(Buzzing()) << "the buzz comes back with the race";
    }
  }
}

}  // namespace
