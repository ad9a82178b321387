// The worker thread the ad networks answer on: due order, its own thread, the
// idle wait that tests step a manual clock with, cancelling and stopping.
#include "packages/ads_primary/house/callback_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "packages/ads_primary/house/ad_clock.h"
#include "tests/packages/ads/network_fixture.h"

namespace {

using house_ads::CallbackWorker;
using house_ads::ManualAdClock;
using namespace std::chrono_literals;

class CallbackWorkerTest : public ::testing::Test {
 protected:
  adtest::CallRecord record;  // first: outlives the worker's tasks
  std::shared_ptr<ManualAdClock> clock = std::make_shared<ManualAdClock>();
  CallbackWorker worker{clock};
};

TEST_F(CallbackWorkerTest, RunsTasksOnItsThreadInDueOrderOnceTheClockGetsThere) {
  worker.Post(0.5, [this] { record.Add("b at 0.5"); });
  worker.Post(0.2, [this] { record.Add("a at 0.2"); });
  worker.Post(0.5, [this] { record.Add("c at 0.5, posted later"); });
  worker.Post(1.0, [this] { record.Add("d at 1.0"); });

  ASSERT_TRUE(worker.WaitUntilIdle(10s));
  EXPECT_TRUE(record.calls().empty()) << "the clock has not moved";

  clock->Advance(0.49);
  ASSERT_TRUE(worker.WaitUntilIdle(10s));
  EXPECT_EQ(record.calls(), (std::vector<std::string>{"a at 0.2"}));

  clock->Advance(0.01);
  ASSERT_TRUE(worker.WaitUntilIdle(10s));
  EXPECT_EQ(record.calls(),
            (std::vector<std::string>{"a at 0.2", "b at 0.5", "c at 0.5, posted later"}));

  clock->Advance(5.0);
  ASSERT_TRUE(worker.WaitUntilIdle(10s));
  EXPECT_EQ(record.calls().size(), 4u);
  EXPECT_TRUE(record.AllOn(worker.threadId()));
  EXPECT_NE(worker.threadId(), std::this_thread::get_id());
}

TEST_F(CallbackWorkerTest, IdleWaitCoversTasksPostedByTasks) {
  worker.Post(0.0, [this] {
    record.Add("first");
    worker.Post(0.0, [this] { record.Add("posted by first"); });
    worker.Post(1.0, [this] { record.Add("later"); });
  });
  ASSERT_TRUE(worker.WaitUntilIdle(10s));
  EXPECT_EQ(record.calls(), (std::vector<std::string>{"first", "posted by first"}));
}

TEST_F(CallbackWorkerTest, CancelledAndStoppedTasksNeverRun) {
  const auto ticket = worker.Post(1.0, [this] { record.Add("cancelled"); });
  worker.Post(2.0, [this] { record.Add("dropped by stop"); });
  EXPECT_TRUE(worker.Cancel(ticket));
  EXPECT_FALSE(worker.Cancel(ticket));

  worker.Stop();
  EXPECT_EQ(worker.Post(0.0, [this] { record.Add("after stop"); }), 0u);
  clock->Advance(5.0);
  EXPECT_TRUE(record.calls().empty());
  worker.Stop();  // a second stop does nothing
}

TEST_F(CallbackWorkerTest, ATaskMayStopItsOwnWorker) {
  auto own = std::make_shared<CallbackWorker>(clock);
  std::atomic<bool> ran{false};
  own->Post(0.0, [&] {
    own->Stop();
    ran = true;
  });
  // The stop inside the task lets the thread run down on its own; waiting for
  // idle returns at once for a stopped worker.
  ASSERT_TRUE(own->WaitUntilIdle(10s));
  while (!ran) std::this_thread::yield();
  own.reset();
}

TEST(RealAdClockTest, WorkerRunsTasksAsRealTimePasses) {
  auto clock = std::make_shared<house_ads::RealAdClock>();
  CallbackWorker worker(clock);
  std::atomic<bool> ran{false};
  worker.Post(0.01, [&] { ran = true; });
  for (int i = 0; i < 10000 && !ran; ++i) std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(ran);
}

}  // namespace
