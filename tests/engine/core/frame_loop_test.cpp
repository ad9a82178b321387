// The order of a frame: lifecycle callbacks, routines, timed calls, physics
// steps and deferred destruction, including objects created mid-frame.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Behaviour;
using engine::GameObject;

// Recorders are built by the engine through AddComponent and get no link to the fixture, so they
// reach the log through this pointer. It points at the running fixture's log and is null outside a
// fixture's life.
std::vector<std::string>* journal = nullptr;

// Adds one "object:event" entry, such as "A:Awake", and does nothing while the pointer is null.
void Note(const Behaviour& b, const std::string& what) {
  if (journal) journal->push_back(b.name() + ":" + what);
}

// Writes each callback to the journal in the order the engine makes it. On an active object Awake
// and OnEnable have already run when AddComponent returns, so the switches set by a test can only
// affect Start and Update.
class Recorder : public Behaviour {
 public:
  bool spawnInStart = false;
  bool spawnInUpdate = false;
  bool startExtras = false;

 protected:
  void Awake() override { Note(*this, "Awake"); }
  void OnEnable() override { Note(*this, "OnEnable"); }
  void Start() override {
    Note(*this, "Start");
    // The new recorder keeps its switches at false, so the chain of spawning ends after one
    // object.
    if (spawnInStart) GameObject::Create("FromStart")->AddComponent<Recorder>();
    if (startExtras) {
      // This routine waits for the next frame, but the other one destroys the object at the end of
      // this frame. "Routine" must therefore never show up in the log.
      StartRoutine(AfterUpdate());
      StartRoutine(AtEndOfFrame());
      // With a delay of zero the call still does not run inside Start: the expected log has it
      // between Update and LateUpdate of the same frame.
      Invoke("Call", &Recorder::Call, 0.0f);
    }
  }
  void FixedUpdate() override { Note(*this, "FixedUpdate"); }
  void Update() override {
    Note(*this, "Update");
    if (spawnInUpdate) {
      // Cleared before spawning, so later frames add no further objects and the expected logs stay
      // finite.
      spawnInUpdate = false;
      GameObject::Create("FromUpdate")->AddComponent<Recorder>();
    }
  }
  void LateUpdate() override { Note(*this, "LateUpdate"); }
  void OnDisable() override { Note(*this, "OnDisable"); }
  void OnDestroy() override { Note(*this, "OnDestroy"); }

 private:
  void Call() { Note(*this, "TimedCall"); }
  engine::Routine AfterUpdate() {
    co_await engine::NextFrame();
    Note(*this, "Routine");
  }
  engine::Routine AtEndOfFrame() {
    co_await engine::WaitForEndOfFrame();
    Note(*this, "EndOfFrame");
    // Destruction is deferred, so "EndOfFrame" is logged first and OnDisable and OnDestroy follow
    // it.
    engine::Destroy(gameObject());
  }
};

class FrameLoopTest : public testsupport::EngineTest {
 protected:
  // The body runs after the members are built, so the log already exists when its address is
  // taken.
  FrameLoopTest() { journal = &log; }
  // Cleared before the log member and the base fixture are torn down, so a callback made during
  // that teardown cannot write to a dead vector.
  ~FrameLoopTest() override { journal = nullptr; }
  std::vector<std::string> log;
};

TEST_F(FrameLoopTest, OneFrameRunsCallbacksInTheDocumentedOrder) {
  auto* r = GameObject::Create("A")->AddComponent<Recorder>();
  r->startExtras = true;
  RunFrames(1);  // Start, one physics step, Update, end-of-frame routine, destroy
  RunFrames(1);  // the object is gone: nothing more
  EXPECT_EQ(log, (std::vector<std::string>{"A:Awake", "A:OnEnable", "A:Start", "A:FixedUpdate",
                                           "A:Update", "A:TimedCall", "A:LateUpdate",
                                           "A:EndOfFrame", "A:OnDisable", "A:OnDestroy"}));
}

TEST_F(FrameLoopTest, ObjectsCreatedInStartStartInTheSameFrame) {
  GameObject::Create("A")->AddComponent<Recorder>()->spawnInStart = true;
  RunFrames(1);
  // FromStart:Start comes before A:FixedUpdate: the start phase also takes in objects that appear
  // while it runs, and only then do the physics steps begin.
  EXPECT_EQ(log, (std::vector<std::string>{
                     "A:Awake", "A:OnEnable", "A:Start", "FromStart:Awake", "FromStart:OnEnable",
                     "FromStart:Start", "A:FixedUpdate", "FromStart:FixedUpdate", "A:Update",
                     "FromStart:Update", "A:LateUpdate", "FromStart:LateUpdate"}));
}

TEST_F(FrameLoopTest, ObjectsCreatedInUpdateStartBeforeTheirFirstUpdateNextFrame) {
  GameObject::Create("A")->AddComponent<Recorder>()->spawnInUpdate = true;
  RunFrames(1);
  // Drops the first frame, including FromUpdate's Awake and OnEnable, so only the second frame is
  // compared.
  log.clear();
  RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"FromUpdate:Start", "A:FixedUpdate",
                                           "FromUpdate:FixedUpdate", "A:Update",
                                           "FromUpdate:Update", "A:LateUpdate",
                                           "FromUpdate:LateUpdate"}));
}

TEST_F(FrameLoopTest, ObjectCreatedInUpdateGetsAwakeAtOnceAndNoLateUpdateBeforeStart) {
  GameObject::Create("A")->AddComponent<Recorder>()->spawnInUpdate = true;
  RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"A:Awake", "A:OnEnable", "A:Start", "A:FixedUpdate",
                                           "A:Update", "FromUpdate:Awake",
                                           "FromUpdate:OnEnable", "A:LateUpdate"}));
}

TEST_F(FrameLoopTest, DisabledBehaviourStartsOnlyOnceEnabled) {
  auto* r = GameObject::Create("A")->AddComponent<Recorder>();
  // Enabling already happened inside AddComponent, so this logs OnDisable at once. Start has not
  // run yet and stays pending through the two frames.
  r->SetEnabled(false);
  RunFrames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"A:Awake", "A:OnEnable", "A:OnDisable"}));
  log.clear();
  r->SetEnabled(true);
  RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"A:OnEnable", "A:Start", "A:FixedUpdate", "A:Update",
                                           "A:LateUpdate"}));
}

TEST_F(FrameLoopTest, InactiveObjectWakesWhenActivated) {
  GameObject* parent = GameObject::Create("P");
  parent->SetActive(false);
  GameObject* child = GameObject::Create("C");
  child->transform()->SetParent(parent->transform());
  // The child is already under the inactive parent here, so adding the component must not wake it.
  child->AddComponent<Recorder>();
  RunFrames(1);
  EXPECT_TRUE(log.empty());
  parent->SetActive(true);
  // No frame runs between SetActive and this check, so both callbacks come from within the call
  // itself. Start is missing because it waits for a frame.
  EXPECT_EQ(log, (std::vector<std::string>{"C:Awake", "C:OnEnable"}));
  parent->SetActive(false);
  EXPECT_EQ(log.back(), "C:OnDisable");
}

// Counts physics steps per frame.
class StepCounter : public Behaviour {
 public:
  int steps = 0;
  std::vector<float> deltas;

 protected:
  void FixedUpdate() override {
    ++steps;
    // Read inside a physics step, deltaTime must be the fixed step and not the length of the
    // frame.
    deltas.push_back(engine::Time::deltaTime());
  }
};

// Update comes from a parent class, FixedUpdate from the class itself, and
// LateUpdate from nobody.
class Ticker : public Behaviour {
 public:
  int updates = 0;

 protected:
  void Update() override { ++updates; }
};
class FixedTicker : public Ticker {
 public:
  int fixedUpdates = 0;

 protected:
  void FixedUpdate() override { ++fixedUpdates; }
};

// Guards the case where a callback is found in a parent class: 5 frames, then 2 disabled ones that
// count nothing, then 3 more give 8 of each.
TEST_F(FrameLoopTest, OverriddenCallbacksKeepRunningWhereOthersAreLeftToTheDefaults) {
  auto* t = GameObject::Create("T")->AddComponent<FixedTicker>();
  RunFrames(5, 0.02);
  EXPECT_EQ(t->updates, 5);
  EXPECT_EQ(t->fixedUpdates, 5);
  t->SetEnabled(false);
  RunFrames(2, 0.02);
  t->SetEnabled(true);
  RunFrames(3, 0.02);
  EXPECT_EQ(t->updates, 8);
  EXPECT_EQ(t->fixedUpdates, 8);
}

TEST_F(FrameLoopTest, FixedStepsPerFrameFollowTheTimeScale) {
  // Each frame lasts 0.02 s, as long as one physics step. At scale 0.5 a frame adds 0.01 s, so a
  // step falls due on every second frame; at scale 2 it adds 0.04 s, which is two steps.
  struct Case {
    float scale;
    std::vector<int> perFrame;
  };
  const Case cases[] = {
      {0.0f, {0, 0, 0, 0}},
      {0.5f, {0, 1, 0, 1}},
      {1.0f, {1, 1, 1, 1}},
      {2.0f, {2, 2, 2, 2}},
  };
  for (const Case& c : cases) {
    engine::Time::SetTimeScale(c.scale);
    auto* counter = GameObject::Create("Counter")->AddComponent<StepCounter>();
    RunFrames(1, 0.0);  // start it without advancing time
    std::vector<int> perFrame;
    for (size_t i = 0; i < c.perFrame.size(); ++i) {
      int before = counter->steps;
      RunFrames(1, 0.02);
      perFrame.push_back(counter->steps - before);
    }
    EXPECT_EQ(perFrame, c.perFrame) << "time scale " << c.scale;
    for (float d : counter->deltas) EXPECT_FLOAT_EQ(d, 0.02f);
    // The zero-length frame after this carries out the destruction without moving the clocks. Each
    // case also ends on a whole number of steps (4 x 0.01 s is two), so no remainder reaches the
    // next one.
    engine::Destroy(counter->gameObject());
    RunFrames(1, 0.0);
  }
}

TEST_F(FrameLoopTest, ClocksAdvanceWithScaleAndClampToTheMaximumFrameTime) {
  engine::Time::SetTimeScale(0.5f);
  RunFrames(10, 0.02);
  // Ten frames of 0.02 s make 0.2 s unscaled and, at half speed, 0.1 s of game time.
  EXPECT_NEAR(engine::Time::time(), 0.1f, 1e-6);
  EXPECT_NEAR(engine::Time::unscaledTime(), 0.2f, 1e-6);
  EXPECT_FLOAT_EQ(engine::Time::deltaTime(), 0.01f);
  EXPECT_EQ(engine::Time::frameCount(), 10);
  engine::Time::SetTimeScale(0.0f);
  RunFrames(1, 0.02);
  EXPECT_EQ(engine::Time::deltaTime(), 0.0f);
  EXPECT_FLOAT_EQ(engine::Time::unscaledDeltaTime(), 0.02f);
  engine::Time::SetTimeScale(1.0f);
  RunFrames(1, 5.0);  // a long hitch
  EXPECT_FLOAT_EQ(engine::Time::deltaTime(), engine::Time::maximumDeltaTime());
  // Real time is not clamped: 0.2 + 0.02 + 5.0 = 5.22 s, though deltaTime was held to its maximum
  // for the long frame.
  EXPECT_FLOAT_EQ(engine::Time::realtimeSinceStartup(), 5.22f);
}

}  // namespace
