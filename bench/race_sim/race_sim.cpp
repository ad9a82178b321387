// An 8-racer race on each track, headless, timed: simulated seconds per wall
// second and, where the machine lets us count them, instructions per
// simulated second. The player's car is driven by the computer too. Each race
// is run three times (the same race each time: the same seed) and the fastest
// run counts, so that other work on the machine does not blur the figure.
#include <cstdio>
#include <cstring>

#include "app/race_runner.h"
#include "content/tracks/track_catalog.h"

#if defined(__linux__)
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

// Counts the instructions this thread retires; -1 when the kernel says no.
class InstructionCounter {
 public:
  InstructionCounter() {
#if defined(__linux__)
    perf_event_attr attr;
    std::memset(&attr, 0, sizeof attr);
    attr.type = PERF_TYPE_HARDWARE;
    attr.size = sizeof attr;
    attr.config = PERF_COUNT_HW_INSTRUCTIONS;
    attr.disabled = 1;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    fd_ = int(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
#endif
  }
  ~InstructionCounter() {
#if defined(__linux__)
    if (fd_ >= 0) close(fd_);
#endif
  }
  void Start() {
#if defined(__linux__)
    if (fd_ < 0) return;
    ioctl(fd_, PERF_EVENT_IOC_RESET, 0);
    ioctl(fd_, PERF_EVENT_IOC_ENABLE, 0);
#endif
  }
  long long Stop() {
#if defined(__linux__)
    if (fd_ < 0) return -1;
    ioctl(fd_, PERF_EVENT_IOC_DISABLE, 0);
    long long count = 0;
    if (read(fd_, &count, sizeof count) != sizeof count) return -1;
    return count;
#else
    return -1;
#endif
  }

 private:
  int fd_ = -1;
};

constexpr int kRuns = 3;

// One race per track with frames of `kFrame` seconds (the fastest of kRuns
// runs); returns simulated seconds per wall second over all of them.
double RunAll(double kFrame) {
  std::printf("frames of %.4f s (%.0f a second), physics 50 steps a second\n", kFrame, 1.0 / kFrame);
  std::printf("%-15s %7s %9s %9s %9s %10s %9s %14s\n", "track", "racers", "sim s", "load s", "run s",
              "sim/wall", "sim/cpu", "instr/sim s");
  double totalSim = 0, totalWall = 0, totalCpu = 0;
  InstructionCounter counter;
  for (const auto& track : content::Tracks()) {
    app::RaceSetup setup;
    setup.scene = track.scene;
    setup.raceType = "Circuit";
    setup.opponents = 7;
    app::RaceTiming timing;
    app::RaceOutcome outcome;
    long long instructions = -1;
    for (int run = 0; run < kRuns; ++run) {
      app::RaceTiming t;
      counter.Start();
      outcome = app::RunHeadlessRace(setup, 1, true, kFrame, &t);
      const long long counted = counter.Stop();
      if (run == 0 || t.runSeconds < timing.runSeconds) {
        timing = t;
        instructions = counted;
      }
    }
    // The race itself, from the first frame after spawning to the last racer's end.
    const double sim = double(timing.frames - 1) * kFrame;
    const double wall = timing.runSeconds;
    totalSim += sim;
    totalWall += wall;
    totalCpu += timing.runCpuSeconds;
    char perSecond[32] = "n/a";
    if (instructions > 0) std::snprintf(perSecond, sizeof perSecond, "%.3g", double(instructions) / sim);
    std::printf("%-15s %7zu %9.1f %9.2f %9.2f %9.0fx %8.0fx %14s\n", track.scene.c_str(), outcome.results.size(),
                sim, timing.loadSeconds, wall, sim / wall, sim / timing.runCpuSeconds, perSecond);
  }
  std::printf("%-15s %7s %9.1f %9s %9.2f %9.0fx %8.0fx\n\n", "all", "", totalSim, "", totalWall,
              totalSim / totalWall, totalSim / totalCpu);
  return totalSim / totalWall;
}

}  // namespace

int main() {
  // The game's own frame rate headless, then one frame per physics step.
  RunAll(1.0 / 60.0);
  RunAll(1.0 / 50.0);
  return 0;
}
