// Every race type the computer can run to its end (all but TimeTrial and
// Drift) on every track with 1 to 7 opponents, each checked for plausible
// results. Exits 1 when any race is not. Narrow it with
//   bench_race_matrix [--tracks A,B] [--types T,U] [--opponents 1,3,7] [--seeds 1,2] [--vehicle NAME] [--verbose]
// (--vehicle: the player's vehicle, the scene's default otherwise).
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/race_runner.h"
#include "content/tracks/track_catalog.h"

namespace {

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');)
    if (!item.empty()) out.push_back(item);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> tracks, types = {"Circuit", "LapKnockout", "SpeedTrap", "Checkpoints", "Elimination"};
  std::vector<std::string> opponents = {"1", "2", "3", "4", "5", "6", "7"}, seeds = {"1"};
  std::string vehicle;
  bool verbose = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const std::string value = i + 1 < argc ? argv[i + 1] : "";
    if (a == "--tracks") tracks = Split(value), ++i;
    else if (a == "--types") types = Split(value), ++i;
    else if (a == "--opponents") opponents = Split(value), ++i;
    else if (a == "--seeds") seeds = Split(value), ++i;
    else if (a == "--vehicle") vehicle = value, ++i;
    else if (a == "--verbose") verbose = true;
    else {
      std::cerr << "bench_race_matrix: unknown option " << a << "\n";
      return 2;
    }
  }
  if (tracks.empty())
    for (const auto& t : content::Tracks()) tracks.push_back(t.scene);

  int races = 0, failed = 0;
  for (const std::string& track : tracks)
    for (const std::string& type : types)
      for (const std::string& n : opponents)
        for (const std::string& seed : seeds) {
          app::RaceSetup setup;
          setup.scene = track;
          setup.raceType = type;
          setup.opponents = std::atoi(n.c_str());
          setup.vehicle = vehicle;
          const app::RaceOutcome outcome =
              app::RunHeadlessRace(setup, std::uint32_t(std::atoi(seed.c_str())), true);
          const auto problems = app::Implausibilities(outcome, type);
          ++races;
          failed += !problems.empty();
          std::printf("%-15s %-12s %s opponents, seed %s: %s (%.0f s)\n", track.c_str(), type.c_str(),
                      n.c_str(), seed.c_str(), problems.empty() ? "ok" : "IMPLAUSIBLE", outcome.raceSeconds);
          for (const std::string& p : problems) std::printf("    %s\n", p.c_str());
          if (verbose || !problems.empty()) app::PrintResults(std::cout, outcome);
          std::fflush(stdout);
        }
  std::printf("%d races, %d implausible\n", races, failed);
  return failed ? 1 : 0;
}
