// A long windowed game: the game in a 1280x720 window under Xvfb, racing
// 8-racer Circuits with the player's car driven by the computer, a new track
// every 100 s (all five in turn), frames capped at 60 a second as a player
// runs it, for 30 minutes. A `frames` probe every 10 s reads the resident
// memory and the longest frame. Over the first round of the five tracks the
// memory climbs to what the biggest of them needs (the renderer keeps the
// shader variants it compiled, and the heap keeps its size), and it is
// printed; the goals are from the second round on: memory on each track's
// later visits (the median of a race's probes) no more than 5 MB above its
// visit in that round, and no frame above 50 ms once a race scene has been
// up for a second (a scene's load is not racing). Exits 1 when a goal is
// missed.
//
//   bench_soak_window [--minutes M]   (default 30)
//
// Without a display it starts itself again under xvfb-run.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/support/under_xvfb.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr double kCycleSeconds = 100.0;
constexpr double kProbeEvery = 10.0;
constexpr double kGrowthGoalMb = 5.0;
constexpr double kLongestFrameGoalMs = 50.0;
const std::vector<std::string> kTracks = {"HarbourOval", "OldTown", "RidgeLoop", "AirfieldSprint", "DocksideDrift"};

}  // namespace

int main(int argc, char** argv) {
  bench::UnderXvfbIfNeeded(argc, argv, "soak_window");
  double minutes = 30.0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--minutes" && i + 1 < argc) {
      minutes = std::atof(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: bench_soak_window [--minutes M]\n");
      return 2;
    }
  }
  const int cycles = std::max(2, int(minutes * 60.0 / kCycleSeconds));
  const fs::path dir = fs::temp_directory_path() / ("gridrush-soak-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path script = dir / "soak.jsonl";
  {
    std::ofstream s(script);
    s << R"({"at": 0, "do": "set", "key": "RaceType", "string": "Circuit"})" << "\n"
      << R"({"at": 0, "do": "set", "key": "Opponents", "int": 7})" << "\n";
    for (int c = 0; c < cycles; ++c) {
      const double start = c * kCycleSeconds;
      if (c > 0)
        s << Json{{"at", start}, {"do", "load"}, {"scene", kTracks[size_t(c) % kTracks.size()]}}.dump() << "\n";
      // The AI takes the wheel once the scene is up; the probe one second in
      // starts the scene's count of the longest frame.
      s << Json{{"at", start + 0.5}, {"do", "autodrive"}, {"on", true}}.dump() << "\n";
      for (double t = start + 1.0; t < start + kCycleSeconds - 0.01; t += kProbeEvery)
        s << Json{{"at", t}, {"probe", "frames"}}.dump() << "\n";
      s << Json{{"at", start + kCycleSeconds - 0.05}, {"probe", "frames"}}.dump() << "\n";
    }
    s << Json{{"at", cycles * kCycleSeconds}, {"do", "quit"}}.dump() << "\n";
  }
  const std::string command = std::string("env ALSOFT_DRIVERS=null XDG_STATE_HOME=") + (dir / "state").string() + " " +
                              GRIDRUSH_BINARY + " --scene " + kTracks[0] + " --no-ads --max-fps 60 --script " +
                              script.string() + " --data-dir " + (dir / "data").string() + " 2>" +
                              (dir / "stderr.txt").string();
  std::printf("soak_window: %d races of 100 s (%.0f minutes), 8 racers, 60 fps cap\n", cycles,
              cycles * kCycleSeconds / 60.0);
  std::printf("%6s  %-15s %10s %10s %12s\n", "cycle", "track", "MB median", "MB at end", "longest ms");
  FILE* game = popen(command.c_str(), "r");
  if (!game) return 1;
  std::map<std::string, double> firstVisitMb, baselineMb;
  double worstGrowth = 0, worstFrame = 0, firstRoundClimb = 0;
  double cycleLongest = 0;
  // The race's memory probes: the resident size follows what is in view (the
  // renderer's working memory for a frame), so a race is judged by their
  // median rather than by one of them.
  std::vector<double> cycleMb;
  char line[4096];
  while (std::fgets(line, sizeof line, game)) {
    const Json j = Json::parse(line, nullptr, false);
    if (!j.is_object() || j.value("probe", "") != "frames") continue;
    // Probes echo no fields of their own: the cycle and the place in it come
    // from the probe's time.
    const double t = j.value("t", 0.0);
    const int c = std::min(int(t / kCycleSeconds), cycles - 1);
    const std::string track = kTracks[size_t(c) % kTracks.size()];
    // The probe one second into a cycle closes the stretch that holds the
    // scene's load; the later ones count.
    const double at = t - c * kCycleSeconds;
    if (at > 1.5) {
      cycleLongest = std::max(cycleLongest, j.value("longestFrameMs", 0.0));
      cycleMb.push_back(j.value("rssKb", 0.0) / 1024.0);
    }
    if (at > kCycleSeconds - 1.0) {
      const double atEnd = j.value("rssKb", 0.0) / 1024.0;
      std::sort(cycleMb.begin(), cycleMb.end());
      const double mb = cycleMb[cycleMb.size() / 2];
      const bool firstRound = c < int(kTracks.size());
      // With only one round there is nothing later to judge: its own visits
      // are the baseline.
      const bool oneRound = cycles <= int(kTracks.size());
      if (!firstVisitMb.count(track)) firstVisitMb[track] = mb;
      firstRoundClimb = std::max(firstRoundClimb, mb - firstVisitMb[kTracks[0]]);
      if ((!firstRound || oneRound) && !baselineMb.count(track)) baselineMb[track] = mb;
      if (baselineMb.count(track)) worstGrowth = std::max(worstGrowth, mb - baselineMb[track]);
      worstFrame = std::max(worstFrame, cycleLongest);
      std::printf("%6d  %-15s %10.1f %10.1f %12.1f\n", c + 1, track.c_str(), mb, atEnd, cycleLongest);
      std::fflush(stdout);
      cycleLongest = 0;
      cycleMb.clear();
    }
  }
  const int status = pclose(game);
  const bool ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!ran) std::printf("the game ended badly (its stderr: %s)\n", (dir / "stderr.txt").c_str());
  std::printf("first round: %.1f MB at the first race's end, at most %+.1f MB above it after\n",
              firstVisitMb.count(kTracks[0]) ? firstVisitMb[kTracks[0]] : 0.0, firstRoundClimb);
  std::printf("growth on later visits: %+.1f MB (goal %.0f), longest frame after each scene's first second: %.1f ms "
              "(goal %.0f)\n",
              worstGrowth, kGrowthGoalMb, worstFrame, kLongestFrameGoalMs);
  const bool met = ran && worstGrowth <= kGrowthGoalMb && worstFrame <= kLongestFrameGoalMs;
  std::printf("goals: %s\n", met ? "met" : "MISSED");
  if (ran) fs::remove_all(dir);
  return met ? 0 : 1;
}
