// Scene loading: builder fields before Awake, a scene built apart and woken
// later, end-of-frame replacement, asynchronous progress, the level clock
// and unknown names.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "tests/support/engine_fixture.h"

#include <memory>
#include <thread>

namespace {

using engine::GameObject;
using engine::SceneManager;

// Copies laps in Awake so a test can tell when Awake ran: 3 means after the builder set the field,
// 1 means before it.
class Configured : public engine::Behaviour {
 public:
  int laps = 1;
  // Stays at -1 until Awake has run, a value that no builder here gives to laps.
  int lapsSeenInAwake = -1;

 protected:
  void Awake() override { lapsSeenInAwake = laps; }
};

// Leaves a marker behind when it goes, as an explosion effect would.
class LeavesMarker : public engine::Behaviour {
 protected:
  void OnDestroy() override { GameObject::Create("Marker"); }
};

class ScenesTest : public testsupport::EngineTest {
 protected:
  // Finds a scene's build index by name, so the tests don't depend on the order of registration.
  // Returns -1 when the name is not registered.
  static int IndexOf(const std::string& name) {
    for (const auto& s : SceneManager::registeredScenes())
      if (s.name == name) return s.buildIndex;
    return -1;
  }
  // GoogleTest calls this once for the whole suite, so both scenes have to stay registered from
  // one test to the next.
  static void SetUpTestSuite() {
    // The builder sets laps only after AddComponent has returned. Awake must therefore be held
    // back until the builder is done, or it would see the default of 1.
    SceneManager::Register("ScenesTest.Race", [](engine::Scene&) {
      GameObject::Create("RaceManager")->AddComponent<Configured>()->laps = 3;
    });
    SceneManager::Register("ScenesTest.Menu", [](engine::Scene&) { GameObject::Create("Menu"); });
  }
};

TEST_F(ScenesTest, BuilderFieldsAreInPlaceBeforeAwake) {
  ASSERT_TRUE(runtime.LoadSceneNow("ScenesTest.Race"));
  auto* c = engine::FindObjectOfType<Configured>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->lapsSeenInAwake, 3);
}

// The game builds its first scene on another thread while the window opens,
// and wakes it on the main thread once everything is open.
TEST_F(ScenesTest, ASceneBuiltApartSleepsUntilActivated) {
  ASSERT_TRUE(runtime.LoadSceneNow("ScenesTest.Menu"));
  std::unique_ptr<engine::Scene> built;
  std::thread builder([&] { built = runtime.BuildScene("ScenesTest.Race"); });
  // The join comes before built is read, so the two threads never touch the pointer at the same
  // time.
  builder.join();
  ASSERT_NE(built, nullptr);
  EXPECT_FALSE(built->isLive());
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "ScenesTest.Menu");
  EXPECT_EQ(engine::FindObjectOfType<Configured>(), nullptr) << "a scene asleep is not searchable";

  // Hands over ownership of the scene. The switch happens inside the call, with no frame needed:
  // the menu's objects are gone and Awake has run by the time it returns.
  runtime.ActivateBuiltScene(std::move(built));
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "ScenesTest.Race");
  EXPECT_EQ(GameObject::Find("Menu"), nullptr);
  auto* c = engine::FindObjectOfType<Configured>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->lapsSeenInAwake, 3);

  // Building an unknown scene gives null and a log line, so callers have to check the pointer
  // before activating it.
  engine::LogCapture capture;
  EXPECT_EQ(runtime.BuildScene("NoSuchScene"), nullptr);
  EXPECT_TRUE(capture.Contains("Scene 'NoSuchScene' couldn't be loaded"));
}

TEST_F(ScenesTest, AsynchronousLoadReportsProgressAndWaitsForActivation) {
  ASSERT_TRUE(runtime.LoadSceneNow("ScenesTest.Menu"));
  // Moves the level clock off zero, to 0.2 s at 0.02 s a frame, so that the 0 expected after
  // activation shows a real reset.
  RunFrames(10);
  auto op = SceneManager::LoadSceneAsync("ScenesTest.Race");
  // Set before any frame runs, so the load stops at 0.9 with the scene staged but not active.
  // Progress reaches 1 and isDone turns true only in the frame that activates it.
  op->allowSceneActivation = false;
  EXPECT_FLOAT_EQ(op->progress, 0.0f);
  RunFrames(1);
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "ScenesTest.Menu");
  EXPECT_EQ(GameObject::Find("RaceManager"), nullptr) << "a staged scene is not searchable";
  // Further frames don't wear the hold down; the operation waits for as long as activation is not
  // allowed.
  RunFrames(3);
  EXPECT_FALSE(op->isDone);
  op->allowSceneActivation = true;
  RunFrames(1);
  EXPECT_TRUE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 1.0f);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "ScenesTest.Race");
  EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), IndexOf("ScenesTest.Race"));
  EXPECT_NE(GameObject::Find("RaceManager"), nullptr);
  // The activating frame does not count towards the level clock. The five frames after it give 5 x
  // 0.02 = 0.1 s.
  EXPECT_FLOAT_EQ(engine::Time::timeSinceLevelLoad(), 0.0f);
  RunFrames(5);
  EXPECT_NEAR(engine::Time::timeSinceLevelLoad(), 0.1f, 1e-5);
}

// Unknown names and indices are reported by the LoadScene call itself, before a frame runs, and
// leave the current scene active. A valid load by index takes effect with the next frame.
TEST_F(ScenesTest, LoadByIndexAndUnknownScenes) {
  engine::LogCapture capture;
  SceneManager::LoadScene("NoSuchScene");
  EXPECT_TRUE(capture.Contains("Scene 'NoSuchScene' couldn't be loaded"));
  SceneManager::LoadScene(999);
  EXPECT_TRUE(capture.Contains("Scene 999 couldn't be loaded"));
  RunFrames(1);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Untitled");

  SceneManager::LoadScene(IndexOf("ScenesTest.Menu"));
  RunFrames(1);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "ScenesTest.Menu");
}

// Each of the 50 crates creates a Marker from OnDestroy, in the middle of the teardown. Those late
// objects must go with the old scene and not end up in the new one.
TEST_F(ScenesTest, ObjectsMadeWhileASceneIsTornDownGoWithIt) {
  ASSERT_TRUE(runtime.LoadSceneNow("ScenesTest.Menu"));
  for (int i = 0; i < 50; ++i) GameObject::Create("Crate")->AddComponent<LeavesMarker>();
  SceneManager::LoadScene("ScenesTest.Race");
  RunFrames(1);
  EXPECT_EQ(GameObject::Find("Marker"), nullptr);
  EXPECT_EQ(GameObject::Find("Crate"), nullptr);
  EXPECT_NE(GameObject::Find("RaceManager"), nullptr);
}

}  // namespace
