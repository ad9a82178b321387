// Routines (waits, nesting, stopping, ending with their object) and named
// timed calls.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Behaviour;
using engine::GameObject;

// Test component whose routines and timed call leave a trace the tests can read. Most append a
// label and Time::frameCount() to events, so an entry such as "seconds@51" shows the exact frame
// in which the code ran. Forever and StopsItself bump ticks instead, which counts how often their
// bodies were entered.
class Waiter : public Behaviour {
 public:
  std::vector<std::string> events;
  bool flag = false;
  int ticks = 0;

  engine::Routine Seconds(float s) {
    co_await engine::WaitForSeconds(s);
    events.push_back("seconds@" + std::to_string(engine::Time::frameCount()));
  }
  engine::Routine Realtime(float s) {
    co_await engine::WaitForSecondsRealtime(s);
    events.push_back("realtime@" + std::to_string(engine::Time::frameCount()));
  }
  // The lambda captures this, so each check reads the component's current flag and a test can
  // release the wait from outside.
  engine::Routine Until() {
    co_await engine::WaitUntil([this] { return flag; });
    events.push_back("until@" + std::to_string(engine::Time::frameCount()));
  }
  engine::Routine Child() {
    events.push_back("child begins");
    co_await engine::NextFrame();
    events.push_back("child ends");
  }
  // Awaiting another Routine runs it at once up to its first wait, so "child begins" is logged
  // before StartRoutine returns. The parent resumes in the same frame in which the child ends.
  engine::Routine Parent() {
    events.push_back("parent begins");
    co_await Child();
    events.push_back("parent resumes");
  }
  // The count goes up before the wait, so StartRoutine itself adds 1 and each later frame adds 1
  // more.
  engine::Routine Forever() {
    for (;;) {
      ++ticks;
      co_await engine::NextFrame();
    }
  }
  engine::Routine Fixed() {
    co_await engine::WaitForFixedUpdate();
    events.push_back(engine::Time::inFixedTimeStep() ? "fixed in step" : "fixed outside step");
  }
  // The wait comes first so that the exception is thrown while a frame runs, not inside the
  // StartRoutine call.
  engine::Routine Throws() {
    co_await engine::NextFrame();
    throw std::runtime_error("boom");
  }
  // Stopping does not cut the body short on the spot: it runs on to the next co_await and is then
  // not resumed. Only the first increment counts.
  engine::Routine StopsItself() {
    ++ticks;
    StopAllRoutines();
    co_await engine::NextFrame();
    ++ticks;  // never reached
  }

  void Ping() {
    ++pingsEverywhere;
    events.push_back("ping@" + std::to_string(engine::Time::frameCount()));
  }
  // Shared by all instances so that it can be read after a Waiter is destroyed. Nothing resets it,
  // so compare it with a value taken earlier instead of with a fixed number.
  static inline int pingsEverywhere = 0;
};

class RoutineTest : public testsupport::EngineTest {
 protected:
  // Runs one frame so the component has started before the test uses it. In a fresh test this
  // leaves the clock at frame 1, 0.02 s, and the frame numbers expected below count from there.
  Waiter* NewWaiter() {
    auto* w = GameObject::Create("W")->AddComponent<Waiter>();
    RunFrames(1);  // frame 1: started
    return w;
  }
};

// The realtime wait was started second but is due first, at 0.02 + 0.1 = 0.12 s, so it leads the
// list.
TEST_F(RoutineTest, TimeWaitsEndInTheFirstFrameTheirTimeHasPassed) {
  Waiter* w = NewWaiter();
  w->StartRoutine(w->Seconds(1.0f));   // from frame 1 at 0.02 s: due at 1.02 s = frame 51
  w->StartRoutine(w->Realtime(0.1f));  // frame 6 in unscaled time
  RunFrames(60);
  EXPECT_EQ(w->events, (std::vector<std::string>{"realtime@6", "seconds@51"}));
}

TEST_F(RoutineTest, ScaledWaitsStandStillWhilePausedButRealtimeWaitsDoNot) {
  Waiter* w = NewWaiter();
  engine::Time::SetTimeScale(0.0f);
  w->StartRoutine(w->Seconds(0.1f));
  w->StartRoutine(w->Realtime(0.1f));
  RunFrames(20);
  EXPECT_EQ(w->events, (std::vector<std::string>{"realtime@6"}));
  engine::Time::SetTimeScale(1.0f);
  RunFrames(5);
  EXPECT_EQ(w->events.back(), "seconds@26");
}

TEST_F(RoutineTest, ConditionsAreCheckedEveryFrame) {
  Waiter* w = NewWaiter();
  w->StartRoutine(w->Until());
  RunFrames(3);
  EXPECT_TRUE(w->events.empty());
  // Three frames after frame 1 make it frame 4, so the flag set here is first seen in frame 5.
  w->flag = true;
  RunFrames(1);
  EXPECT_EQ(w->events, (std::vector<std::string>{"until@5"}));
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheParentGoesOn) {
  Waiter* w = NewWaiter();
  w->StartRoutine(w->Parent());
  // No frame has run since StartRoutine, so both entries come from the call itself.
  EXPECT_EQ(w->events, (std::vector<std::string>{"parent begins", "child begins"}));
  RunFrames(1);
  EXPECT_EQ(w->events, (std::vector<std::string>{"parent begins", "child begins", "child ends",
                                                 "parent resumes"}));
  EXPECT_EQ(w->runningRoutineCount(), 0);
}

// Waiter::Fixed notes whether Time::inFixedTimeStep() holds at the moment it resumes, so resuming
// elsewhere in the frame would give the other text.
TEST_F(RoutineTest, FixedStepWaitResumesInsideThePhysicsStep) {
  Waiter* w = NewWaiter();
  w->StartRoutine(w->Fixed());
  RunFrames(1);
  EXPECT_EQ(w->events, (std::vector<std::string>{"fixed in step"}));
}

TEST_F(RoutineTest, StoppingByHandleByNameAndAll) {
  Waiter* w = NewWaiter();
  engine::RoutineHandle h = w->StartRoutine(w->Forever());
  w->StartRoutine(w->Forever(), "named");
  RunFrames(2);
  // Two routines add 1 each when started and 1 each in both frames: 2 + 4 = 6. With one stopped, a
  // frame adds 1 to make 7, and with both stopped the count stays at 7.
  EXPECT_EQ(w->ticks, 6);
  w->StopRoutine(h);
  RunFrames(1);
  EXPECT_EQ(w->ticks, 7);
  w->StopRoutine("named");
  RunFrames(1);
  EXPECT_EQ(w->ticks, 7);
  EXPECT_EQ(w->runningRoutineCount(), 0);

  // Starting it takes ticks from 7 to 8; had the routine resumed after stopping itself, the count
  // would be 9.
  w->StartRoutine(w->StopsItself());
  RunFrames(2);
  EXPECT_EQ(w->ticks, 8);
}

// The single tick comes from StartRoutine; switching the object back on does not revive the
// routine.
TEST_F(RoutineTest, RoutinesEndWhenTheirObjectIsDeactivatedOrDestroyed) {
  Waiter* a = NewWaiter();
  a->StartRoutine(a->Forever());
  a->gameObject()->SetActive(false);
  a->gameObject()->SetActive(true);
  RunFrames(3);
  EXPECT_EQ(a->ticks, 1) << "deactivation ends routines for good";

  Waiter* b = NewWaiter();
  b->StartRoutine(b->Forever());
  // The Ref can be tested after the object is gone, which the raw pointer b does not allow.
  engine::Ref<Waiter> ref = b;
  engine::Destroy(b->gameObject());
  RunFrames(3);
  EXPECT_FALSE(ref);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefusedWithALogLine) {
  Waiter* w = NewWaiter();
  w->gameObject()->SetActive(false);
  engine::LogCapture capture;
  // The refused start returns a handle that tests false. Since ticks stays 0, calling Forever()
  // only makes the routine; its body first runs when StartRoutine accepts it.
  EXPECT_FALSE(w->StartRoutine(w->Forever(), "Spin"));
  EXPECT_TRUE(capture.Contains("Routine 'Spin' couldn't be started because 'W' is inactive"));
  EXPECT_EQ(w->ticks, 0);
}

// The runtime catches the exception, so RunFrames returns normally. The log line joins the
// routine's name, the object's name and the exception text, and the routine no longer counts as
// running.
TEST_F(RoutineTest, AnExceptionEndsTheRoutineAndIsLogged) {
  Waiter* w = NewWaiter();
  engine::LogCapture capture;
  w->StartRoutine(w->Throws(), "Risky");
  RunFrames(2);
  EXPECT_TRUE(capture.Contains("Routine 'Risky' of 'W' failed: boom"));
  EXPECT_EQ(w->runningRoutineCount(), 0);
}

class TimedCallTest : public RoutineTest {};

TEST_F(TimedCallTest, SingleAndRepeatingCallsRunAtTheirTimes) {
  Waiter* w = NewWaiter();  // now 0.02 s
  w->Invoke("Ping", &Waiter::Ping, 0.1f);                 // 0.12 s: frame 6
  w->InvokeRepeating("Repeat", &Waiter::Ping, 0.2f, 0.5f);  // frames 11, 36, 61
  EXPECT_TRUE(w->IsInvoking("Ping"));
  EXPECT_TRUE(w->IsInvoking());
  // Ends exactly at frame 61, the last expected repeat: first call at 0.02 + 0.2 = 0.22 s, then
  // 0.72 s and 1.22 s.
  RunFrames(60);
  EXPECT_EQ(w->events, (std::vector<std::string>{"ping@6", "ping@11", "ping@36", "ping@61"}));
  EXPECT_FALSE(w->IsInvoking("Ping"));
  EXPECT_TRUE(w->IsInvoking("Repeat"));
  w->CancelInvoke("Repeat");
  EXPECT_FALSE(w->IsInvoking());
  // Reaches frame 91, past frame 86 where the next repeat would have come (1.72 s), so an
  // unchanged count proves the cancellation.
  RunFrames(30);
  EXPECT_EQ(w->events.size(), 4u);
}

TEST_F(TimedCallTest, CallsGoOnWhileDisabledOrInactiveAndEndWithTheObject) {
  Waiter* w = NewWaiter();
  // Due at 0.02 + 0.04 = 0.06 s, which is frame 3; the three frames below run to frame 4.
  w->Invoke("Ping", &Waiter::Ping, 0.04f);
  w->SetEnabled(false);
  w->gameObject()->SetActive(false);
  RunFrames(3);
  EXPECT_EQ(w->events.size(), 1u);

  Waiter* gone = NewWaiter();
  gone->InvokeRepeating("Ping", &Waiter::Ping, 0.02f, 0.02f);
  engine::Destroy(gone->gameObject());
  // Taken from the static counter because the component itself must not be read once its object
  // has been destroyed.
  const int before = Waiter::pingsEverywhere;
  RunFrames(1);  // due this frame: it runs, then the object goes at the end of the frame
  RunFrames(5);
  EXPECT_EQ(Waiter::pingsEverywhere, before + 1);
}

// A zero interval is refused outright: nothing is scheduled, not even a first call, and one line
// is logged.
TEST_F(TimedCallTest, ARepeatingCallNeedsAPositiveInterval) {
  Waiter* w = NewWaiter();
  engine::LogCapture capture;
  w->InvokeRepeating("Ping", &Waiter::Ping, 0.0f, 0.0f);
  EXPECT_FALSE(w->IsInvoking("Ping"));
  EXPECT_EQ(capture.lines().size(), 1u);
}

}  // namespace
