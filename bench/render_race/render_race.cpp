// Frames of a real race: the game is started in a 1280x720 window on each
// track with eight racers (the player's car driven by the computer too), the
// chase camera and the whole HUD, every frame shown, vsync and the frame cap
// off. A scenario script reads the game's own frame count and memory.
//
// For every track it prints the frames per second over ten seconds of racing,
// the time from launch to the first frame of the race scene on screen, and
// the peak resident memory, first with llvmpipe on all cores, then with
// LP_NUM_THREADS=2. Goals: 100 fps on all cores, 30 with two threads, the
// first frame within 0.25 s, under 150 MB. Exits 1 when a goal is missed.
//
//   bench_render_race [--tracks A,B,...] [--seconds S] [--race-type Drift] [--blur]
//                     [--game PATH]
//
// --race-type Drift races the player's car alone, sliding through every
// bend: tyre smoke and skid marks are in view all the time. --blur shows the
// boost's radial blur from the start of the race to the end, as if the
// player boosted the whole way. --game times another build of the game (to
// compare two builds back to back on a busy machine).
//
// Without a display it starts itself again under xvfb-run.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/support/under_xvfb.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

constexpr double kFpsGoalAllCores = 100.0;
constexpr double kFpsGoalTwoThreads = 30.0;
constexpr double kFirstFrameGoalSeconds = 0.25;
constexpr double kPeakMemoryGoalMb = 150.0;
// The race is under way (grid, countdown and start behind it) by then.
constexpr double kMeasureFrom = 8.0;

struct Run {
  bool ok = false;
  std::string error;
  double firstFrameSeconds = 0.0;  // launch to the end of the first frame, as the bench saw it
  double fps = 0.0;
  double peakMb = 0.0;
};

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream s(text);
  for (std::string part; std::getline(s, part, ',');)
    if (!part.empty()) out.push_back(part);
  return out;
}

// What every run is given.
struct Options {
  double seconds = 10.0;
  std::string raceType = "Circuit";
  bool blur = false;
  std::string game = GRIDRUSH_BINARY;
};

// Starts the game on `track`, reads its probe lines and waits for it.
Run RaceOn(const std::string& track, const Options& o, const char* lpThreads) {
  Run run;
  // A folder of its own for each run, so that a failed run's stderr is kept.
  const fs::path dir = fs::temp_directory_path() / ("gridrush-render-race-" + std::to_string(getpid()) + "-" + track +
                                                    "-" + (lpThreads ? lpThreads : "all"));
  fs::create_directories(dir);
  const fs::path script = dir / "frames.jsonl";
  {
    std::ofstream s(script);
    s << "{\"frame\": 2, \"probe\": \"frames\"}\n";
    if (o.blur) s << "{\"frame\": 3, \"do\": \"blur\", \"on\": true}\n";
    s
      << "{\"at\": " << kMeasureFrom << ", \"probe\": \"frames\"}\n"
      << "{\"at\": " << kMeasureFrom + o.seconds << ", \"probe\": \"frames\"}\n"
      << "{\"do\": \"quit\"}\n";
  }
  std::vector<std::string> args = {o.game, "--scene", track, "--race-type", o.raceType,
                                   "--vsync", "off", "--max-fps", "0", "--script", script.string(),
                                   "--data-dir", (dir / "data").string()};
  if (o.raceType == "Circuit") args.insert(args.begin() + 5, {"--opponents", "7"});
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v(*e);
    if (v.rfind("LP_NUM_THREADS=", 0) == 0 || v.rfind("XDG_STATE_HOME=", 0) == 0) continue;
    env.push_back(v);
  }
  if (lpThreads) env.push_back(std::string("LP_NUM_THREADS=") + lpThreads);
  env.push_back("XDG_STATE_HOME=" + (dir / "state").string());  // the game's log stays out of the user's
  env.push_back("ALSOFT_DRIVERS=null");
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  int out[2];
  if (pipe(out) != 0) return {false, "no pipe"};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, 2, (dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const auto launched = Clock::now();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    return {false, std::string("the game could not be started: ") + std::strerror(rc)};
  }

  std::vector<Json> probes;
  std::string pending;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
    pending.append(buffer, size_t(n));
    for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
      const Json line = Json::parse(pending.substr(0, end), nullptr, false);
      if (!line.is_object() || line.value("probe", "") != "frames") continue;
      if (probes.empty())
        run.firstFrameSeconds = std::chrono::duration<double>(Clock::now() - launched).count();
      probes.push_back(line);
    }
  }
  close(out[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  run.peakMb = double(usage.ru_maxrss) / 1024.0;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || probes.size() < 3) {
    run.error = (WIFSIGNALED(status) ? "the game was killed by signal " + std::to_string(WTERMSIG(status))
                                     : "the game ended with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1)) +
                " (its stderr: " + (dir / "stderr.txt").string() + ")";
    return run;
  }
  run.fps = probes[2].value("fps", 0.0);
  run.ok = true;
  fs::remove_all(dir);
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  bench::UnderXvfbIfNeeded(argc, argv, "render_race");
  std::vector<std::string> tracks = {"HarbourOval", "OldTown", "RidgeLoop", "AirfieldSprint", "DocksideDrift"};
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--tracks" && i + 1 < argc) {
      tracks = Split(argv[++i]);
    } else if (a == "--seconds" && i + 1 < argc) {
      options.seconds = std::atof(argv[++i]);
      if (options.seconds <= 0) options.seconds = 10.0;
    } else if (a == "--race-type" && i + 1 < argc && (std::string(argv[i + 1]) == "Circuit" || std::string(argv[i + 1]) == "Drift")) {
      options.raceType = argv[++i];
    } else if (a == "--blur") {
      options.blur = true;
    } else if (a == "--game" && i + 1 < argc) {
      options.game = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: bench_render_race [--tracks A,B,...] [--seconds S] [--race-type Circuit|Drift] [--blur] "
                   "[--game PATH]\n");
      return 2;
    }
  }

  bool missed = false;
  std::printf("render_race: 1280x720, %s, chase camera and HUD%s, %.0f s of racing per run\n",
              options.raceType == "Circuit" ? "8 racers" : "a drift event",
              options.blur ? ", the boost's blur on" : "", options.seconds);
  std::printf("%-16s %14s %14s %13s %10s\n", "track", "fps all cores", "fps 2 threads", "first frame", "peak MB");
  for (const std::string& track : tracks) {
    const Run all = RaceOn(track, options, nullptr);
    const Run two = RaceOn(track, options, "2");
    for (const Run* r : {&all, &two})
      if (!r->ok) {
        std::printf("%-16s %s\n", track.c_str(), r->error.c_str());
        missed = true;
      }
    if (!all.ok || !two.ok) continue;
    const double peak = std::max(all.peakMb, two.peakMb);
    std::printf("%-16s %14.1f %14.1f %11.3f s %10.1f\n", track.c_str(), all.fps, two.fps, all.firstFrameSeconds, peak);
    missed = missed || all.fps < kFpsGoalAllCores || two.fps < kFpsGoalTwoThreads ||
             all.firstFrameSeconds > kFirstFrameGoalSeconds || peak > kPeakMemoryGoalMb;
  }
  std::printf("goals: %.0f fps on all cores, %.0f with two threads, first frame within %.2f s, under %.0f MB: %s\n",
              kFpsGoalAllCores, kFpsGoalTwoThreads, kFirstFrameGoalSeconds, kPeakMemoryGoalMb,
              missed ? "MISSED" : "met");
  return missed ? 1 : 0;
}
