// Headless races: the stored choices a race scene loads, a watcher that hands
// the player's car to the AI, follows every racer (respawns, time spent stuck)
// and says when the player's race is over, and the results table.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/vector.h"

namespace game {
class RaceManager;
class Statistics;
}

namespace app {

// What a headless race is asked for.
struct RaceSetup {
  std::string scene;        // a race scene (a track's scene name)
  std::string raceType;     // a race type's name; empty keeps the scene's own
  int opponents = -1;       // -1 keeps the scene's own count
  std::string vehicle;      // the player's vehicle; empty keeps the scene's default
  std::string difficulty;   // "Easy", "Medium", "Hard"; empty keeps the drivers' own
  int laps = 0;             // timed laps of a time trial; 0 for kTimeTrialLaps
};

// Timed laps after which a headless time trial ends, unless asked otherwise
// (a time trial never ends by itself).
inline constexpr int kTimeTrialLaps = 3;
// Most timed laps a headless time trial may be asked for: more would not fit
// the runs' 20 minutes on the longest track.
inline constexpr int kMostTimeTrialLaps = 10;

// Stores the race choices the race scene's DataLoader reads ("RaceType",
// "Opponents", "PlayerVehicle", "AiDifficulty", "SceneToLoad"). Choices not
// asked for are removed, so a stored choice from another run does not leak in.
void StoreRaceChoices(const RaceSetup& setup);

// The catalog's spelling of a vehicle the player can drive, named in any
// case ("comet", "COMET" -> "Comet"); nothing for any other name (an
// opponents' car included).
std::optional<std::string> PlayerVehicleNamed(std::string_view name);

// What the race scene will make of the grid asked for, one line each for
// the player: more opponents than the grid's `gridSlots` have room for, none
// in a race type that needs two racers, or any in a race type run alone;
// laps asked for in a race that is not a time trial (every other race is
// one lap). Empty when the race runs as asked.
std::vector<std::string> GridNotes(const RaceSetup& setup, int gridSlots);

// A time in the results table: "1:29.85" (minutes, seconds, hundredths);
// "-" for none (zero or negative).
std::string TableTime(float seconds);

// One line of the results.
struct RacerResult {
  int position = 0;                 // 1 = winner
  std::string name, vehicle;
  std::string bestLap, totalTime;   // "mm:ss:hh"; empty when none
  float bestLapSeconds = 0;         // 0: no lap timed (or none closed)
  float totalSeconds = 0;           // race clock at the finish (or now)
  // "Finished", "Knocked out", "Eliminated", "Timed out" or "Racing".
  std::string status;
  float completion = 0;             // percent of the race, 0 or more
  float score = 0;                  // what the race type ranks by (RaceOutcome::scoreName)
  bool player = false;
  int respawns = 0;                 // times put back on the track
  float longestStuck = 0;           // longest stretch below 0.8 m/s while racing, seconds
  float shortestRespawnGap = 0;     // least time between two respawns, s (0: fewer than two)
  int spins = 0;                    // times it turned more than 60 degrees off the track's heading
};

struct RaceOutcome {
  bool started = false;             // the racers were released
  bool playerDone = false;          // the player's race is over (finished or out)
  bool everyoneDone = false;        // every racer has finished or is out
  bool timedOut = false;            // the run gave up waiting
  bool noPlayerVehicle = false;     // the race could not start
  float raceSeconds = 0;            // game seconds since the racers were released
  float sceneSeconds = 0;           // game seconds since the race scene started
  // The race type's own score column: "Drift points", "Trap speeds",
  // "Time left" (Checkpoints), "Out after" (race time of a knock-out, in
  // LapKnockout and Elimination); empty for the types ranked by the line alone.
  std::string scoreName;
  std::vector<RacerResult> results; // by position
  // A drift event: the medal of the player's drift points, as the results
  // show it ("Gold", "Silver", "Bronze", the last also below the bronze mark).
  std::string medal;
  int replayFrames = 0;             // frames the replay recorded per racer
  std::uint64_t replayDigest = 0;   // hash of every recorded frame's bits
  // A time trial: laps timed so far, and how many of them a ghost drove
  // beside the player (the best lap so far, or the track's stored best).
  bool timeTrial = false;
  int timedLaps = 0;
  int ghostLaps = 0;
};

// Watches the active race scene from frame to frame (add it to the runtime).
class RaceWatcher final : public engine::System {
 public:
  // With `waitForEveryone`, done() waits until every racer has finished or is
  // out, not only the player. The watcher gives up `timeLimit` seconds after
  // the race scene started (a race that never leaves the grid ends too).
  // A time trial ends once the player has driven `timeTrialLaps` timed laps.
  explicit RaceWatcher(bool waitForEveryone = false, float timeLimit = 1200.0f,
                       int timeTrialLaps = kTimeTrialLaps);
  ~RaceWatcher() override;
  RaceWatcher(const RaceWatcher&) = delete;
  RaceWatcher& operator=(const RaceWatcher&) = delete;

  void EndFrame() override;

  // The race has ended as asked, could not start, or ran out of time.
  bool done() const { return done_; }
  // The standings and each racer's record now.
  RaceOutcome Outcome() const;

 private:
  struct Follow {
    engine::Vector3 lastPosition;
    bool seen = false;
    int respawns = 0;
    float lastRespawn = -1;
    float shortestGap = 0;
    float stuck = 0, longestStuck = 0;
    float outAt = -1;  // race time of the knock-out
    int spins = 0;
    bool spinning = false;
  };
  // A time trial's laps: the computer keeps driving after the start line
  // (where the player takes over), the laps and the ghost are counted.
  void FollowTimeTrial(game::RaceManager& race, game::Statistics& player);

  bool waitForEveryone_;
  float timeLimit_;
  int timeTrialLaps_;
  int timedLaps_ = 0;
  int ghostLaps_ = 0;
  bool ghostThisLap_ = false;
  bool done_ = false;
  bool timedOut_ = false;
  bool handedToAi_ = false;
  float startedAt_ = -1;
  int logSink_ = 0;
  std::shared_ptr<bool> noPlayerVehicle_;
  std::map<int, Follow> follows_;  // by the racer's instance id
  // The racers, looked up again now and then rather than every frame.
  std::vector<engine::Ref<game::Statistics>> racers_;
  int framesToLookup_ = 0;
};

// What a finished race should look like, and what it looked like: each line
// names a racer and what is wrong (empty when the race is plausible). Every
// racer has finished or is out as the race type says; a car's time is within
// `spread` seconds of the same car's best in the race; nobody stood still
// longer than `respawnTime` (plus a quarter second's grace) and nobody was put
// back on the track more than three times, or twice within three respawn times.
std::vector<std::string> Implausibilities(const RaceOutcome& outcome, const std::string& raceType,
                                          float respawnTime = 3.0f, float spread = 15.0f);

// The results table: position, name, vehicle, best lap, the race type's
// score when it has one, total time or status.
void PrintResults(std::ostream& out, const RaceOutcome& outcome);

// How long a headless race took to run.
struct RaceTiming {
  long frames = 0;
  double loadSeconds = 0;   // wall time to build the scene and spawn
  double runSeconds = 0;    // wall time of the frames after that
  double runCpuSeconds = 0; // processor time of those frames
};

// Runs a whole race in this process (tests and the benchmark): a runtime with
// physics and in-memory stored preferences, the shared random stream seeded
// with `seed`, frames of `frameSeconds` until the watcher is done.
RaceOutcome RunHeadlessRace(const RaceSetup& setup, std::uint32_t seed, bool waitForEveryone,
                            double frameSeconds = 1.0 / 60.0, RaceTiming* timing = nullptr,
                            float timeLimit = 1200.0f);

}  // namespace app
