// The frame-rate cap, on a clock of the test's own: frames keep to the cap,
// a late frame starts at once without a burst after it, 0 is no limit.
#include <gtest/gtest.h>

#include <chrono>

#include "app/frame_pacer.h"

namespace {

using app::FramePacer;
using Clock = FramePacer::Clock;
using std::chrono::duration;
using std::chrono::duration_cast;

Clock::duration Seconds(double s) { return duration_cast<Clock::duration>(duration<double>(s)); }

// Runs `frames` frames that each take `work` seconds; returns the seconds
// from the first frame's start to the last one's.
double RunFrames(FramePacer& pacer, int frames, double work) {
  Clock::time_point now{};
  Clock::time_point first{}, last{};
  for (int i = 0; i < frames; ++i) {
    const Clock::time_point start = pacer.FrameStart(now);
    EXPECT_GE(start, now) << "a frame never starts before it is asked for";
    if (i == 0) first = start;
    last = start;
    now = start + Seconds(work);
  }
  return duration<double>(last - first).count();
}

TEST(FramePacerTest, QuickFramesKeepToTheCap) {
  struct Case {
    int maxFps;
    double work;  // seconds a frame takes
  } cases[] = {{60, 0.001}, {60, 0.015}, {144, 0.0001}, {30, 0.02}};
  for (const Case& c : cases) {
    FramePacer pacer(c.maxFps);
    // 601 frame starts span 600 frame lengths.
    EXPECT_NEAR(RunFrames(pacer, 601, c.work), 600.0 / c.maxFps, 1e-3) << c.maxFps << " fps";
  }
}

TEST(FramePacerTest, SlowFramesAreNotHeldBack) {
  FramePacer pacer(60);
  EXPECT_NEAR(RunFrames(pacer, 101, 0.025), 100 * 0.025, 1e-6);
}

TEST(FramePacerTest, ALateFrameStartsAtOnceAndNoBurstFollows) {
  using ms = std::chrono::milliseconds;
  FramePacer pacer(50);  // 20 ms a frame
  Clock::time_point t{};
  EXPECT_EQ(pacer.FrameStart(t), t);
  EXPECT_EQ(pacer.FrameStart(t + ms(5)), t + ms(20));
  // The frame ran 5 ms over its slot: it starts at once, the next keeps to the schedule.
  EXPECT_EQ(pacer.FrameStart(t + ms(45)), t + ms(45));
  EXPECT_EQ(pacer.FrameStart(t + ms(46)), t + ms(60));
  // A stall of a second is forgotten: one frame at once, then 20 ms apart.
  const Clock::time_point late = t + ms(1000);
  EXPECT_EQ(pacer.FrameStart(late), late);
  EXPECT_EQ(pacer.FrameStart(late + ms(1)), late + ms(20));
}

TEST(FramePacerTest, ZeroIsNoLimit) {
  FramePacer pacer(0);
  EXPECT_EQ(pacer.maxFps(), 0);
  EXPECT_NEAR(RunFrames(pacer, 101, 0.0001), 100 * 0.0001, 1e-6);
  EXPECT_EQ(FramePacer(-5).maxFps(), 0);
}

}  // namespace
