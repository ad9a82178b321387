// Many headless races in a row in one process, as a long evening of play
// brings them: every track with every race type in turn (the player's car driven
// by the computer), each in a race scene loaded afresh. After each race, once
// its scene is gone and the free pages are handed back (as the game does
// when it loads the next scene), it prints the resident memory and the
// objects, textures and sound clips alive. Goals: after the first ten races the memory stays within 1 MB of
// where it was, and none of the counts grows. Exits 1 when a goal is missed.
//
//   bench_soak_races [--races N]   (default 200)
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/race_runner.h"
#include "content/tracks/track_catalog.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"
#include "engine/render/texture.h"

namespace {

constexpr int kSettleRaces = 10;
constexpr double kGrowthGoalMb = 1.0;

double ResidentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct Alive {
  long objects, textures, clips;
  bool operator==(const Alive&) const = default;
};
Alive Count() { return {engine::Object::liveCount(), engine::Texture::liveCount(), engine::AudioClip::liveCount()}; }

}  // namespace

int main(int argc, char** argv) {
  int races = 200;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--races" && i + 1 < argc) {
      races = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: bench_soak_races [--races N]\n");
      return 2;
    }
  }
  if (races <= kSettleRaces) {
    std::fprintf(stderr, "bench_soak_races: --races needs more than %d races\n", kSettleRaces);
    return 2;
  }
  std::vector<std::string> tracks;
  for (const auto& t : content::Tracks()) tracks.push_back(t.scene);
  const std::vector<std::string> types = {"Circuit",     "LapKnockout", "TimeTrial", "SpeedTrap",
                                          "Checkpoints", "Elimination", "Drift"};

  std::printf("%5s  %-15s %-12s %9s %9s %9s %6s\n", "race", "track", "type", "MB", "objects", "textures", "clips");
  double settledMb = 0, highestMb = 0;
  Alive settled{}, most{};
  bool countsGrew = false;
  int unfinished = 0;
  for (int i = 0; i < races; ++i) {
    app::RaceSetup setup;
    setup.scene = tracks[size_t(i) % tracks.size()];
    setup.raceType = types[(size_t(i) / tracks.size()) % types.size()];
    setup.opponents = setup.raceType == "TimeTrial" || setup.raceType == "Drift" ? 0 : 5;
    setup.laps = 1;
    const app::RaceOutcome outcome = app::RunHeadlessRace(setup, std::uint32_t(i + 1), false);
    unfinished += !outcome.playerDone;
    malloc_trim(0);
    const double mb = ResidentMb();
    const Alive alive = Count();
    std::printf("%5d  %-15s %-12s %9.1f %9ld %9ld %6ld%s\n", i + 1, setup.scene.c_str(), setup.raceType.c_str(), mb,
                alive.objects, alive.textures, alive.clips, outcome.playerDone ? "" : "  (not finished)");
    std::fflush(stdout);
    if (i + 1 == kSettleRaces) {
      settledMb = highestMb = mb;
      settled = most = alive;
    } else if (i + 1 > kSettleRaces) {
      highestMb = std::max(highestMb, mb);
      countsGrew = countsGrew || alive.objects > most.objects || alive.textures > most.textures ||
                   alive.clips > most.clips;
      most = {std::max(most.objects, alive.objects), std::max(most.textures, alive.textures),
              std::max(most.clips, alive.clips)};
    }
  }
  const double growth = highestMb - settledMb;
  std::printf("\nafter race %d: %.1f MB, %ld objects, %ld textures, %ld clips\n", kSettleRaces, settledMb,
              settled.objects, settled.textures, settled.clips);
  std::printf("highest after that: %.1f MB (%+.2f MB; goal %.1f), %ld objects, %ld textures, %ld clips%s\n", highestMb,
              growth, kGrowthGoalMb, most.objects, most.textures, most.clips,
              countsGrew ? " (GREW)" : " (no growth)");
  if (unfinished) std::printf("%d races did not finish\n", unfinished);
  return growth <= kGrowthGoalMb && !countsGrew && !unfinished ? 0 : 1;
}
